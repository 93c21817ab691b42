// Queries over a range or over several classes in one call must answer what the single queries answer.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <functional>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "host/object/HostBoss.h"
#include "host/object/HostClassIDs.h"
#include "host/tables/ITableModel.h"
#include "host/tables/TableCmdData.h"
#include "host/tables/TableIDs.h"
#include "host/text/AttributeBossList.h"
#include "host/text/IComposeScanner.h"
#include "host/text/IItemStrand.h"
#include "host/text/IStyleGroupManager.h"
#include "host/text/IStyleInfo.h"
#include "host/text/ITextAttributes.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/TextAttrValues.h"

namespace {

// The value leaves through its IID_IPMPERSIST interface, typed as plain IPMUnknown, because that
// is the form the attribute lists below are given. Int32Value does the same with the other boss.
InterfacePtr<IPMUnknown> Int16Value(int16 v) {
  InterfacePtr<ITextAttrInt16> value(
      static_cast<ITextAttrInt16*>(CreateObject(kTextAttrInt16Boss, IID_ITEXTATTRINT16)));
  value->Set(v);
  return InterfacePtr<IPMUnknown>(value, IID_IPMPERSIST);
}

InterfacePtr<IPMUnknown> Int32Value(int32 v) {
  InterfacePtr<ITextAttrInt32> value(
      static_cast<ITextAttrInt32*>(CreateObject(kTextAttrInt32Boss, IID_ITEXTATTRINT32)));
  value->Set(v);
  return InterfacePtr<IPMUnknown>(value, IID_IPMPERSIST);
}

// Every class list at every index, from both calls, the one call asked first in one round and last in
// the other, so that each finds what the other kept.
void ExpectSameAnswers(const StoryFixture& f, const char* what) {
  InterfacePtr<IComposeScanner> scanner(f.db, f.story, IID_ICOMPOSESCANNER);
  // The last list holds one class twice, kInvalidClass and an arbitrary ID, so that a slot without
  // an answer has to stay nil while its neighbours are still filled, and a repeated class has to
  // be answered in both of its slots.
  std::vector<std::vector<ClassID>> lists = {
      {kTextAttrInt16Boss},
      {kTextAttrInt16Boss, kTextAttrInt32Boss, kTextAttrBooleanBoss},
      {kTextAttrInt32Boss, kCharStyleAttrBoss, kParaStyleAttrBoss, kTextAttrInt16Boss},
      {kTextAttrInt16Boss, kTextAttrInt16Boss, kInvalidClass, ClassID(0x7FFF0001), kTextAttrStringBoss},
  };
  // Lists of a dozen and more classes, kept together or too long to keep so.
  const std::vector<ClassID> few = {kTextAttrInt16Boss,  kTextAttrInt32Boss, kTextAttrBooleanBoss,
                                    kTextAttrStringBoss, kCharStyleAttrBoss, kParaStyleAttrBoss};
  // Stepping by 5 through six classes walks them backwards from size % 6, so lists of different
  // sizes begin differently. Size 13 gives the entries 1, 0, 5, 4, 3, 2 and then 1 again. As each
  // size is above six, classes repeat within a list.
  for (size_t size : {13, 15, 24, 25, 40}) {
    std::vector<ClassID> classes;
    for (size_t i = 0; i < size; ++i) classes.push_back(few[(i * 5 + size) % few.size()]);
    lists.push_back(classes);
  }
  const TextIndex total = f.Model()->TotalLength();
  for (int round = 0; round < 2; ++round) {
    for (const auto& classes : lists) {
      // The walk starts one before the story and ends one past its total length, so positions
      // outside the text are compared as well. The second argument, at + 3, runs past the end even
      // earlier.
      for (TextIndex at = -1; at <= total + 1; ++at) {
        // One slot more than there are classes, preset to nil. It is not counted in the size
        // handed over, so a write beyond the count shows in the check of many.back().
        std::vector<IPMUnknown*> many(classes.size() + 1, nullptr);
        std::vector<InterfacePtr<IPMUnknown>> single;
        auto askMany = [&] {
          return scanner->QueryAttributesAt(at, at + 3, classes.data(), static_cast<int32>(classes.size()),
                                            many.data());
        };
        int32 found = round == 0 ? askMany() : 0;
        for (ClassID attrClass : classes) single.emplace_back(scanner->QueryAttributeAt(at, at + 3, attrClass));
        if (round == 1) found = askMany();
        int32 expected = 0;
        for (size_t i = 0; i < classes.size(); ++i) {
          // The pointers themselves are compared, so both calls must hand out the same object and
          // not just an equal value.
          EXPECT_EQ(many[i], single[i].get()) << what << ", class " << classes[i].Get() << " at " << at;
          if (single[i]) ++expected;
          // The array holds raw pointers, each with a reference that the caller has to give back.
          // The InterfacePtrs in single keep their own references, so the objects can still be
          // asked for other interfaces below.
          if (many[i] != nullptr) many[i]->Release();
        }
        EXPECT_EQ(found, expected) << what << " at " << at;
        EXPECT_EQ(many.back(), nullptr) << "nothing written past the count";
        // Each answer as one of its interfaces, or nil when it has none; asked after the plain list.
        const PMIID kinds[] = {IID_ITEXTATTRINT16, IID_IPMPERSIST, IID_ITEXTATTRINT32, IID_ITEXTATTRSTRING};
        std::vector<PMIID> interfaces;
        // The interface asked for moves on by one slot and by one round. The list of Int16, Int32
        // and Boolean classes is asked as Int16, persist, Int32 in round 0 and as persist, Int32,
        // String in round 1, which mixes fitting and unfitting interfaces.
        for (size_t i = 0; i < classes.size(); ++i) interfaces.push_back(kinds[(i + round) % 4]);
        std::vector<IPMUnknown*> faces(classes.size() + 1, nullptr);
        const int32 facesFound = scanner->QueryAttributeInterfacesAt(at, at + 3, classes.data(), interfaces.data(),
                                                                     static_cast<int32>(classes.size()), faces.data());
        int32 facesExpected = 0;
        for (size_t i = 0; i < classes.size(); ++i) {
          // The expected face comes from the single answer's own QueryInterface. A class without
          // an answer and an answer without that interface both give nil, and neither is counted
          // in facesExpected.
          InterfacePtr<IPMUnknown> face(single[i] ? single[i]->QueryInterface(interfaces[i]) : nullptr);
          EXPECT_EQ(faces[i], face.get())
              << what << ", class " << classes[i].Get() << " as interface " << interfaces[i].Get() << " at " << at;
          if (face) ++facesExpected;
          if (faces[i] != nullptr) faces[i]->Release();
        }
        EXPECT_EQ(facesFound, facesExpected) << what << " at " << at;
        EXPECT_EQ(faces.back(), nullptr) << "nothing written past the count";
      }
    }
  }
}

// The cases run in order on one story and build on each other, with a full comparison after each.
// A result kept from an earlier case and not renewed by the change therefore shows as a
// difference. Moving a case alters the state under those after it, above all for the undo.
TEST(TextRangeQueryTest, SeveralAttributesInOneCallAnswerWhatSingleQueriesAnswer) {
  StoryFixture f;
  f.Insert(0, "label 12,5 more");
  InterfacePtr<IStyleGroupManager> styles(f.document->GetDocWorkSpace(), IID_ISTYLEGROUPMANAGER);
  const UID root = styles->GetRootStyleUID(IStyleInfo::kParagraph);
  const UID body = styles->CreateStyle(IStyleInfo::kParagraph, "Body");
  const UID numbers = styles->CreateStyle(IStyleInfo::kCharacter, "Numbers");
  const UID workspace = f.document->GetDocWorkSpace().GetUID();
  // Writes a value straight into the attributes of a style or of the workspace. No command is
  // involved here, so the transaction has to be opened and closed by hand around the change.
  auto set = [&](UID object, InterfacePtr<IPMUnknown> value) {
    f.db->BeginTransaction("change");
    InterfacePtr<ITextAttributes> attributes(f.db, object, IID_ITEXTATTRIBUTES);
    AttributeBossList list;
    list.ApplyAttribute(value);
    attributes->ApplyAttributes(&list);
    f.db->EndTransaction();
  };
  // Overrides on text go through a command instead, which takes the list as a shared pointer and
  // is run by the fixture's Run.
  auto apply = [&](TextIndex start, int32 length, InterfacePtr<IPMUnknown> value) {
    auto list = boost::make_shared<AttributeBossList>();
    list->ApplyAttribute(value);
    EXPECT_EQ(f.Run(f.Cmds()->ApplyCmd(start, length, list, kParaAttrStrandBoss)), kSuccess);
  };
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"nothing in force", [] {}},
      {"defaults", [&] { set(workspace, Int16Value(1)); }},
      {"the root style", [&] { set(root, Int32Value(2)); }},
      {"overrides over parts",
       [&] {
         // The first override covers the indexes 2 to 4 and the second 4 to 7, so index 4 carries
         // both, while its neighbours carry one of the two.
         apply(2, 3, Int16Value(3));
         apply(4, 4, Int32Value(4));
       }},
      {"a paragraph style",
       [&] {
         set(body, Int16Value(5));
         // The last argument goes with the kind of style: kTrue here for a paragraph style, kFalse
         // below for a character style.
         EXPECT_EQ(f.Run(f.Cmds()->ApplyStyleCmd(0, 3, body, kTrue)), kSuccess);
       }},
      {"a character style",
       [&] {
         set(numbers, Int32Value(6));
         // The indexes 6 to 9 are the characters "12,5" of the inserted text.
         EXPECT_EQ(f.Run(f.Cmds()->ApplyStyleCmd(6, 4, numbers, kFalse)), kSuccess);
       }},
      {"a style's value changed", [&] { set(numbers, Int16Value(7)); }},
      {"the character style deleted",
       [&] {
         // The deletion gets a transaction of its own, so that the Undo of the next case takes
         // back just this step and brings the style back with its values.
         f.db->BeginTransaction("delete");
         f.db->DeleteUID(numbers);
         f.db->EndTransaction();
       }},
      {"the deletion undone", [&] { f.db->Undo(); }},
      {"text inserted into the styled run", [&] { f.Insert(7, "xyz"); }},
      {"a paragraph style based on a long chain of styles",
       [&] {
         // "Chain 0" is based on body, and each later style on the one before it, up to "Chain
         // 19". None of them gets a value of its own, so whatever body sets has to be found
         // through twenty steps. The case after this one changes body and expects the far end to
         // follow.
         UID basedOn = body;
         for (int i = 0; i < 20; ++i) {
           basedOn = styles->CreateStyle(IStyleInfo::kParagraph, ("Chain " + std::to_string(i)).c_str(), basedOn);
         }
         EXPECT_EQ(f.Run(f.Cmds()->ApplyStyleCmd(0, 2, basedOn, kTrue)), kSuccess);
       }},
      {"the chain's first style's value changed", [&] { set(body, Int32Value(8)); }},
      {"overrides cleared",
       [&] { EXPECT_EQ(f.Run(f.Cmds()->ClearOverridesCmd(0, 8, boost::shared_ptr<AttributeBossList>())), kSuccess); }},
  };
  for (const Case& c : cases) {
    c.change();
    ExpectSameAnswers(f, c.what);
  }
  // No classes: nothing asked, nothing written.
  InterfacePtr<IComposeScanner> scanner(f.db, f.story, IID_ICOMPOSESCANNER);
  // With a count of 0 the class pointer may be null, and the result slot has to stay as it was.
  IPMUnknown* none = nullptr;
  EXPECT_EQ(scanner->QueryAttributesAt(0, 1, nullptr, 0, &none), 0);
  EXPECT_EQ(none, nullptr);
}

