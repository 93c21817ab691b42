#include <gtest/gtest.h>

#include <string>

#include "src/engine/ZelcorCycleCache.h"
#include "tests/engine/ZelcorEvaluationFixture.h"

namespace {

using zelcor_test::EvaluationFixture;

// Answers of earlier cycle searches are kept between evaluations; these are the changes after which a
// kept answer would be stale. Formulas are registered as the formula commands register them.
class ZelcorCycleCacheTest : public EvaluationFixture {
 protected:
  static std::string Cycle(const std::string& chain) { return "error 0x14F615 Evaluation leads to a cycle: " + chain; }
  static bool IsCycle(const std::string& value) { return value.rfind(Cycle(""), 0) == 0; }

  UID AddRegistered(UID inTable, GridAddress cell, const char* text) {
    const UID uid = AddCellFormula(inTable, cell, text);
    Formula(uid)->UpdateDependencies(1);
    return uid;
  }
  InterfacePtr<IZelcorFormula> Formula(UID uid) { return InterfacePtr<IZelcorFormula>(db, uid, IID_IZELCORFORMULA); }
  void Unregister(UID uid) { Formula(uid)->UpdateDependencies(0); }
};

TEST_F(ZelcorCycleCacheTest, ANewFormulaThatClosesACycleIsSeenByTheFormulasOnIt) {
  const UID a1 = AddRegistered(table, GridAddress(0, 0), "=B1+1");
  EXPECT_EQ(ValueOf(a1), "number 1");
  EXPECT_EQ(ValueOf(a1), "number 1") << "a kept answer gives the same value";
  AddRegistered(table, GridAddress(0, 1), "=A1");
  EXPECT_EQ(ValueOf(a1), Cycle("A1 -> B1 -> A1"));
}

TEST_F(ZelcorCycleCacheTest, ChangingAReadFormulaToCloseACycleIsSeen) {
  const UID a1 = AddRegistered(table, GridAddress(0, 0), "=B1+1");
  const UID b1 = AddRegistered(table, GridAddress(0, 1), "=2");
  EXPECT_FALSE(IsCycle(ValueOf(a1)));
  Unregister(b1);
  ASSERT_EQ(Formula(b1)->SetString(WideString("=A1"), nullptr, nullptr), kSuccess);
  Formula(b1)->UpdateDependencies(1);
  EXPECT_EQ(ValueOf(a1), Cycle("A1 -> B1 -> A1"));
  EXPECT_EQ(ValueOf(b1), Cycle("B1 -> A1 -> B1"));
}

TEST_F(ZelcorCycleCacheTest, RemovingAFormulaOpensTheCycle) {
  const UID a1 = AddRegistered(table, GridAddress(0, 0), "=B1+1");
  const UID b1 = AddRegistered(table, GridAddress(0, 1), "=A1");
  EXPECT_EQ(ValueOf(a1), Cycle("A1 -> B1 -> A1"));
  Unregister(b1);
  Formula(b1)->Clear();
  EXPECT_FALSE(IsCycle(ValueOf(a1)));
  // And closing it again is seen once more.
  ASSERT_EQ(Formula(b1)->SetString(WideString("=A1"), nullptr, nullptr), kSuccess);
  Formula(b1)->UpdateDependencies(1);
  EXPECT_EQ(ValueOf(a1), Cycle("A1 -> B1 -> A1"));
}

TEST_F(ZelcorCycleCacheTest, AFormulaThatNothingReadsLeavesOthersCorrect) {
  const UID a1 = AddRegistered(table, GridAddress(0, 0), "=B1+1");
  EXPECT_EQ(ValueOf(a1), "number 1");
  const UID c1 = AddRegistered(table, GridAddress(0, 2), "=A1");
  EXPECT_FALSE(IsCycle(ValueOf(c1)));
  EXPECT_EQ(ValueOf(a1), "number 1");
  // A formula in B1, which A1 reads, closes A1 -> B1 -> C1 -> A1.
  AddRegistered(table, GridAddress(0, 1), "=C1");
  EXPECT_EQ(ValueOf(a1), Cycle("A1 -> B1 -> C1 -> A1"));
  EXPECT_EQ(ValueOf(c1), Cycle("C1 -> A1 -> B1 -> C1"));
}

// Names and contexts are found by name: a new name, or a context given the name a formula reads, adds a
// way between formulas although no formula changed.
TEST_F(ZelcorCycleCacheTest, ANewNameThatClosesACycleIsSeen) {
  const UID a1 = AddRegistered(table, GridAddress(0, 0), "=Rate+1");
  EXPECT_FALSE(IsCycle(ValueOf(a1)));
  AddNamedFormula(table, "Rate", "=A1*2");
  EXPECT_TRUE(IsCycle(ValueOf(a1))) << ValueOf(a1);
}

TEST_F(ZelcorCycleCacheTest, NamingAContextThatClosesACycleIsSeen) {
  const UID other = AddTable("Other", 2, 2);
  const UID here = AddRegistered(table, GridAddress(0, 0), "=Later.A1");
  AddRegistered(other, GridAddress(0, 0), "='T'!A1*2");
  EXPECT_FALSE(IsCycle(ValueOf(here)));
  Rename(other, "Later");
  EXPECT_EQ(ValueOf(here), Cycle("A1 -> Later.A1 -> A1"));
}

// A kept answer lists the named formulas that the formula reaches; a later evaluation still works them
// out deepest first, so that chains longer than the nesting limit keep their value, and names on a
// cycle still report it.
TEST_F(ZelcorCycleCacheTest, AKeptAnswerGivesTheValueOfEveryNameAgain) {
  struct Case {
    const char* name;
    int32 length;  // the chain N0 -> N1 -> ... whose last name is 1 or, looping, N0
    bool loops;
    const char* reader;  // the cell formula
    const char* expected;
  };
  const Case cases[] = {
      {"short chain", 5, false, "=N0", "number 5"},
      {"chain past the nesting limit", 200, false, "=N0", "number 200"},
      {"chain past the nesting limit, read twice", 200, false, "=N0+N100", "number 300"},
      {"names on a cycle", 3, true, "=N0", "error 0x14F615 Evaluation leads to a cycle: N0 -> N1 -> N2 -> N0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UID here = AddTable(c.name, 1, 1);
    for (int32 i = 0; i < c.length; ++i) {
      const std::string next = i + 1 < c.length ? "N" + std::to_string(i + 1) : (c.loops ? "N0" : "");
      const std::string text = next.empty() ? "=1" : "=" + next + "+1";
      AddNamedFormula(here, ("N" + std::to_string(i)).c_str(), text.c_str());
    }
    const UID reader = AddRegistered(here, GridAddress(0, 0), c.reader);
    EXPECT_EQ(ValueOf(reader), c.expected);
    EXPECT_EQ(ValueOf(reader), c.expected) << "with the kept answer";
    EXPECT_EQ(ValueOf(reader), c.expected) << "once more";
  }
}

// A formula whose cell no list of readers holds is taken as off every cycle only while every stored
// formula's reads are registered; a reader whose terms are not registered (yet, or any more) still closes
// the cycle.
TEST_F(ZelcorCycleCacheTest, AnUnreadCellCountsOnlyWhileEveryReadIsRegistered) {
  enum Reader { kRegistered, kNotRegistered, kDropped };
  struct Case {
    const char* name;
    Reader reader;
  };
  const Case cases[] = {
      {"reader registered", kRegistered},
      {"reader set but not registered", kNotRegistered},
      {"reader's registrations dropped", kDropped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UID here = AddTable(c.name, 1, 2);
    const UID b1 = AddCellFormula(here, GridAddress(0, 1), "=A1");
    if (c.reader != kNotRegistered) Formula(b1)->UpdateDependencies(1);
    if (c.reader == kDropped) Unregister(b1);
    const UID a1 = AddRegistered(here, GridAddress(0, 0), "=B1+1");
    EXPECT_EQ(ValueOf(a1), Cycle("A1 -> B1 -> A1"));
    // Once registered again, the list of readers tells the same.
    if (c.reader != kRegistered) Formula(b1)->UpdateDependencies(1);
    EXPECT_EQ(ValueOf(a1), Cycle("A1 -> B1 -> A1"));
  }
}

// New terms of a formula count before they are registered: the kept answers of the formulas that read it
// no longer hold, and the formula that they lead back to is searched.
TEST_F(ZelcorCycleCacheTest, TermsSetButNotRegisteredAreSeen) {
  struct Case {
    const char* name;
    const char* before;  // B1, read by A1 and registered
    const char* after;   // B1 set anew, not registered
    const char* a1;
    const char* b1;
  };
  const Case cases[] = {
      {"closes a cycle", "=2", "=A1", "error 0x14F615 Evaluation leads to a cycle: A1 -> B1 -> A1",
       "error 0x14F615 Evaluation leads to a cycle: B1 -> A1 -> B1"},
      {"opens a cycle", "=A1", "=2", "number 1", "number 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UID here = AddTable(c.name, 1, 2);
    const UID a1 = AddRegistered(here, GridAddress(0, 0), "=B1+1");
    const UID b1 = AddRegistered(here, GridAddress(0, 1), c.before);
    ValueOf(a1);
    ValueOf(b1);
    ASSERT_EQ(Formula(b1)->SetString(WideString(c.after), nullptr, nullptr), kSuccess);
    EXPECT_EQ(ValueOf(a1), c.a1);
    EXPECT_EQ(ValueOf(b1), c.b1);
    Unregister(b1);
    Formula(b1)->UpdateDependencies(1);
    EXPECT_EQ(ValueOf(a1), c.a1) << "registered";
    EXPECT_EQ(ValueOf(b1), c.b1) << "registered";
  }
}

// A stored stamp stays equal through changes of formulas that nothing reads, and differs after a change of
// a read one, also when changes of either kind came before it was taken.
TEST_F(ZelcorCycleCacheTest, AStoredStampMovesWithEveryChangeOfAReadFormula) {
  struct Case {
    const char* name;
    int before;  // changes made before the stamp is taken: 0 none, 1 unread formula, 2 read formula
    bool read;   // the formula changed after the stamp was taken is read
  };
  const Case cases[] = {
      {"unread after nothing", 0, false}, {"read after nothing", 0, true}, {"unread after unread", 1, false},
      {"read after unread", 1, true},     {"unread after read", 2, false}, {"read after read", 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UID here = AddTable(c.name, 1, 3);
    const UID a1 = AddRegistered(here, GridAddress(0, 0), "=2");
    AddRegistered(here, GridAddress(0, 1), "=A1");
    const UID c1 = AddRegistered(here, GridAddress(0, 2), "=3");
    auto change = [&](bool read) { ZelcorCycleCache::FormulaChanged(Formula(read ? a1 : c1)); };
    ASSERT_TRUE(ZelcorCycleCache::CanBeReached(Formula(a1)));
    ASSERT_FALSE(ZelcorCycleCache::CanBeReached(Formula(c1)));
    ZelcorCycleCache::GetStoredStamp(db);
    if (c.before != 0) change(c.before == 2);
    const uint64 stamp = ZelcorCycleCache::GetStoredStamp(db);
    ASSERT_NE(stamp, 0u);
    change(c.read);
    EXPECT_EQ(ZelcorCycleCache::GetStoredStamp(db) != stamp, c.read);
  }
}

}  // namespace
