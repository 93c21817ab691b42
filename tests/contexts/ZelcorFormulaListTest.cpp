/*
 * Formulas are placed in table cells or as start markers in story text, added to the document's
 * formula list in mixed orders, and the list read back must follow the reading order. Placing
 * comes before listing, because a formula's place is read when it is added or sorted. SetUp puts a
 * second table beside the one of the base fixture, so that order between tables and answers per
 * context can be told apart. Several tests change text, frames or undo state between two
 * additions, since the list holds sort keys and a per-context cache that have to follow such
 * changes.
 */
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <functional>
#include <string>
#include <vector>

#include "host/layout/ILayoutUtils.h"
#include "host/layout/ITransform.h"
#include "host/layout/LayoutIDs.h"
#include "host/services/UtilsBoss.h"
#include "host/tables/ITableUtils.h"
#include "host/text/IOwnedItem.h"
#include "tests/contexts/ZelcorDependencyTestSupport.h"

namespace {

using zelcortest::LogCapture;

class ZelcorFormulaListTest : public zelcortest::DependencyFixture {
 protected:
  void SetUp() override {
    // The base class goes first, since AddTable works in the document it prepares. If the
    // assertion below fails, gtest skips the test body, so no test runs against a missing second
    // table.
    DependencyFixture::SetUp();
    prices = AddTable("Prices", 3, 3);
    ASSERT_NE(prices, kInvalidUID);
  }

  // A start marker in the primary text of the story, in the global context.
  UID PlaceInStory(UID inStory, TextIndex at) {
    // The marker starts as an object without a place. It gets one in two steps: the inserted text
    // creates a position at the index, then the owned item strand ties the marker's UID to that
    // index. If either step fails the caller gets kInvalidUID.
    const UID marker = NewObject(kZelcorFormulaOwnedItemBoss);
    InterfacePtr<ITextModelCmds> cmds(db, inStory, IID_ITEXTMODELCMDS);
    InterfacePtr<ICommand> insert(cmds->InsertCmd(at, boost::make_shared<WideString>("\xEF\xBB\xBF")));
    if (CmdUtils::ProcessCommand(insert) != kSuccess) return kInvalidUID;
    InterfacePtr<ITextModel> model(db, inStory, IID_ITEXTMODEL);
    InterfacePtr<IItemStrand> strand(
        static_cast<IItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IID_IITEMSTRAND)));
    if (!strand || strand->SetOwnedUID(at, marker) != kSuccess) return kInvalidUID;
    // The context is recorded on the marker itself, apart from its place in the text. The root UID
    // stands for the global context.
    InterfacePtr<IUIDData> context(db, marker, IID_IUIDDATA);
    context->Set(db, kRootUID);
    return marker;
  }
  // Gives the index in the primary text at which the table is anchored. A marker inserted at this
  // index pushes the table back and so reads just ahead of its cells.
  TextIndex Anchor(UID ofTable) {
    InterfacePtr<ITableUtils> utils(static_cast<ITableUtils*>(UtilsBoss::QueryUtils(IID_ITABLEUTILS)));
    InterfacePtr<ITableModel> model(db, ofTable, IID_ITABLEMODEL);
    return utils->TableToPrimaryTextIndex(model);
  }
  std::vector<UID> Listed() { return FormulaList()->GetFormulaList().GetUIDs(); }
  // Adds the formula with the place the add command reads: its story, start and the table of its cell.
  void AddPlaced(UID formula) {
    InterfacePtr<IOwnedItem> marker(db, formula, IID_IOWNEDITEM);
    // A start of -1 stands for a place that cannot be read. The text model is then not asked for
    // at all, and the formula is added with invalid UIDs for story and table.
    const TextIndex start = marker ? marker->GetTextIndex() : -1;
    InterfacePtr<ITextModel> model(start >= 0 ? marker->QueryTextModel() : nullptr);
    if (!model) {
      FormulaList()->AddPlacedFormula(formula, kInvalidUID, -1, kInvalidUID);
      return;
    }
    InterfacePtr<ITableUtils> utils(static_cast<ITableUtils*>(UtilsBoss::QueryUtils(IID_ITABLEUTILS)));
    // The table is looked up from the text position, not from the context recorded on the formula.
    FormulaList()->AddPlacedFormula(formula, marker->GetTextModelUID(), start,
                                    utils->GetTableModelRef(model, start).GetUID());
  }
  // The assertion returns from this helper only, so a failed insertion marks the test as failed
  // but the caller goes on.
  void InsertText(UID inStory, TextIndex at, const char* text) {
    InterfacePtr<ITextModelCmds> cmds(db, inStory, IID_ITEXTMODELCMDS);
    InterfacePtr<ICommand> insert(cmds->InsertCmd(at, boost::make_shared<WideString>(text)));
    ASSERT_EQ(CmdUtils::ProcessCommand(insert), kSuccess);
  }
  // With withItems false the command gets no item list whatever, which is a different case from an
  // empty list. The command's result is handed back so that refusals can be checked too.
  ErrorCode ProcessSort(const UIDList& items, bool withItems = true) {
    InterfacePtr<ICommand> sort(CmdUtils::CreateCommand(kZelcorSortFormulaListCmdBoss));
    if (withItems) sort->SetItemList(items);
    return CmdUtils::ProcessCommand(sort);
  }

  UID prices = kInvalidUID;
};