// "abcdefgh" with a 2 by 2 table after "h" whose cells hold text, and test items bound here and there.
struct StrandFixture : StoryFixture {
  UID table;
  std::vector<UID> items;
  // The base fixture has already made the document and the story when this body runs. The text
  // must go in before the table, since the table is placed at index 8, right behind the "h".
  StrandFixture() {
    Insert(0, "abcdefgh");
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewTableCmdBoss));
    InterfacePtr<INewTableCmdData> data(command, IID_INEWTABLECMDDATA);
    data->Set(UIDRef(db, story), 8, 2, 2);
    EXPECT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
    // The command leaves the UID of the new table as the first entry of its item list.
    table = command->GetItemList()->At(0);
    // Cell is asked anew for each edit, because inserted text moves the start of the threads
    // behind it, and an index kept from before could point into the wrong cell.
    EXPECT_EQ(Insert(Cell(0, 1), "xyz"), kSuccess);
    EXPECT_EQ(Insert(Cell(1, 0), "uvw"), kSuccess);
    for (int i = 0; i < 4; ++i) items.push_back(NewObject(kTestOwnedItemBoss));
    // Two items sit in the primary text, on "a" and "f", and two in cells, on the "y" of "xyz" and
    // the "w" of "uvw", so a range can take in items of several threads.
    EXPECT_EQ(Strand()->SetOwnedUID(0, items[0]), kSuccess);
    EXPECT_EQ(Strand()->SetOwnedUID(5, items[1]), kSuccess);
    EXPECT_EQ(Strand()->SetOwnedUID(Cell(0, 1) + 1, items[2]), kSuccess);
    EXPECT_EQ(Strand()->SetOwnedUID(Cell(1, 0) + 2, items[3]), kSuccess);
  }
  InterfacePtr<IItemStrand> Strand() const { return InterfacePtr<IItemStrand>(db, story, IID_IITEMSTRAND); }
  // Goes from the table to the cell's content UID and from there to its thread, whose start is an
  // index into the whole story. Nothing is kept between calls, so the answer fits the text as it
  // is now.
  TextIndex Cell(int32 r, int32 c) const {
    InterfacePtr<ITableModel> model(db, table, IID_ITABLEMODEL);
    InterfacePtr<ITextStoryThread> thread(db, model->GetCellContentUID(GridAddress(r, c)), IID_ITEXTSTORYTHREAD);
    return thread->GetTextStart();
  }
};

