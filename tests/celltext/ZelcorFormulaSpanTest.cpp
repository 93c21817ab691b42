// The formula span: markers, their link, the text thread and the insert command that makes them.
#include <functional>
#include <vector>

#include "host/layout/IWaxLine.h"
#include "host/layout/IWaxRun.h"
#include "host/text/IItemStrand.h"
#include "host/text/IOwnedItem.h"
#include "src/celltext/ZelcorNewFormula.h"
#include "tests/celltext/ZelcorCellTextFixture.h"

namespace zelcortest {
namespace {

// These are the three UTF-8 bytes of U+FEFF, the character that stands for a marker in the text.
// CellText answers in UTF-8, so an empty span reads back as two of these, six bytes, while the
// story counts it as two characters.
const char kMarker[] = "\xEF\xBB\xBF";

class FormulaSpanTest : public CellTextFixture {};

TEST_F(FormulaSpanTest, EmptySourceMakesABoundLinkedListedSpanWithoutEvaluation) {
  const TextIndex at = CellStart(A1);
  const int32 before = Model()->TotalLength();
  // Seeded with 99 so that the check for kSuccess can pass only if InsertFormula really stores the
  // command's result.
  ErrorCode code(99);
  const UID formula = InsertFormula(at, "", &code);
  ASSERT_EQ(code, kSuccess);
  ASSERT_NE(formula, kInvalidUID);
  EXPECT_EQ(::GetClass(InterfacePtr<IPMUnknown>(db, formula, IID_IPMPERSIST)), kZelcorFormulaOwnedItemBoss)
      << "the item is the start marker, never the end marker";

  // Each marker takes one character, so a formula without a result lengthens the story by exactly
  // 2, at the indexes at and at + 1.
  EXPECT_EQ(Model()->TotalLength(), before + 2);
  EXPECT_EQ(Model()->GetChar(at), UTF32TextChar(0xFEFF));
  EXPECT_EQ(Model()->GetChar(at + 1), UTF32TextChar(0xFEFF));
  EXPECT_EQ(CellText(A1), std::string(kMarker) + kMarker) << "not evaluated: nothing between the markers";

  auto thread = Thread(formula);
  EXPECT_EQ(thread->GetStart(), at);
  // GetEnd is the index of the end marker itself, not one past it. The length is therefore end + 1
  // - start, here (at + 1) + 1 - at = 2, and it counts both markers although the shown text leaves
  // them out.
  EXPECT_EQ(thread->GetEnd(), at + 1);
  EXPECT_EQ(thread->GetLength(), 2);
  EXPECT_EQ(Shown(formula), "");
  EXPECT_EQ(thread->GetTextModelRef(), UIDRef(db, story));

  const UID endMarker = OtherMarker(formula);
  ASSERT_NE(endMarker, kInvalidUID);
  EXPECT_EQ(db->GetClass(endMarker), kZelcorFormulaEndOwnedItemBoss);
  // The link has to lead both ways: code that holds either marker's UID must be able to reach the
  // other one.
  EXPECT_EQ(OtherMarker(endMarker), formula);

  EXPECT_TRUE(FormulaList()->ContainsFormula(formula));
  // The start marker carries the UID of the context it belongs to. For a formula in a cell that is
  // the table, and for one outside tables it is the document root, as the next test shows.
  InterfacePtr<IUIDData> context(db, formula, IID_IUIDDATA);
  EXPECT_EQ(context->GetItemUID(), table) << "a span in a cell belongs to the cell's table";
}

TEST_F(FormulaSpanTest, SpanOutsideTablesBelongsToTheDocumentRoot) {
  // The last index of the primary thread lies in the main text, outside the table's cells, so no
  // table can be found as the owner. The source has no leading equals sign and is evaluated all
  // the same.
  const UID formula = InsertFormula(Model()->GetPrimaryStoryThreadSpan() - 1, "1+1");
  ASSERT_NE(formula, kInvalidUID);
  InterfacePtr<IUIDData> context(db, formula, IID_IUIDDATA);
  EXPECT_EQ(context->GetItemUID(), kRootUID);
  EXPECT_EQ(Shown(formula), "2.00") << "the number-format defaults apply";
}

// A source that does not parse is not a failure of the insert command. The span must exist and be
// listed like another, so that the formula can still be found afterwards.
TEST_F(FormulaSpanTest, SourceThatDoesNotParseIsStillInsertedAndAdded) {
  ErrorCode code(99);
  const UID formula = InsertFormula(CellStart(A1), "=1+", &code);
  EXPECT_EQ(code, kSuccess);
  ASSERT_NE(formula, kInvalidUID);
  EXPECT_TRUE(FormulaList()->ContainsFormula(formula));
  // The shown text for a bad source is left open here; only the sum is fixed: two markers plus the
  // characters standing between them. CharCount is used because the UTF-8 length would count
  // bytes.
  EXPECT_EQ(Thread(formula)->GetLength(), 2 + static_cast<int32>(WideString(Shown(formula)).CharCount()));
}

// A refused insert must leave no trace: the command fails, its item list ends up empty, and
// neither the story's length nor the number of listed formulas changes.
TEST_F(FormulaSpanTest, InsertRefusesBadItemListsAndPositionsCreatingNothing) {
  struct Case {
    const char* name;
    int32 stories;  // items in the list
    TextIndex at;   // -1 means the story's length
  };
  const std::vector<Case> cases = {
      {"two stories", 2, 0}, {"no story", 0, 0}, {"negative index", 1, -5}, {"past the end", 1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32 length = Model()->TotalLength();
    const int32 listed = FormulaList()->GetFormulaCount();
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kZelcorInsertFormulaCmdBoss));
    UIDList items(db);
    for (int32 i = 0; i < c.stories; ++i) items.Append(story);
    command->SetItemList(items);
    // The case value -1 turns into length + 3, an index three beyond the length just measured. The
    // other values, 0 and -5, go in unchanged.
    InterfacePtr<IIntData>(command, IID_IINTDATA)->Set(c.at == -1 ? length + 3 : c.at);
    InterfacePtr<IWideStringData>(command, IID_IWIDESTRINGDATA)->Set(WideString("1"));
    EXPECT_EQ(CmdUtils::ProcessCommand(command), kFailure);
    // The list handed in may have held the story, so the command has to put an empty list in its
    // place. A caller that reads the new formula's UID from the list then finds nothing instead of
    // taking the story for it.
    ASSERT_NE(command->GetItemList(), nullptr);
    EXPECT_EQ(command->GetItemList()->Length(), 0);
    EXPECT_EQ(Model()->TotalLength(), length);
    EXPECT_EQ(FormulaList()->GetFormulaCount(), listed);
  }
}

TEST_F(FormulaSpanTest, TextThreadFollowsEditsAndReadsWholeCharacters) {
  Type(A1, "ab");
  // The insertion point is between "a" and "b", so the span has text on both sides. The result is
  // x, one character of four UTF-8 bytes, and y: 3 characters, which with the two markers makes a
  // length of 5.
  const UID formula = InsertFormula(CellStart(A1) + 1, "=\"x\xF0\x9F\x98\x80y\"");
  ASSERT_NE(formula, kInvalidUID);
  EXPECT_EQ(Shown(formula), "x\xF0\x9F\x98\x80y");
  EXPECT_EQ(Thread(formula)->GetLength(), 5) << "a character outside the BMP counts once";
  const TextIndex start = Thread(formula)->GetStart();
  // Three characters go in before the span, so both ends must move by 3. With a length of 5 the
  // end marker sits 4 after the start, which gives start + 3 + 4.
  ASSERT_EQ(Insert(CellStart(A1), "123"), kSuccess);
  EXPECT_EQ(Thread(formula)->GetStart(), start + 3);
  EXPECT_EQ(Thread(formula)->GetEnd(), start + 3 + 4);
}

TEST_F(FormulaSpanTest, LostEndMarkerGivesMinusOneButKeepsTheStart) {
  const UID formula = InsertFormula(CellStart(A1), "3.5");
  ASSERT_NE(formula, kInvalidUID);
  EXPECT_EQ(Shown(formula), "3.50");
  // "3.50" has 4 characters, and the two markers bring the length to 6.
  EXPECT_EQ(Thread(formula)->GetLength(), 6);
  const TextIndex start = Thread(formula)->GetStart();

  InterfacePtr<IZelcorFormulaOtherMarkerData> link(db, formula, IID_IZELCORFORMULAOTHERMARKERDATA);
  const UID endMarker = link->GetOtherMarkerUID();
  // Only the link is cut here; both markers are still in the story. The start is still known from
  // its own marker, but whatever needs the end gives its failure value: -1 for the end and the
  // length, and an empty text.
  link->SetOtherMarkerUID(kInvalidUID);
  EXPECT_EQ(Thread(formula)->GetStart(), start);
  EXPECT_EQ(Thread(formula)->GetEnd(), -1);
  EXPECT_EQ(Thread(formula)->GetLength(), -1);
  EXPECT_EQ(Shown(formula), "");

  // The link is restored first, so that the second half tests the loss of the end marker itself
  // and not the cleared link again. Both kinds of loss must give the same -1.
  link->SetOtherMarkerUID(endMarker);
  InterfacePtr<ICommand> deleteEnd(CmdUtils::CreateCommand(kDeleteUIDCmdBoss));
  deleteEnd->SetItemList(UIDList(UIDRef(db, endMarker)));
  ASSERT_EQ(CmdUtils::ProcessCommand(deleteEnd), kSuccess);
  EXPECT_EQ(Thread(formula)->GetEnd(), -1);
  EXPECT_EQ(Thread(formula)->GetLength(), -1);
}

TEST_F(FormulaSpanTest, UnboundStartMarkerAnswersFailureValues) {
  // The object is created on its own and never put into a story, so it has the interfaces of a
  // start marker but no place in a text. The thread must still be there and answer each question
  // with its failure value.
  const UID marker = NewObject(kZelcorFormulaOwnedItemBoss);
  auto thread = Thread(marker);
  ASSERT_TRUE(thread);
  EXPECT_EQ(thread->GetStart(), -1);
  EXPECT_EQ(thread->GetLength(), -1);
  EXPECT_EQ(thread->GetTextModelRef(), UIDRef::gNull);
  EXPECT_FALSE(InterfacePtr<ITextModel>(thread->QueryTextModel()));
  EXPECT_EQ(Utf8(thread->GetString()), "");
  EXPECT_EQ(OtherMarker(marker), kInvalidUID);
}

// The span read in one piece answers what the single questions answer, in every state of the markers.
TEST_F(FormulaSpanTest, SpanReadInOnePieceAgreesWithTheSingleAnswers) {
  struct Case {
    const char* name;
    // A function rather than a ready UID, so that each state is built just before it is read and a
    // failure inside it is reported under the case's name. The inserted formulas use different
    // cells, so no case disturbs the text of another.
    std::function<UID()> make;  // the start marker in the state to read
    bool bound;
    bool hasEnd;
  };
  const std::vector<Case> cases = {
      {"bound span", [&] { return InsertFormula(CellStart(A1), "1+2"); }, true, true},
      {"span moved by an edit before it",
       [&] {
         const UID formula = InsertFormula(CellStart(B1), "4");
         EXPECT_EQ(Insert(CellStart(B1), "xyz"), kSuccess);
         return formula;
       },
       true, true},
      {"link cleared",
       [&] {
         const UID formula = InsertFormula(CellStart(C1), "5");
         InterfacePtr<IZelcorFormulaOtherMarkerData> link(db, formula, IID_IZELCORFORMULAOTHERMARKERDATA);
         link->SetOtherMarkerUID(kInvalidUID);
         return formula;
       },
       true, false},
      {"end marker deleted",
       [&] {
         const UID formula = InsertFormula(CellStart(A2), "6");
         InterfacePtr<ICommand> deleteEnd(CmdUtils::CreateCommand(kDeleteUIDCmdBoss));
         deleteEnd->SetItemList(UIDList(UIDRef(db, OtherMarker(formula))));
         EXPECT_EQ(CmdUtils::ProcessCommand(deleteEnd), kSuccess);
         return formula;
       },
       true, false},
      {"unbound start marker", [&] { return NewObject(kZelcorFormulaOwnedItemBoss); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UID formula = c.make();
    ASSERT_NE(formula, kInvalidUID);
    auto thread = Thread(formula);
    ASSERT_TRUE(thread);
    // 7 differs from the failure value -1. For the unbound marker the outputs must equal GetStart
    // and GetEnd, both -1, so a QuerySpan that left them alone would be caught.
    TextIndex start = 7;
    TextIndex end = 7;
    InterfacePtr<ITextModel> model(thread->QuerySpan(&start, &end));
    InterfacePtr<ITextModel> single(thread->QueryTextModel());
    EXPECT_EQ(model.get(), single.get());
    EXPECT_EQ(static_cast<bool>(model), c.bound);
    EXPECT_EQ(start, thread->GetStart());
    EXPECT_EQ(end, thread->GetEnd());
    // A bound start marker gives a start of 0 or more even when the end is lost, so model and
    // start have to be judged apart from the end. A caller needing the whole span must test both
    // indexes.
    EXPECT_EQ(start >= 0, c.bound);
    EXPECT_EQ(end >= 0, c.hasEnd);
    if (c.hasEnd) {
      // The end is inclusive: a span of six characters ends at start + 5, and start + 5 + 1 -
      // start is 6 again.
      EXPECT_EQ(end + 1 - start, thread->GetLength());
    }
    TextIndex startOnly = 7;
    // QueryStart does not depend on the end marker: it must give the same model and start in the
    // cases where the end is -1.
    InterfacePtr<ITextModel> startModel(thread->QueryStart(&startOnly));
    EXPECT_EQ(startModel.get(), single.get());
    EXPECT_EQ(startOnly, start);
  }
}

TEST_F(FormulaSpanTest, StartIsAnsweredFromAHeldSpanUntilItIsLetGo) {
  const UID formula = InsertFormula(CellStart(B1), "7");
  ASSERT_NE(formula, kInvalidUID);
  auto thread = Thread(formula);
  const TextIndex start = thread->GetStart();
  InterfacePtr<ITextModel> model(thread->QueryTextModel());
  // The held indexes are deliberately not the markers' own. An answer of start + 5 can then come
  // only from the held span, while an answer of start would show that the marker was read.
  thread->HoldSpan(model, start + 5, start + 9);
  TextIndex held = -1;
  InterfacePtr<ITextModel> heldModel(thread->QueryStart(&held));
  EXPECT_EQ(heldModel.get(), model.get());
  EXPECT_EQ(held, start + 5) << "the held start, not the marker's";
  // From here on the marker is read again. A span held beyond its use would keep giving old
  // indexes after the text has moved.
  thread->ReleaseSpan();
  TextIndex read = -1;
  InterfacePtr<ITextModel> readModel(thread->QueryStart(&read));
  EXPECT_EQ(readModel.get(), model.get());
  EXPECT_EQ(read, start);
}

TEST_F(FormulaSpanTest, SettingTheSameLinkStillMarksTheDocument) {
  const UID formula = InsertFormula(CellStart(A1), "");
  InterfacePtr<IZelcorFormulaOtherMarkerData> link(db, formula, IID_IZELCORFORMULAOTHERMARKERDATA);
  // The insertion has already modified the document, so the flag is cleared to let the next call
  // alone decide it. The setter has no shortcut for an equal value: storing the same UID must set
  // the flag again.
  db->SetModified(kFalse);
  link->SetOtherMarkerUID(link->GetOtherMarkerUID());
  EXPECT_TRUE(db->IsModified());
}

TEST_F(FormulaSpanTest, MarkerLinkSurvivesSaveAndOpen) {
  const UID formula = InsertFormula(CellStart(B2), "=2*3");
  ASSERT_NE(formula, kInvalidUID);
  const UID endMarker = OtherMarker(formula);
  const std::string path = ::testing::TempDir() + "/zelcor_span_link.doc";
  std::string error;
  ASSERT_EQ(db->SaveAs(path, &error), kSuccess) << error;
  IDocument* reopened = DocumentUtils::OpenDocument(path, &error);
  ASSERT_NE(reopened, nullptr) << error;
  IDataBase* other = ::GetDataBase(reopened);
  // The old UIDs are looked up in the reopened database, so the test also relies on objects
  // keeping their UIDs in the saved file. The first document is still open, but it is a different
  // database and cannot supply these answers.
  InterfacePtr<IZelcorFormulaOtherMarkerData> startLink(other, formula, IID_IZELCORFORMULAOTHERMARKERDATA);
  InterfacePtr<IZelcorFormulaOtherMarkerData> endLink(other, endMarker, IID_IZELCORFORMULAOTHERMARKERDATA);
  ASSERT_TRUE(startLink && endLink);
  EXPECT_EQ(startLink->GetOtherMarkerUID(), endMarker);
  EXPECT_EQ(endLink->GetOtherMarkerUID(), formula);
  InterfacePtr<IZelcorFormulaTextThread> thread(other, formula, IID_IZELCORFORMULATEXTTHREAD);
  // The shown text is found through the reloaded link: without the end marker's UID the thread
  // would give an empty text instead of "6.00".
  EXPECT_EQ(Utf8(thread->GetString()), "6.00");
  DocumentUtils::CloseDocument(reopened);
}

TEST_F(FormulaSpanTest, RemovalCommandsNameExactlyTheirOwnMarker) {
  const UID formula = InsertFormula(CellStart(A1), "1");
  const UID endMarker = OtherMarker(formula);
  InterfacePtr<IOwnedItem> start(db, formula, IID_IOWNEDITEM);
  // The item only hands back a command and removes nothing yet. The start marker stands for the
  // whole formula and answers with the plug-in's own removal command, while the end marker answers
  // with the host's plain deletion of a UID.
  InterfacePtr<ICommand> removeStart(start->QueryRemoveFromDocumentCmd());
  ASSERT_TRUE(removeStart);
  EXPECT_EQ(::GetClass(removeStart), kZelcorRemoveFormulaCmdBoss);
  EXPECT_EQ(*removeStart->GetItemList(), UIDList(UIDRef(db, formula)));

  InterfacePtr<IOwnedItem> end(db, endMarker, IID_IOWNEDITEM);
  InterfacePtr<ICommand> removeEnd(end->QueryRemoveFromDocumentCmd());
  ASSERT_TRUE(removeEnd);
  EXPECT_EQ(::GetClass(removeEnd), kDeleteUIDCmdBoss);
  EXPECT_EQ(*removeEnd->GetItemList(), UIDList(UIDRef(db, endMarker)));
  // Deleting the end marker alone leaves the formula and the shown text.
  ASSERT_EQ(CmdUtils::ProcessCommand(removeEnd), kSuccess);
  EXPECT_TRUE(db->IsValidUID(formula));
  // Deleting the end marker's object does not remove its character from the text, so the cell
  // still reads marker, "1.00", marker.
  EXPECT_EQ(CellText(A1), std::string(kMarker) + "1.00" + kMarker);
}

TEST_F(FormulaSpanTest, AHeldSpanAnswersAsHeldUntilReleased) {
  const UID formula = InsertFormula(CellStart(A1), "1+1");
  ASSERT_NE(formula, kInvalidUID);
  auto thread = Thread(formula);
  const InterfacePtr<ITextModel> storyModel(Model());
  const TextIndex start = thread->GetStart();
  const TextIndex end = thread->GetEnd();
  ASSERT_GE(start, 0);
  struct Case {
    const char* name;
    TextIndex heldStart;
    TextIndex heldEnd;
    // Tells whether the thread takes the span it is handed. A span with -1 at either end is not
    // taken, and the answers then come from the markers as if nothing had been held.
    bool held;
  };
  // Held values other than the markers' own show where an answer comes from.
  const std::vector<Case> cases = {
      {"the span read", start, end, true},
      {"another span", start + 1, end + 3, true},
      {"a lost end marker", start, -1, false},
      {"a lost start marker", -1, end, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    thread->HoldSpan(storyModel, c.heldStart, c.heldEnd);
    // For "another span" the real span shows "2.00", so it has length 6 and runs from start to
    // start + 5. Held as start + 1 to start + 8, it must report a length of start + 8 + 1 - (start
    // + 1) = 8.
    const TextIndex expectedStart = c.held ? c.heldStart : start;
    const TextIndex expectedEnd = c.held ? c.heldEnd : end;
    EXPECT_EQ(thread->GetStart(), expectedStart);
    EXPECT_EQ(thread->GetEnd(), expectedEnd);
    EXPECT_EQ(thread->GetLength(), expectedEnd + 1 - expectedStart);
    // -2 is neither a real index nor the failure value -1, so an output that was not written shows
    // up.
    TextIndex spanStart = -2;
    TextIndex spanEnd = -2;
    InterfacePtr<ITextModel> model(thread->QuerySpan(&spanStart, &spanEnd));
    EXPECT_EQ(model.get(), storyModel.get());
    EXPECT_EQ(spanStart, expectedStart);
    EXPECT_EQ(spanEnd, expectedEnd);
    EXPECT_EQ(InterfacePtr<ITextModel>(thread->QueryTextModel()).get(), storyModel.get());
    EXPECT_EQ(thread->GetTextModelRef(), UIDRef(db, story));
    // Also called where the span was not taken; releasing then must leave the markers' answers as
    // they were.
    thread->ReleaseSpan();
    EXPECT_EQ(thread->GetStart(), start);
    EXPECT_EQ(thread->GetEnd(), end);
  }

  // Released, the answers follow an edit before the span again.
  ASSERT_EQ(Insert(CellStart(A1), "xy"), kSuccess);
  EXPECT_EQ(thread->GetStart(), start + 2);
  EXPECT_EQ(thread->GetEnd(), end + 2);
  EXPECT_EQ(Shown(formula), "2.00");

  // An evaluation holds the span only while it evaluates.
  ASSERT_EQ(Evaluate({formula}, true), kSuccess);
  // The earlier edit moved the span by 2 and this one adds 1, hence start + 3. Had the evaluation
  // kept its span held, the thread would still answer start + 2.
  ASSERT_EQ(Insert(CellStart(A1), "z"), kSuccess);
  EXPECT_EQ(thread->GetStart(), start + 3);
  EXPECT_EQ(thread->GetEnd(), end + 3);
}

// An evaluation takes a span told by the markers' maker only where the strand still binds both markers
// there; any other told span is looked up anew, so the result goes between the markers all the same.
TEST_F(FormulaSpanTest, EvaluationTakesAToldSpanOnlyWhereItsMarkersAre) {
  const UID formula = Convert(B1, "=1+2");
  const UID other = Convert(C1, "=5");
  ASSERT_NE(formula, kInvalidUID);
  ASSERT_NE(other, kInvalidUID);
  const std::string shown = CellText(B1);
  const std::string otherShown = CellText(C1);
  // rfind with position 0 can match only at the front, so this tests that the cell's text begins
  // with the start marker.
  ASSERT_EQ(shown.rfind(kMarker, 0), 0u);
  ASSERT_GT(shown.size(), 2 * std::string(kMarker).size()) << "the result stands between the markers";
  InterfacePtr<ITextModel> model(Model());
  InterfacePtr<IItemStrand> strand(
      static_cast<IItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IID_IITEMSTRAND)));
  ASSERT_TRUE(strand);
  const TextIndex start = Thread(formula)->GetStart();
  const TextIndex otherStart = Thread(other)->GetStart();
  struct Case {
    const char* name;
    // The three values that vary in a telling: the start marker's UID, the end marker's UID and
    // the index at which the start marker is said to stand.
    UID told;
    UID endMarker;
    TextIndex start;
  };
  // With a result of four characters the start marker is at start and the end marker at start + 5.
  // The first case is right about the start, but text follows at start + 1. The fourth tells start
  // + 4, where the end marker does come next but the start marker is not at the told index. The
  // last two name the other formula's markers.
  const Case cases[] = {
      {"the end marker is not next to the start", formula, OtherMarker(formula), start},
      {"the start moved on", formula, OtherMarker(formula), start + 1},
      {"the start moved back", formula, OtherMarker(formula), start - 1},
      {"the end marker follows, the start marker is elsewhere", formula, OtherMarker(formula),
       Thread(formula)->GetEnd() - 1},
      {"another end marker", formula, OtherMarker(other), start},
      {"another formula's span", other, OtherMarker(other), otherStart},
  };
  for (const Case& c : cases) {
    const ZelcorNewFormula told{UIDRef(db, c.told), c.endMarker, model,       strand,
                                kInvalidUID,        c.start,     kInvalidUID, kInvalidUID};
    {
      // The telling lasts as long as this object, so Evaluate has to run inside the block. The
      // checks come after the block, when nothing is told any more.
      const ZelcorNewFormula::Telling telling(told);
      EXPECT_EQ(Evaluate({formula}, true), kSuccess) << c.name;
    }
    // Writing to a wrongly told place would show up as changed text in B1 or in C1. An unchanged
    // start also shows that the result replaced the old one between the same markers.
    EXPECT_EQ(CellText(B1), shown) << c.name;
    EXPECT_EQ(CellText(C1), otherShown) << c.name;
    EXPECT_EQ(Thread(formula)->GetStart(), start) << c.name;
  }
}

}  // namespace
}  // namespace zelcortest