TEST_F(ZelcorFormulaListTest, KeepsReadingOrderWithinAStory) {
  // The story reads: Prices, T, then "Intro text". Cell text lies behind the primary text, yet a
  // table's formulas count where the table is anchored.
  const UID inT2 = AddCellFormula(table, GridAddress(1, 1), "1");
  const UID inT1 = AddCellFormula(table, GridAddress(0, 0), "1");
  const UID inPrices = AddCellFormula(prices, GridAddress(2, 2), "1");
  // Each index is computed right at its own insertion, because an insertion shifts the text behind
  // it. An index kept from before an earlier insertion could point at the wrong character.
  const UID after = PlaceInStory(story, Model()->GetPrimaryStoryThreadSpan() - 1);
  const UID between = PlaceInStory(story, Anchor(table));
  const UID before = PlaceInStory(story, 0);
  // The expected order rests on Prices being anchored first; without this, inPrices would not
  // belong ahead of between.
  ASSERT_LT(Anchor(prices), Anchor(table));
  const std::vector<UID> expected = {before, inPrices, between, inT1, inT2, after};
  // Each addition has to find its place among entries already there: after, then inT2 ahead of it,
  // before at the front, inPrices second, inT1 just ahead of inT2, and between ahead of inT1.
  for (UID uid : {after, inT2, before, inPrices, inT1, between}) FormulaList()->AddFormula(uid);
  EXPECT_EQ(Listed(), expected);

  // Sorting a list that was built in order must change nothing; a difference here means that
  // insertion and sort compare formulas differently.
  FormulaList()->Sort();
  EXPECT_EQ(Listed(), expected);

  // Clearing the flag separates the repeated addition from the earlier ones. Adding a formula that
  // is listed already still marks the document as modified.
  db->SetModified(kFalse);
  FormulaList()->AddFormula(inT1);
  EXPECT_EQ(Listed(), expected) << "a listed formula stays listed once";
  EXPECT_TRUE(db->IsModified());
  EXPECT_TRUE(FormulaList()->ContainsFormula(inT1));
  // Indexes count from 0, so the third entry answers 2, and a UID that is not listed answers -1.
  EXPECT_EQ(FormulaList()->GetFormulaIndex(between), 2);
  EXPECT_EQ(FormulaList()->GetFormulaIndex(UID(999999)), -1);
}