// Writes index, UID and class of each item in order, for example "5:40:7 ", so that one string
// comparison covers the three fields and the order, and a failure prints both lists.
std::string Listed(const std::vector<OwnedItemAt>& items) {
  std::string out;
  for (const OwnedItemAt& item : items) {
    out += std::to_string(item.index) + ":" + std::to_string(item.uid.Get()) + ":" +
           std::to_string(item.classID.Get()) + " ";
  }
  return out;
}

TEST(TextRangeQueryTest, OwnedItemsOfARangeAreWhatTheStrandAnswersIndexByIndex) {
  StrandFixture f;
  struct Case {
    const char* what;
    std::function<void(StrandFixture&)> change;
  };
  // The changes add up on one fixture. Inserting at 3 moves the item from 5 to 8, deleting the
  // first two characters takes the item on "a" with them, and the last case undoes the replacement
  // in the cell just before it.
  const std::vector<Case> cases = {
      {"as made", [](StrandFixture&) {}},
      {"text before an item", [](StrandFixture& s) { s.Insert(3, "123"); }},
      {"an item's character deleted", [](StrandFixture& s) { s.Delete(0, 2); }},
      {"an item unbound, another bound",
       [](StrandFixture& s) {
         // kInvalidUID unbinds the item first; then the same item is bound one character earlier,
         // so it does not stand at two places in between.
         s.Strand()->SetOwnedUID(s.Cell(0, 1) + 1, kInvalidUID);
         s.Strand()->SetOwnedUID(s.Cell(0, 1), s.items[2]);
       }},
      {"a cell's text replaced", [](StrandFixture& s) { s.Replace(s.Cell(1, 0), 3, "pq"); }},
      {"undone", [](StrandFixture& s) { CmdUtils::UndoCommand(s.db); }},
  };
  for (const Case& c : cases) {
    c.change(f);
    const TextIndex total = f.Model()->TotalLength();
    InterfacePtr<IItemStrand> strand = f.Strand();
    // Ranges are half open. Besides plain ones there are empty, reversed and overhanging ranges, a
    // range of one character, and ranges that start in one cell and end in another.
    const std::vector<std::pair<TextIndex, TextIndex>> ranges = {
        {0, total},
        {-5, total + 5},
        {0, 0},
        {3, 2},
        {0, 1},
        {1, total},
        {f.Cell(0, 1), f.Cell(0, 1) + 1},
        {f.Cell(0, 1) + 1, f.Cell(1, 0) + 3},
        {f.Cell(0, 0), f.Cell(1, 1)},
        {total - 1, total + 1},
        {total, total + 3},
        {-3, 0},
    };
    for (const auto& range : ranges) {
      std::vector<OwnedItemAt> expected;
      // The expected list clamps the range to the story: {-5, total + 5} becomes the whole text,
      // {total - 1, total + 1} just the last index, and {3, 2} or {-3, 0} give no pass through the
      // loop.
      for (TextIndex i = std::max<TextIndex>(range.first, 0); i < std::min(range.second, total); ++i) {
        const UID uid = strand->GetOwnedUID(i);
        // The class comes from the database, so the class that the strand reports with each item
        // is checked against a second source.
        if (uid != kInvalidUID) expected.push_back(OwnedItemAt{i, uid, f.db->GetClass(uid)});
      }
      // An entry with the impossible index -7 is put in first. It must still stand at the front
      // afterwards, which shows that the call adds to the vector and does not clear it.
      std::vector<OwnedItemAt> collected{OwnedItemAt{-7, kInvalidUID, kInvalidClass}};
      strand->CollectOwnedItems(range.first, range.second, &collected);
      ASSERT_FALSE(collected.empty());
      EXPECT_EQ(collected.front().index, -7) << "the items are appended";
      collected.erase(collected.begin());
      EXPECT_EQ(Listed(collected), Listed(expected)) << c.what << ", [" << range.first << ", " << range.second << ")";
    }
  }
}

