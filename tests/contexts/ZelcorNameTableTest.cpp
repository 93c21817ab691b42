/*
 * Works on the ordered table of named formulas that the document root and each context carry. A
 * table lists UIDs only, while the text of a name sits on the named formula's own object, so a
 * lookup by name depends on both and must follow a rename that never touches the table. Order
 * matters because the first match wins. The tests edit tables, names or both and look names up in
 * between, through undo and through saving, and the last one compares the indexed lookup with a
 * plain walk after random edits.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "host/db/DataBase.h"
#include "src/engine/IZelcorFormula.h"
#include "tests/contexts/ZelcorContextTestSupport.h"

namespace {

using zelcortest::DocumentFixture;
using zelcortest::LogCapture;

class ZelcorNameTableTest : public DocumentFixture {
 protected:
  // Reads the table through its count and index calls, so the result shows the order and any UID
  // listed twice.
  std::vector<UID> Entries(UID contextUID) {
    InterfacePtr<IZelcorNameTable> table = NameTable(contextUID);
    std::vector<UID> uids;
    for (int32 i = 0; i < table->GetNameCount(); ++i) uids.push_back(table->GetNthNameUID(i));
    return uids;
  }
  // Named formulas not listed in any table, as a command makes them before inserting them.
  std::vector<UID> MakeNames(int count) {
    std::vector<UID> uids;
    for (int i = 0; i < count; ++i) {
      // The object exists from here on, but no table lists it until a test inserts it. The names
      // are e0, e1 and so on, so they do not collide within one call.
      const UID uid = db->NewUID(kZelcorNameBoss);
      SetName(uid, ("e" + std::to_string(i)).c_str());
      uids.push_back(uid);
    }
    return uids;
  }
};

TEST_F(ZelcorNameTableTest, TheDocumentRootAndEveryContextCarryATable) {
  InterfacePtr<IZelcorNameTable> global = NameTable(kRootUID);
  ASSERT_TRUE(global);
  EXPECT_EQ(global->GetNameCount(), 0);
  // An empty table answers with an invalid UID or -1.
  EXPECT_EQ(global->FindByName(WideString("x")), kInvalidUID);
  EXPECT_EQ(global->GetNameIndex(UID(5)), -1);
  EXPECT_TRUE(NameTable(AddContext("T")));
}

TEST_F(ZelcorNameTableTest, InsertNameAcceptsPositionsUpToTheCountAndAppendsForNegativeOnes) {
  const std::vector<UID> e = MakeNames(4);
  InterfacePtr<IZelcorNameTable> table = NameTable(kRootUID);
  // The table grows from e0 to e0, e1 and then e0, e1, e2; the last insertion at 0 pushes these
  // three back by one.
  table->InsertName(e[0], 0);
  table->InsertName(e[1], 1);   // the count: appends
  table->InsertName(e[2], -7);  // negative: appends
  table->InsertName(e[3], 0);
  EXPECT_EQ(Entries(kRootUID), (std::vector<UID>{e[3], e[0], e[1], e[2]}));

  db->SetModified(kFalse);
  LogCapture log;
  // With four entries, position 4 would still append and 5 is the first one refused. That e[0] is
  // listed already is not the reason, since a table accepts a UID twice. Refused calls leave the
  // document unmarked.
  table->InsertName(e[0], 5);  // count + 1
  table->InsertName(kInvalidUID, 0);
  EXPECT_EQ(table->GetNameCount(), 4);
  EXPECT_FALSE(db->IsModified());
  EXPECT_TRUE(log.Has("uid.IsValid() && position < (int32)mList.size() + 1 == false"));
}

TEST_F(ZelcorNameTableTest, AUIDListedTwiceIsFoundAndRemovedFirstEntryFirst) {
  const std::vector<UID> e = MakeNames(2);
  InterfacePtr<IZelcorNameTable> table = NameTable(kRootUID);
  table->InsertName(e[0], -1);
  table->InsertName(e[1], -1);
  // The table now reads e0, e1, e0. An index query answers with the first of the two, and a
  // removal takes out that one alone, leaving e1, e0.
  table->InsertName(e[0], -1);
  EXPECT_EQ(table->GetNameIndex(e[0]), 0);
  InterfacePtr<IZelcorName> second(db, e[1], IID_IZELCORNAME);
  EXPECT_EQ(table->GetNameIndex(second.get()), 1);
  table->RemoveName(e[0]);
  EXPECT_EQ(Entries(kRootUID), (std::vector<UID>{e[1], e[0]}));
  EXPECT_EQ(db->GetClass(e[0]), kZelcorNameBoss) << "removing an entry keeps the named formula";
}

TEST_F(ZelcorNameTableTest, MoveNameTakesTheEntryOutAndPutsItAtTheTarget) {
  struct Case {
    const char* name;
    // The target is the index the entry has after the move. Moving 1 to 3 first leaves 0, 2, 3 and
    // then puts 1 at index 3. Unlike an insertion, a move does not accept the count itself as its
    // target.
    int32 from, to;
    std::vector<int> expected;  // indexes into e; empty when refused
    bool dirty;
  };
  const std::vector<Case> cases = {
      {"forward", 1, 3, {0, 2, 3, 1}, true},  {"backward", 3, 0, {3, 0, 1, 2}, true},
      {"in place", 2, 2, {0, 1, 2, 3}, true}, {"target past the end", 0, 4, {}, false},
      {"negative source", -1, 0, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new context for each case gives it an empty table, so no entries carry over.
    const UID context = AddContext(c.name);
    const std::vector<UID> e = MakeNames(4);
    InterfacePtr<IZelcorNameTable> table = NameTable(context);
    for (UID uid : e) table->InsertName(uid, -1);
    // The insertions marked the document, so the flag is cleared to show what the move alone does.
    // A move in place marks it too, although the order stays the same.
    db->SetModified(kFalse);
    LogCapture log;
    table->MoveName(c.from, c.to);
    std::vector<UID> expected;
    // An empty expectation stands for a refused move, after which the entries must be in their
    // first order.
    for (int i : c.expected.empty() ? std::vector<int>{0, 1, 2, 3} : c.expected) expected.push_back(e[i]);
    EXPECT_EQ(Entries(context), expected);
    EXPECT_EQ(db->IsModified(), c.dirty ? kTrue : kFalse);
    // The message and the modified flag exclude each other: a move either changes the table and
    // marks it, or is refused and logged.
    EXPECT_EQ(log.Has("from >= 0 && from < mList.size() && to >= 0 && to < mList.size() == false"), !c.dirty);
  }
}

TEST_F(ZelcorNameTableTest, RemoveNameMarksDirtyForAnyValidUID) {
  InterfacePtr<IZelcorNameTable> table = NameTable(kRootUID);
  db->SetModified(kFalse);
  // An invalid UID is turned away before the table is marked, unlike the unlisted but valid one
  // below.
  table->RemoveName(kInvalidUID);
  EXPECT_FALSE(db->IsModified());
  table->RemoveName(UID(999));
  EXPECT_TRUE(db->IsModified()) << "a valid UID marks the table even when it is not listed";
}

TEST_F(ZelcorNameTableTest, EntriesOutsideTheTableAnswerNothing) {
  const UID rate = AddName(kRootUID, "Rate");
  InterfacePtr<IZelcorNameTable> table = NameTable(kRootUID);
  LogCapture log;
  // There is one entry, so 1 is the first index past the end. The same bounds hold for the UID and
  // for the interface, which comes back null.
  EXPECT_EQ(table->GetNthNameUID(1), kInvalidUID);
  EXPECT_EQ(table->GetNthNameUID(-1), kInvalidUID);
  EXPECT_EQ(table->QueryNthName(1), nullptr);
  EXPECT_TRUE(log.Has("i >= 0 && i < mList.size() == false"));
  InterfacePtr<IZelcorName> first(table->QueryNthName(0));
  EXPECT_EQ(::GetUID(first), rate);
}

TEST_F(ZelcorNameTableTest, FindByNameIgnoresCaseAndQueryNameByNameDoesNot) {
  const UID total = AddName(kRootUID, "Total");
  const UID rate = AddName(kRootUID, "Rate");
  // The UID is not kept here: the table of cases expects it to be that of rate plus one, so
  // nothing may be created between these two calls.
  AddName(kRootUID, "RATE");
  // The literal is split because a hex escape takes in as many hex digits as follow, and the e
  // would become part of it.
  const UID strasse = AddName(kRootUID,
                              "Stra\xC3\x9F"
                              "e");                         // folds to itself, not to "STRASSE"
  const UID sigma = AddName(kRootUID, "\xCE\xA3\xCE\xB1");  // Greek capital sigma, alpha

  // The two lookups differ when only case does: RATE finds the earlier Rate when case is ignored,
  // but the second entry when it counts. Where an exact match is missing, QueryNameByName gives
  // null, which shows as an invalid UID.
  struct Case {
    const char* name;
    const char* lookup;
    UID found;       // FindByName
    UID exactMatch;  // QueryNameByName
  };
  const std::vector<Case> cases = {
      {"same case", "Total", total, total},
      {"lower case", "total", total, kInvalidUID},
      {"first of two that differ in case", "rate", rate, kInvalidUID},
      {"exact second of two", "RATE", rate, UID(rate.Get() + 1)},
      {"trailing space", "Total ", kInvalidUID, kInvalidUID},
      {"non-ASCII lower case", "\xCF\x83\xCE\x91", sigma, kInvalidUID},
      {"sharp s",
       "STRA\xC3\x9F"
       "E",
       strasse, kInvalidUID},
      {"sharp s is not ss", "STRASSE", kInvalidUID, kInvalidUID},
      {"unknown", "Totals", kInvalidUID, kInvalidUID},
  };
  InterfacePtr<IZelcorNameTable> table = NameTable(kRootUID);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(table->FindByName(WideString(c.lookup)), c.found);
    InterfacePtr<IZelcorName> exact(table->QueryNameByName(WideString(c.lookup)));
    EXPECT_EQ(::GetUID(exact), c.exactMatch);
  }
}

TEST_F(ZelcorNameTableTest, SetNameAndSetCommentMarkOnlyRealChanges) {
  const UID uid = AddName(kRootUID, "Rate", "per year");
  InterfacePtr<IZelcorName> calcName(db, uid, IID_IZELCORNAME);
  db->SetModified(kFalse);
  // Storing the same text again is no change and leaves the document unmarked.
  calcName->SetName(PMString("Rate"));
  calcName->SetComment(PMString("per year"));
  EXPECT_FALSE(db->IsModified());
  calcName->SetComment(PMString("per month"));
  EXPECT_TRUE(db->IsModified());
  db->SetModified(kFalse);
  // For the setter a difference in case alone is a real change, although a lookup with FindByName
  // would treat both spellings as equal.
  calcName->SetName(PMString("rate"));
  EXPECT_TRUE(db->IsModified());
  EXPECT_EQ(zelcortest::Utf8(calcName->GetName()), "rate");
  EXPECT_EQ(zelcortest::Utf8(calcName->GetComment()), "per month");
}

TEST_F(ZelcorNameTableTest, LookupsFollowRenamesMovesRemovalsAndUndo) {
  const UID a = AddName(kRootUID, "Alpha");
  const UID b = AddName(kRootUID, "Beta");
  // This lookup comes before the edits on purpose, so that an answer remembered from it would be
  // out of date after the rename.
  ASSERT_EQ(FindName(kRootUID, "alpha"), a);

  // Both entries are called Beta now. a is found because it comes first, and once MoveName has put
  // b at index 0 the same lookup gives b.
  SetName(a, "Beta");
  EXPECT_EQ(FindName(kRootUID, "alpha"), kInvalidUID);
  EXPECT_EQ(FindName(kRootUID, "beta"), a);
  NameTable(kRootUID)->MoveName(1, 0);
  EXPECT_EQ(FindName(kRootUID, "beta"), b);
  NameTable(kRootUID)->RemoveName(b);
  EXPECT_EQ(FindName(kRootUID, "beta"), a);

  db->BeginTransaction("rename");
  // The transaction changes the name's own object and not the table, so undoing it must still
  // reach the lookup.
  SetName(a, "Gamma");
  db->EndTransaction();
  EXPECT_EQ(FindName(kRootUID, "gamma"), a);
  ASSERT_TRUE(db->Undo());
  EXPECT_EQ(FindName(kRootUID, "gamma"), kInvalidUID);
  EXPECT_EQ(FindName(kRootUID, "beta"), a);
}

TEST_F(ZelcorNameTableTest, UndoOfItsCreationRemovesANamedFormula) {
  const UID context = AddContext("Prices");
  // The context is made outside the transaction and survives the undo, so its table can still be
  // asked. Creating, naming and listing the formula are one step and disappear together.
  db->BeginTransaction("add name");
  const UID uid = AddName(context, "Rate", "tax");
  db->EndTransaction();
  ASSERT_EQ(FindName(context, "rate"), uid);

  ASSERT_TRUE(db->Undo());
  EXPECT_EQ(NameTable(context)->GetNameCount(), 0);
  EXPECT_EQ(FindName(context, "rate"), kInvalidUID);
  EXPECT_EQ(db->GetClass(uid), kInvalidClass);

  ASSERT_TRUE(db->Redo());
  // The redo brings the formula back under its old UID, with the comment that was set in the same
  // transaction.
  EXPECT_EQ(FindName(context, "rate"), uid);
  InterfacePtr<IZelcorName> calcName(db, uid, IID_IZELCORNAME);
  ASSERT_TRUE(calcName);
  EXPECT_EQ(zelcortest::Utf8(calcName->GetComment()), "tax");
}

TEST_F(ZelcorNameTableTest, NamedFormulasSurviveSavingAndOpening) {
  const UID context = AddContext("Prices");
  const UID rate = AddName(context, "Rate", "tax rate");
  const UID total = AddName(context, "Total", "");
  const UID global = AddName(kRootUID, "Pi2", "\xE2\x82\xAC comment");
  InterfacePtr<IZelcorFormula> formula(db, rate, IID_IZELCORFORMULA);
  ASSERT_TRUE(formula) << "a named formula carries its formula";
  ASSERT_EQ(formula->SetString(WideString("=1+2*3"), nullptr, nullptr), kSuccess);
  // The text is taken as the formula returns it, so the later comparison does not depend on it
  // being equal to the input. The check that it is not empty keeps two empty strings from passing
  // as a match.
  const WideString source = formula->GetString();
  EXPECT_FALSE(source.IsEmpty());

  std::string error;
  // The copy is a second database beside the first, which stays open. UIDs are the same in both,
  // so the queries below must name the copy or they would read the original.
  std::unique_ptr<DataBase> copy = DataBase::OpenFromBytes(static_cast<DataBase*>(db)->SaveToBytes(), &error);
  ASSERT_TRUE(copy) << error;
  InterfacePtr<IZelcorNameTable> table(copy.get(), context, IID_IZELCORNAMETABLE);
  ASSERT_TRUE(table);
  ASSERT_EQ(table->GetNameCount(), 2);
  EXPECT_EQ(table->GetNthNameUID(0), rate);
  EXPECT_EQ(table->GetNthNameUID(1), total);
  EXPECT_EQ(table->FindByName(WideString("TOTAL")), total);
  InterfacePtr<IZelcorName> calcName(copy.get(), rate, IID_IZELCORNAME);
  ASSERT_TRUE(calcName);
  EXPECT_EQ(zelcortest::Utf8(calcName->GetName()), "Rate");
  EXPECT_EQ(zelcortest::Utf8(calcName->GetComment()), "tax rate");
  InterfacePtr<IZelcorFormula> reopenedFormula(copy.get(), rate, IID_IZELCORFORMULA);
  ASSERT_TRUE(reopenedFormula);
  EXPECT_EQ(reopenedFormula->GetString(), source);
  InterfacePtr<IZelcorName> globalName(copy.get(), global, IID_IZELCORNAME);
  ASSERT_TRUE(globalName);
  EXPECT_EQ(zelcortest::Utf8(globalName->GetComment()), "\xE2\x82\xAC comment");

  // The table owns its named formulas: deleting the context's object deletes them.
  ASSERT_TRUE(copy->DeleteUID(context));
  EXPECT_EQ(copy->GetClass(rate), kInvalidClass);
  EXPECT_EQ(copy->GetClass(global), kZelcorNameBoss);
}

// A listed UID that is no named formula any more ends the search there, as the walk over the table does.
TEST_F(ZelcorNameTableTest, ASearchStopsAtAnEntryThatCannotBeHad) {
  AddName(kRootUID, "Before");
  const UID victim = AddName(kRootUID, "Victim");
  AddName(kRootUID, "After");
  // Shows that After can be reached while the entry ahead of it is whole.
  ASSERT_NE(FindName(kRootUID, "after"), kInvalidUID);
  db->BeginTransaction("delete");
  // Only the object is deleted and RemoveName is not called, so the table still lists its UID at
  // index 1.
  ASSERT_TRUE(db->DeleteUID(victim));
  db->EndTransaction();
  {
    LogCapture log;
    // Before sits at index 0 and is found before the walk meets the gap; After lies behind the gap
    // and is missed although its object exists.
    EXPECT_NE(FindName(kRootUID, "before"), kInvalidUID);
    EXPECT_EQ(FindName(kRootUID, "after"), kInvalidUID);
    EXPECT_TRUE(log.Has("name == nil"));
  }
  // The table itself was never changed, so bringing back the object is enough to make both names
  // findable again.
  ASSERT_TRUE(db->Undo());
  EXPECT_EQ(FindName(kRootUID, "victim"), victim);
  EXPECT_NE(FindName(kRootUID, "after"), kInvalidUID);
}

// Random edits, undo and redo: the indexed lookup answers as a walk over the table would.
TEST_F(ZelcorNameTableTest, IndexedLookupsAgreeWithALinearWalk) {
  // The eight texts make only five names when case is ignored, so duplicates are frequent and the
  // rule that the first entry wins is tested often.
  const std::vector<std::string> pool = {"rate", "Rate", "RATE", "total", "Total", "x", "X1", "y"};
  // A fixed seed gives the same numbers on each run, so a failing step can be reached again.
  std::mt19937 random(20261227);
  // Gives a number from 0 to n - 1. n must not be 0, which is why the edits below check the count
  // before picking an entry.
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  auto linear = [&](const std::string& lookup) {
    InterfacePtr<IZelcorNameTable> table = NameTable(kRootUID);
    for (int32 i = 0; i < table->GetNameCount(); ++i) {
      InterfacePtr<IZelcorName> calcName(table->QueryNthName(i));
      // Compares without regard to case and returns at the first match, the rule that FindByName
      // has to follow.
      if (calcName->GetName().Compare(kFalse, PMString(lookup)) == 0) return table->GetNthNameUID(i);
    }
    return kInvalidUID;
  };
  for (int step = 0; step < 400; ++step) {
    InterfacePtr<IZelcorNameTable> table = NameTable(kRootUID);
    const int32 count = table->GetNameCount();
    db->BeginTransaction("edit");
    // One of five outcomes: add, rename, move, remove or nothing. The last leaves a transaction
    // without an edit, which undo and redo have to cope with as well.
    switch (pick(5)) {
      case 0:
        AddName(kRootUID, pool[pick(pool.size())].c_str());
        break;
      case 1:
        if (count > 0) SetName(table->GetNthNameUID(static_cast<int32>(pick(count))), pool[pick(pool.size())].c_str());
        break;
      case 2:
        if (count > 1) table->MoveName(static_cast<int32>(pick(count)), static_cast<int32>(pick(count)));
        break;
      case 3:
        if (count > 0) table->RemoveName(table->GetNthNameUID(static_cast<int32>(pick(count))));
        break;
      default:
        break;
    }
    db->EndTransaction();
    // About one step in six is followed by an undo and one in ten by a redo. There may be nothing
    // to undo or redo, so the results are not checked.
    if (pick(6) == 0) db->Undo();
    if (pick(10) == 0) db->Redo();
    // After each step the whole pool is looked up, including texts that no entry has at the
    // moment, so a name left behind in the index would show. The assertion stops at the first
    // difference and tells the step.
    for (const std::string& lookup : pool) {
      ASSERT_EQ(FindName(kRootUID, lookup.c_str()), linear(lookup)) << "step " << step << ", " << lookup;
    }
  }
}

}  // namespace