// A formula added after the last listed one of its own story goes to the end; every other addition is
// placed by the whole order.
TEST_F(ZelcorFormulaListTest, EachAdditionLandsInReadingOrderWhateverWasListedLast) {
  InterfacePtr<ILayoutUtils> layout(static_cast<ILayoutUtils*>(UtilsBoss::QueryUtils(IID_ILAYOUTUTILS)));
  // The two pages lie side by side, each 100 wide and 200 high. A frame whose left edge is at 10
  // is on the first page, one at 110 on the second.
  const UID spread = layout->NewSpread(db, 2, 100.0, 200.0);
  const UID story2 = NewObject(kTextStoryBoss);
  // story2 lies on the first page, story on the second.
  layout->NewTextFrame(UIDRef(db, spread), PMRect(110, 10, 190, 50), story);
  layout->NewTextFrame(UIDRef(db, spread), PMRect(10, 10, 90, 50), story2);
  const UID inT2 = AddCellFormula(table, GridAddress(1, 1), "1");
  const UID inT1 = AddCellFormula(table, GridAddress(0, 0), "1");
  const UID inPrices = AddCellFormula(prices, GridAddress(2, 2), "1");
  const UID after = PlaceInStory(story, Model()->GetPrimaryStoryThreadSpan() - 1);
  const UID between = PlaceInStory(story, Anchor(table));
  const UID before = PlaceInStory(story, 0);
  ASSERT_LT(Anchor(prices), Anchor(table));
  const UID inStory2 = PlaceInStory(story2, 0);
  // Created but never tied to any text, so it has no place to compare; the last case expects it
  // behind a formula that has one.
  const UID unbound = NewObject(kZelcorFormulaOwnedItemBoss);
  struct Case {
    const char* what;
    std::vector<UID> added;
    std::vector<UID> expected;
  };
  // In the case of a cell after text, inT1 and inT2 each follow the last listed formula and go to
  // the end, while between has to go in ahead of inT1, giving before, between, inT1, inT2.
  const Case cases[] = {
      {"one story in reading order", {before, between, inT1, inT2, after}, {before, between, inT1, inT2, after}},
      {"text before a table after its cell", {inT1, before}, {before, inT1}},
      {"the table's anchor after its cell", {inT2, between}, {between, inT2}},
      {"a later cell after an earlier one", {inT2, inT1}, {inT1, inT2}},
      {"a cell of an earlier table after one of a later table", {inT1, inPrices}, {inPrices, inT1}},
      {"a cell of a later table after one of an earlier table", {inPrices, inT2}, {inPrices, inT2}},
      {"a cell after text of its story", {before, inT1, between, inT2}, {before, between, inT1, inT2}},
      {"a story laid out earlier after a later one", {after, inStory2}, {inStory2, after}},
      {"a story laid out later after an earlier one", {inStory2, before}, {inStory2, before}},
      {"after a formula whose place cannot be read", {unbound, after}, {after, unbound}},
  };
  for (const Case& c : cases) {
    // Both ways of adding must agree: in the first round the list reads the place itself, in the
    // second the caller passes it in.
    for (bool placed : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (placed ? ", with the place read by the caller" : ""));
      for (UID uid : c.added) placed ? AddPlaced(uid) : FormulaList()->AddFormula(uid);
      EXPECT_EQ(Listed(), c.expected);
      // Empties the list for the next round, which would otherwise start with these entries and
      // miss its expected order.
      for (UID uid : c.added) FormulaList()->RemoveFormula(uid);
    }
  }
}