TEST(TextRangeQueryTest, ThreadRangeInOneCallIsWhatTheSeparateCallsAnswer) {
  StrandFixture f;
  InterfacePtr<ITableModel> table(f.db, f.table, IID_ITABLEMODEL);
  // The story's own thread and the four cell threads are fetched once and held through all the
  // changes, so the same interface objects have to answer correctly after the text has moved under
  // them.
  std::vector<InterfacePtr<ITextStoryThread>> threads;
  threads.emplace_back(f.db, f.story, IID_ITEXTSTORYTHREAD);
  for (int32 r = 0; r < 2; ++r) {
    for (int32 c = 0; c < 2; ++c) {
      threads.emplace_back(f.db, table->GetCellContentUID(GridAddress(r, c)), IID_ITEXTSTORYTHREAD);
    }
  }
  struct Case {
    const char* what;
    std::function<void(StrandFixture&)> change;
  };
  // The two undos take back the filled cell and then the replaced text, and the redo brings the
  // replacement back. Each case relies on the commands before it having run in this order.
  const std::vector<Case> cases = {
      {"as made", [](StrandFixture&) {}},
      {"text before the table", [](StrandFixture& s) { s.Insert(3, "123"); }},
      {"a cell's text grown", [](StrandFixture& s) { s.Insert(s.Cell(0, 1) + 1, "long text\twith a tab"); }},
      {"a cell's text replaced", [](StrandFixture& s) { s.Replace(s.Cell(1, 0), 3, "pq"); }},
      {"an empty cell filled", [](StrandFixture& s) { s.Insert(s.Cell(1, 1), "12,5\rsecond"); }},
      {"undone", [](StrandFixture& s) { CmdUtils::UndoCommand(s.db); }},
      {"undone again", [](StrandFixture& s) { CmdUtils::UndoCommand(s.db); }},
      {"redone", [](StrandFixture& s) { CmdUtils::RedoCommand(s.db); }},
  };
  for (const Case& c : cases) {
    c.change(f);
    for (size_t i = 0; i < threads.size(); ++i) {
      const ITextStoryThread* thread = threads[i].get();
      // Asked twice, so that the second call finds what the first one kept.
      for (int round = 0; round < 2; ++round) {
        // The outputs start with values that no thread would give, so an output left unwritten
        // fails the comparison.
        TextIndex start = -7;
        int32 span = -7;
        WideString text("stale");
        InterfacePtr<ITextModel> model(thread->QueryTextRange(&start, &span, &text));
        InterfacePtr<ITextModel> expectedModel(thread->QueryTextModel());
        EXPECT_EQ(model.get(), expectedModel.get()) << c.what << ", thread " << i;
        EXPECT_EQ(start, thread->GetTextStart()) << c.what << ", thread " << i;
        EXPECT_EQ(span, thread->GetTextSpan()) << c.what << ", thread " << i;
        ASSERT_NE(expectedModel, nullptr);
        // The text leaves out the last character of the thread's span: a span of 4 goes with a
        // text of three characters.
        EXPECT_EQ(text, expectedModel->GetText(start, span - 1)) << c.what << ", thread " << i;
        TextIndex bareStart = -7;
        int32 bareSpan = -7;
        // The text argument is optional. Without it, model, start and span must come out as
        // before.
        InterfacePtr<ITextModel> bare(thread->QueryTextRange(&bareStart, &bareSpan, nullptr));
        EXPECT_EQ(bare.get(), model.get());
        EXPECT_EQ(bareStart, start);
        EXPECT_EQ(bareSpan, span);
        // The view in place gives the same place and characters.
        TextIndex viewStart = -7;
        int32 viewSpan = -7;
        // The storage is declared beside the pointer and lives until the characters have been
        // compared, as a view that points into it would need.
        WideString storage;
        const char32_t* chars = nullptr;
        size_t length = 99;
        InterfacePtr<ITextModel> viewed(thread->QueryTextView(&viewStart, &viewSpan, &storage, &chars, &length));
        EXPECT_EQ(viewed.get(), model.get()) << c.what << ", thread " << i;
        EXPECT_EQ(viewStart, start) << c.what << ", thread " << i;
        EXPECT_EQ(viewSpan, span) << c.what << ", thread " << i;
        // The test stops here on null, since building the string below from a null pointer would
        // be undefined.
        ASSERT_NE(chars, nullptr);
        EXPECT_EQ(std::u32string(chars, length), text.GetChars()) << c.what << ", thread " << i;
      }
    }
  }
}

}  // namespace