TEST_F(ZelcorFormulaListTest, OrdersStoriesByTheirFirstFramesLayout) {
  InterfacePtr<ILayoutUtils> layout(static_cast<ILayoutUtils*>(UtilsBoss::QueryUtils(IID_ILAYOUTUTILS)));
  const UID spread = layout->NewSpread(db, 2, 100.0, 200.0);
  const UID story2 = NewObject(kTextStoryBoss);
  const UID story3 = NewObject(kTextStoryBoss);
  // story on the second page near its top; story2 low and story3 high on the first page.
  layout->NewTextFrame(UIDRef(db, spread), PMRect(110, 10, 190, 50), story);
  const UID frame2 = layout->NewTextFrame(UIDRef(db, spread), PMRect(10, 150, 90, 190), story2);
  layout->NewTextFrame(UIDRef(db, spread), PMRect(10, 60, 90, 100), story3);
  const UID first = PlaceInStory(story, 0);
  const UID second = PlaceInStory(story2, 0);
  const UID third = PlaceInStory(story3, 0);
  for (UID uid : {first, second, third}) FormulaList()->AddFormula(uid);
  // The page decides first and the top edge only within a page: third has its top at 60 and second
  // at 150, both on the first page, while first comes last although its top is at 10.
  EXPECT_EQ(Listed(), (std::vector<UID>{third, second, first})) << "ordinals first, then tops";

  // Move story2's frame onto the second page below story's: the sort command follows.
  InterfacePtr<ITransform> transform(db, layout->GetPageItem(UIDRef(db, frame2)), IID_ITRANSFORM);
  // A shift of 100 is one page width: the frame goes from 10 to 110 at the left and keeps its top
  // at 150, below the top of story's frame at 10.
  transform->Translate(100.0, 0.0);
  EXPECT_EQ(Listed(), (std::vector<UID>{third, second, first})) << "the list changes only when sorted";
  // The item list names the document root because that object carries the formula list.
  ASSERT_EQ(ProcessSort(UIDList(UIDRef(db, kRootUID))), kSuccess);
  EXPECT_EQ(Listed(), (std::vector<UID>{third, first, second}));
  EXPECT_TRUE(db->CanUndo());
}

TEST_F(ZelcorFormulaListTest, TheSortCommandNeedsExactlyTheListsObject) {
  FormulaList()->AddFormula(AddCellFormula(table, GridAddress(0, 0), "1"));
  LogCapture log;
  UIDList two(db);
  // The root is the right object, so naming it twice leaves the length as the reason for the
  // refusal.
  two.Append(kRootUID);
  two.Append(kRootUID);
  struct Case {
    const char* name;
    UIDList items;
    bool withItems;
    const char* logged;
  } cases[] = {
      {"no item list", UIDList(), false, "GetItemList() == nil"},
      {"two items", two, true, "GetItemList()->Length() == 1 == false"},
      {"an object without the list", UIDList(UIDRef(db, table)), true, "formulaList == nil"},
  };
  // The cases fail at three successive conditions: the item list is missing, it does not hold
  // exactly one item, or its object has no formula list. Each has to end in kFailure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProcessSort(c.items, c.withItems), kFailure);
  }
  EXPECT_TRUE(log.Has("GetItemList()")) << log.Text();
  EXPECT_TRUE(log.Has("formulaList")) << log.Text();
}

TEST_F(ZelcorFormulaListTest, AnswersPerContextFromItsCache) {
  const UID t1 = AddCellFormula(table, GridAddress(0, 0), "1");
  const UID p1 = AddCellFormula(prices, GridAddress(0, 0), "1");
  const UID t2 = AddCellFormula(table, GridAddress(1, 1), "1");
  // The whole list becomes p1, t1, t2, as Prices is anchored first. An index within a context
  // counts only that context's formulas, so t2 is at 1 for the table although it is at 2 in the
  // whole list.
  for (UID uid : {t2, p1, t1}) FormulaList()->AddFormula(uid);
  InterfacePtr<IZelcorFormulaList> list = FormulaList();
  EXPECT_EQ(list->GetContextFormulaCount(table), 2);
  EXPECT_EQ(list->GetContextFormulaList(table).GetUIDs(), (std::vector<UID>{t1, t2}));
  EXPECT_EQ(list->GetContextFormulaIndex(table, t2), 1);
  EXPECT_EQ(list->GetContextFormulaIndex(table, p1), -1);
  EXPECT_EQ(list->GetContextNthFormulaUID(prices, 0), p1);
  InterfacePtr<IZelcorFormula> formula(list->QueryContextNthFormula(table, 1));
  EXPECT_EQ(::GetUID(formula), t2);

  const UID t3 = AddCellFormula(table, GridAddress(2, 0), "1");
  // The same list pointer is asked before and after each change, so an answer left over from the
  // earlier queries would show here.
  list->AddFormula(t3);
  EXPECT_EQ(list->GetContextFormulaCount(table), 3) << "the cache follows each change";
  list->RemoveFormula(t1);
  EXPECT_EQ(list->GetContextFormulaList(table).GetUIDs(), (std::vector<UID>{t2, t3}));

  LogCapture log;
  // The three formulas listed at this point belong to tables, so the global context has none, and
  // each query must answer with its empty value.
  EXPECT_EQ(list->GetContextFormulaCount(kRootUID), 0) << "a context without formulas";
  EXPECT_EQ(list->GetContextFormulaIndex(kRootUID, t2), -1);
  EXPECT_TRUE(list->GetContextFormulaList(kRootUID).IsEmpty());
  EXPECT_EQ(list->GetContextNthFormulaUID(kRootUID, 0), kInvalidUID);
  // The table holds t2 and t3 by now, so 2 is the first index past its end.
  EXPECT_EQ(list->QueryContextNthFormula(table, 2), nullptr);
  EXPECT_TRUE(log.Has("i >= 0 && i < mContextCache[contextUID].size() == false")) << log.Text();
  EXPECT_EQ(list->GetNthFormulaUID(-1), kInvalidUID);
  // Three formulas are listed in all, which makes 3 the first index past the end of the whole
  // list, as -1 is the one before its start.
  EXPECT_EQ(list->QueryNthFormula(3), nullptr);
  EXPECT_TRUE(log.Has("i >= 0 && i < mUIDList.size() == false")) << log.Text();
}

TEST_F(ZelcorFormulaListTest, RemovingMarksTheListAlsoWhenNothingIsListed) {
  const UID t1 = AddCellFormula(table, GridAddress(0, 0), "1");
  FormulaList()->AddFormula(t1);
  db->SetModified(kFalse);
  // This UID is not listed, so the entries stay as they are, yet the call still marks the document
  // as modified.
  FormulaList()->RemoveFormula(UID(999999));
  EXPECT_TRUE(db->IsModified());
  EXPECT_EQ(Listed(), (std::vector<UID>{t1}));
  FormulaList()->RemoveFormula(t1);
  EXPECT_TRUE(Listed().empty());
  EXPECT_FALSE(FormulaList()->ContainsFormula(t1));
}

// Membership is kept one way for the UIDs a database hands out and another for any other; the cases
// lie on both sides of where the two meet.
TEST_F(ZelcorFormulaListTest, KnowsItsMembersWhateverTheirUIDs) {
  const UID made = NewObject(kZelcorFormulaOwnedItemBoss);
  // The second and third values are neighbours, 16777215 and 16777216. The last one has its top
  // bit set and would turn negative if it were handled as a signed 32-bit number.
  for (UID uid : {made, UID((1u << 24) - 1), UID(1u << 24), UID(0xF0000000u)}) {
    SCOPED_TRACE(uid.Get());
    EXPECT_FALSE(FormulaList()->ContainsFormula(uid));
    FormulaList()->AddFormula(uid);
    FormulaList()->AddFormula(uid);
    EXPECT_TRUE(FormulaList()->ContainsFormula(uid));
    EXPECT_EQ(Listed(), std::vector<UID>{uid}) << "listed once";
    EXPECT_EQ(FormulaList()->GetFormulaIndex(uid), 0);
    // The UIDs on both sides must stay unknown. For 16777215 the next UID falls on the other side
    // of the limit, so a mix-up between the two ways of keeping members would show.
    EXPECT_FALSE(FormulaList()->ContainsFormula(UID(uid.Get() + 1)));
    EXPECT_FALSE(FormulaList()->ContainsFormula(UID(uid.Get() - 1)));
    FormulaList()->RemoveFormula(uid);
    EXPECT_FALSE(FormulaList()->ContainsFormula(uid));
    EXPECT_EQ(FormulaList()->GetFormulaIndex(uid), -1);
    EXPECT_TRUE(Listed().empty());
  }
}

TEST_F(ZelcorFormulaListTest, FormulasWhosePlaceCannotBeReadStayListed) {
  const UID t1 = AddCellFormula(table, GridAddress(0, 0), "1");
  const UID t2 = AddCellFormula(table, GridAddress(1, 0), "1");
  const UID unbound = NewObject(kZelcorFormulaOwnedItemBoss);
  const UID gone = NewObject(kZelcorFormulaOwnedItemBoss);
  for (UID uid : {t2, unbound, gone, t1}) FormulaList()->AddFormula(uid);
  // Deleted while it is listed, so the list now holds a UID without an object, beside unbound,
  // which exists but lies in no text.
  db->DeleteUID(gone);
  FormulaList()->Sort();
  const std::vector<UID> listed = Listed();
  // Both entries without a place must survive the sort behind those that have one. Their order
  // between themselves is left open, so only the count and the first two are checked. The
  // assertion also guards the indexing that follows.
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_EQ(listed[0], t1);
  EXPECT_EQ(listed[1], t2);
}

TEST_F(ZelcorFormulaListTest, SurvivesSaveAndOpen) {
  const UID t1 = AddCellFormula(table, GridAddress(0, 0), "1");
  const UID p1 = AddCellFormula(prices, GridAddress(0, 0), "1");
  for (UID uid : {t1, p1}) FormulaList()->AddFormula(uid);
  // Asking once before saving fills the cache, so the query after reopening shows that it is
  // rebuilt.
  EXPECT_EQ(FormulaList()->GetContextFormulaCount(table), 1);
  SaveAndReopen("zelcor_formula_list.doc");
  // The entries come back in reading order with their old UIDs, although t1 was added before p1.
  EXPECT_EQ(Listed(), (std::vector<UID>{p1, t1}));
  EXPECT_EQ(FormulaList()->GetContextNthFormulaUID(table, 0), t1) << "the cache is made again from the stored list";
  EXPECT_TRUE(FormulaList()->ContainsFormula(p1));
  // Reading the list and building the cache again must not mark a freshly opened document as
  // modified.
  EXPECT_FALSE(db->IsModified());
}

// The list keeps its formulas' keys between insertions; a change of what a key reads must be seen by the
// next insertion. The story reads X, Z, Y; X and Y are listed first, then something changes, then Z is
// added and must land between them.
TEST_F(ZelcorFormulaListTest, KeptKeysFollowTheChangesBeforeTheNextInsertion) {
  struct Case {
    const char* what;
    std::function<void()> before;  // before X and Y are listed
    std::function<void()> change;  // after they are
  };
  // Ten inserted characters move z's start up by 10. Measured against a key of y from before the
  // insertion, z would seem to lie behind y. After the deletion it is the other way round: an old
  // key of x would still say 10, and z would land ahead of it.
  const Case cases[] = {
      {"text inserted before all three", [] {}, [this] { InsertText(story, 0, "0123456789"); }},
      {"text deleted before all three", [this] { InsertText(story, 0, "0123456789"); },
       [this] {
         // Removes exactly the ten digits that this case put in front, so the markers themselves
         // stay.
         InterfacePtr<ITextModelCmds> cmds(db, story, IID_ITEXTMODELCMDS);
         InterfacePtr<ICommand> remove(cmds->DeleteCmd(0, 10));
         ASSERT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each marker goes in at index 0 and pushes the earlier ones back, so creating y, z, x makes
    // the text read x, z, y.
    const UID y = PlaceInStory(story, 0);
    const UID z = PlaceInStory(story, 0);
    const UID x = PlaceInStory(story, 0);
    c.before();
    FormulaList()->AddFormula(x);
    FormulaList()->AddFormula(y);
    // The change has to come between the additions: x and y must have had their keys read before
    // it, and z's place is looked for after it.
    c.change();
    FormulaList()->AddFormula(z);
    EXPECT_EQ(Listed(), (std::vector<UID>{x, z, y}));
    for (UID uid : {x, y, z}) FormulaList()->RemoveFormula(uid);
  }
}

TEST_F(ZelcorFormulaListTest, KeptKeysFollowAFrameThatMovesBeforeTheNextInsertion) {
  InterfacePtr<ILayoutUtils> layout(static_cast<ILayoutUtils*>(UtilsBoss::QueryUtils(IID_ILAYOUTUTILS)));
  const UID spread = layout->NewSpread(db, 2, 100.0, 200.0);
  const UID story2 = NewObject(kTextStoryBoss);
  const UID story3 = NewObject(kTextStoryBoss);
  // story high and story2 low on the first page, story3 on the second page.
  layout->NewTextFrame(UIDRef(db, spread), PMRect(10, 10, 90, 50), story);
  const UID frame2 = layout->NewTextFrame(UIDRef(db, spread), PMRect(10, 150, 90, 190), story2);
  layout->NewTextFrame(UIDRef(db, spread), PMRect(110, 10, 190, 50), story3);
  const UID first = PlaceInStory(story, 0);
  const UID second = PlaceInStory(story2, 0);
  const UID third = PlaceInStory(story3, 0);
  FormulaList()->AddFormula(first);
  // second stays out for now, so that story2's frame can move between two insertions.
  FormulaList()->AddFormula(third);
  EXPECT_EQ(Listed(), (std::vector<UID>{first, third}));
  // story2's frame moves onto the second page below story3's: second now comes last.
  InterfacePtr<ITransform> transform(db, layout->GetPageItem(UIDRef(db, frame2)), IID_ITRANSFORM);
  transform->Translate(100.0, 0.0);
  FormulaList()->AddFormula(second);
  EXPECT_EQ(Listed(), (std::vector<UID>{first, third, second}));
  // And back, now through the sort, which reads the keys kept by the insertions.
  transform->Translate(-100.0, 0.0);
  // The frame is back at 10 on the first page, so the key read for second while it was on the
  // second page no longer holds. The sort has to notice this and put second ahead of third.
  FormulaList()->Sort();
  EXPECT_EQ(Listed(), (std::vector<UID>{first, second, third}));
}

// Undo puts entries back beside their keys: a later insertion still finds its place among them.
TEST_F(ZelcorFormulaListTest, KeptKeysStayInStepThroughUndoAndRedo) {
  // Four insertions at index 0 in the order y, w, z, x make the story read x, z, w, y.
  const UID y = PlaceInStory(story, 0);
  const UID w = PlaceInStory(story, 0);
  const UID z = PlaceInStory(story, 0);
  const UID x = PlaceInStory(story, 0);
  db->BeginTransaction("list");
  for (UID uid : {y, x, z}) FormulaList()->AddFormula(uid);
  db->EndTransaction();
  // Both removals form one transaction, so a single Undo has to put x and z back together, each
  // with the key that belongs to it.
  db->BeginTransaction("unlist");
  FormulaList()->RemoveFormula(z);
  FormulaList()->RemoveFormula(x);
  db->EndTransaction();
  EXPECT_EQ(Listed(), (std::vector<UID>{y}));
  ASSERT_TRUE(db->Undo());
  EXPECT_EQ(Listed(), (std::vector<UID>{x, z, y}));
  // w fits between two entries, z which came back through the undo and y which never left, so both
  // keys have to be right.
  FormulaList()->AddFormula(w);
  EXPECT_EQ(Listed(), (std::vector<UID>{x, z, w, y}));
  ASSERT_TRUE(db->Undo());
  ASSERT_TRUE(db->Redo());
  // Taking w out and adding it again makes the list look for its place anew, among keys that have
  // been through an undo and a redo.
  FormulaList()->RemoveFormula(w);
  FormulaList()->AddFormula(w);
  EXPECT_EQ(Listed(), (std::vector<UID>{x, z, w, y}));
}

}  // namespace
