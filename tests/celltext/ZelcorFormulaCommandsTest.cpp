// The road from cell text to a shown result: convert, insert, add, evaluate, delete and remove.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/layout/IDrawingStyle.h"
#include "host/layout/IWaxLine.h"
#include "host/layout/IWaxRun.h"
#include "host/object/ClassRegistry.h"
#include "host/tables/ITableCommands.h"
#include "host/text/IAttrReport.h"
#include "host/text/IComposeScanner.h"
#include "host/text/IItemStrand.h"
#include "host/text/IOwnedItem.h"
#include "host/text/IStyleGroupManager.h"
#include "host/text/IStyleInfo.h"
#include "host/text/ITextAttributes.h"
#include "host/text/TextAttrValues.h"
#include "src/celltext/ZelcorAddFormulaCmd.h"
#include "src/celltext/ZelcorNewFormula.h"
#include "tests/celltext/ZelcorCellTextFixture.h"

namespace zelcortest {
namespace {

// One marker character bounds a span at either end. It takes three bytes in these UTF-8 strings
// but one index in the story, so the tests reach the first result character at the start marker's
// index plus 1.
const std::string kMarker = "\xEF\xBB\xBF";
// Cell text read back from the model contains both markers, so comparing with Span also proves
// that they are still in place. Span("8.00") is marker, 8.00, marker; Span("") is two markers side
// by side.
std::string Span(const std::string& shown) { return kMarker + shown + kMarker; }

// Takes the fixture's set-up as it is. A number format is then in force, which is why plain
// numbers show two decimals here: 8 is shown as 8.00.
class FormulaCommandsTest : public CellTextFixture {};

// Follows one formula through conversion, undo and redo. After each step the same four places are
// compared: the cell's text, the UID, the formula list and the dependency list of the cell it
// reads. They have to change together, or one of them would point at a formula that is gone.
TEST_F(FormulaCommandsTest, ConvertingCellTextMakesAFormulaAndUndoRedoRestoreIt) {
  Type(B1, "4");
  const UID formula = Convert(A1, "=B1*2");
  ASSERT_NE(formula, kInvalidUID);
  EXPECT_EQ(CellText(A1), Span("8.00"));
  InterfacePtr<IZelcorFormula> carried(db, formula, IID_IZELCORFORMULA);
  // The stored source drops the equals sign that was typed. Code that hands a source straight to
  // SetString or InsertFormula therefore mostly passes it without one.
  EXPECT_EQ(Utf8(carried->GetString()), "B1*2");
  const UID endMarker = OtherMarker(formula);
  // The two markers name each other, so following the link twice must lead back to the start
  // marker.
  EXPECT_EQ(OtherMarker(endMarker), formula);
  EXPECT_EQ(db->GetClass(endMarker), kZelcorFormulaEndOwnedItemBoss);
  EXPECT_TRUE(FormulaList()->ContainsFormula(formula));
  EXPECT_TRUE(Dependents(B1)->HasDependency(formula));

  // A single undo has to take back the whole conversion: markers, result, list entry and
  // dependency. The typed text returns with its equals sign.
  ASSERT_EQ(CmdUtils::UndoCommand(db), kSuccess);
  EXPECT_EQ(CellText(A1), "=B1*2");
  EXPECT_FALSE(db->IsValidUID(formula));
  EXPECT_FALSE(FormulaList()->ContainsFormula(formula));
  EXPECT_FALSE(Dependents(B1)->HasDependency(formula));

  // The checks below reuse the UID obtained before the undo, so redo must bring the formula back
  // under that same UID and not make a fresh one.
  ASSERT_EQ(CmdUtils::RedoCommand(db), kSuccess);
  EXPECT_EQ(CellText(A1), Span("8.00"));
  EXPECT_TRUE(db->IsValidUID(formula));
  EXPECT_TRUE(FormulaList()->ContainsFormula(formula));
  EXPECT_TRUE(Dependents(B1)->HasDependency(formula));
}

TEST_F(FormulaCommandsTest, ConvertRefusesRangesOutsideTheStoryChangingNothing) {
  Type(A1, "=1+2");
  struct Case {
    const char* name;
    TextIndex start;
    TextIndex end;  // -1 means one past the story's length
  };
  // No end of 0 or more can stand for a position past the story, because the story's length is
  // known only at run time. The value -1 is therefore replaced inside the loop: with a total
  // length of 40 it becomes 41.
  const std::vector<Case> cases = {{"negative start", -3, 2}, {"end past the story", 0, -1}, {"both outside", -9, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WideString before = Model()->GetText(0, Model()->TotalLength());
    // The error code and the count start at values a refusal would not give, 99 and -1. The checks
    // for kFailure and 0 can then pass only if the call really wrote both outputs.
    ErrorCode code(99);
    int32 itemCount = -1;
    const TextIndex end = c.end == -1 ? Model()->TotalLength() + 1 : c.end;
    EXPECT_EQ(ConvertRange(c.start, end, &code, &itemCount), kInvalidUID);
    EXPECT_EQ(code, kFailure);
    EXPECT_EQ(itemCount, 0);
    EXPECT_TRUE(Model()->GetText(0, Model()->TotalLength()) == before);
    EXPECT_EQ(FormulaList()->GetFormulaCount(), 0);
  }
  // Inside the story but across two cells: the host refuses the deletion and everything is rolled back.
  Type(B1, "x");
  ErrorCode code(99);
  // The range covers A1 from its first character up to and including the first character of B1, so
  // it is valid as story indexes and is refused for crossing the cell border. Both cells are read
  // afterwards to show that no half of the deletion stayed.
  EXPECT_EQ(ConvertRange(CellStart(A1), CellStart(B1) + 1, &code), kInvalidUID);
  EXPECT_EQ(code, kFailure);
  EXPECT_EQ(CellText(A1), "=1+2");
  EXPECT_EQ(CellText(B1), "x");
}

TEST_F(FormulaCommandsTest, ConvertHandsCharactersOutsideTheBmpOnWhole) {
  // Such a character needs two code units in UTF-16. Handing the text on unit by unit, or cutting
  // it between the two, would break the character, so the result must come back as the same four
  // UTF-8 bytes.
  const UID formula = Convert(A1, "=\"\xF0\x9F\x98\x80\"");
  ASSERT_NE(formula, kInvalidUID);
  EXPECT_EQ(CellText(A1), Span("\xF0\x9F\x98\x80"));
}

TEST_F(FormulaCommandsTest, CellsThatReadEachOtherShowACycle) {
  const UID a1 = Convert(A1, "=B1");
  const UID b1 = Convert(B1, "=A1");
  ASSERT_NE(a1, kInvalidUID);
  ASSERT_NE(b1, kInvalidUID);
  // A1 was converted while B1 held no formula yet, so its first result could not know of the
  // cycle. The forced pass over both formulas runs once the cycle is closed and writes both spans
  // again.
  ASSERT_EQ(Evaluate({a1, b1}, true), kSuccess);
  EXPECT_EQ(CellText(A1), Span("?"));
  EXPECT_EQ(CellText(B1), Span("?"));
  InterfacePtr<IZelcorFormula> formula(db, a1, IID_IZELCORFORMULA);
  WideString text;
  PMString errorText;
  formula->EvaluateToString(&text, &errorText, nullptr, nullptr);
  // The path starts at the cell being evaluated and names it again at the end, so a reader can see
  // where the loop closes.
  EXPECT_EQ(errorText.GetUTF8String(), "Evaluation leads to a cycle: A1 -> B1 -> A1");
}

TEST_F(FormulaCommandsTest, FormulaReadingAFormulaCellReadsItsResult) {
  const UID a1 = Convert(A1, "=2*3");
  const UID b1 = Convert(B1, "=A1+1");
  ASSERT_NE(a1, kInvalidUID);
  ASSERT_NE(b1, kInvalidUID);
  // A1 holds marker, 6.00, marker in its text and 2*3 as its source. The sum 6 + 1 = 7 shows that
  // the reader takes the result, undisturbed by the markers around it.
  EXPECT_EQ(CellText(B1), Span("7.00"));
}

TEST_F(FormulaCommandsTest, ShowFormulasWritesTheSourceBehindAnEqualsSign) {
  const UID formula = Convert(A1, "=1+ 2*3");
  ASSERT_NE(formula, kInvalidUID);
  EXPECT_EQ(CellText(A1), Span("7.00"));
  SetShowFormulas(true);
  // No force is needed here: the source behind an equals sign differs from the shown 7.00, so the
  // evaluation finds something to replace. The same holds on the way back below.
  ASSERT_EQ(Evaluate({formula}), kSuccess);
  InterfacePtr<IZelcorFormula> carried(db, formula, IID_IZELCORFORMULA);
  // The expected text is built from the stored source and not from the typed one, so the test does
  // not depend on whether the blank after the plus sign is kept.
  EXPECT_EQ(CellText(A1), Span("=" + Utf8(carried->GetString())));
  SetShowFormulas(false);
  ASSERT_EQ(Evaluate({formula}), kSuccess);
  EXPECT_EQ(CellText(A1), Span("7.00"));
}

TEST_F(FormulaCommandsTest, UnchangedTextIsLeftAloneUnlessForced) {
  const UID formula = Convert(A1, "=5");
  ASSERT_NE(formula, kInvalidUID);
  // The watch starts after the conversion, so the changes made by converting are not counted.
  Watch watch(db, IID_IZELCORFORMULA);
  ASSERT_EQ(Evaluate({formula}), kSuccess);
  EXPECT_TRUE(watch.Changes().empty()) << "nothing replaced, nothing announced";
  ASSERT_EQ(Evaluate({formula}, true), kSuccess);
  // A forced pass writes even though 5.00 would replace 5.00, and the write is announced once
  // under the evaluate command's class.
  EXPECT_EQ(watch.Changes(), std::vector<ClassID>{kZelcorEvaluateFormulaCmdBoss});
  EXPECT_EQ(CellText(A1), Span("5.00"));
}

TEST_F(FormulaCommandsTest, TypographicQuotesInTheShownTextCountAsPlain) {
  const UID formula = Convert(A1, "=\"it's\"");
  ASSERT_NE(formula, kInvalidUID);
  ASSERT_EQ(CellText(A1), Span("it's"));
  InterfacePtr<ITextModelCmds> cmds(db, story, IID_ITEXTMODELCMDS);
  // Counting from the start marker: the marker is at +0, i at +1, t at +2 and the apostrophe at
  // +3.
  const TextIndex apostrophe = Thread(formula)->GetStart() + 3;
  InterfacePtr<ICommand> curl(cmds->ReplaceCmd(apostrophe, 1, boost::make_shared<WideString>("\xE2\x80\x99")));
  ASSERT_EQ(CmdUtils::ProcessCommand(curl), kSuccess);
  Watch watch(db, IID_IZELCORFORMULA);
  // The new result has a plain apostrophe and the span a curly one. An unforced evaluation treats
  // the two as equal, so the typographic form is kept and no change is announced. Comparing them
  // strictly would undo the replacement at the next evaluation.
  ASSERT_EQ(Evaluate({formula}), kSuccess);
  EXPECT_EQ(CellText(A1), Span("it\xE2\x80\x99s"));
  EXPECT_TRUE(watch.Changes().empty());
}

TEST_F(FormulaCommandsTest, EvaluationThatCannotRunKeepsTheShownText) {
  const UID formula = Convert(A1, "=5");
  ASSERT_NE(formula, kInvalidUID);
  // Showing the source first puts =5 into the span. That differs both from the formatted result
  // 5.00 and from the question mark of an error, so the final check can tell which of the three
  // happened.
  SetShowFormulas(true);
  ASSERT_EQ(Evaluate({formula}), kSuccess);
  ASSERT_EQ(CellText(A1), Span("=5"));
  // Without a format type in force the result cannot be formatted at all.
  InterfacePtr<ITextAttributes> defaults(document->GetDocWorkSpace(), IID_ITEXTATTRIBUTES);
  AttributeBossList formatType;
  // No value is set on this attribute. The list carries it to say which class of override is to be
  // cleared from the workspace defaults.
  InterfacePtr<IPMUnknown> value(CreateObject(kZelcorFormulaFormatTypeAttrBoss, IID_IZELCORFORMULAFORMATTYPE));
  formatType.ApplyAttribute(value);
  defaults->ClearOverrides(&formatType);
  SetShowFormulas(false);
  Watch watch(db, IID_IZELCORFORMULA);
  // The command reports success although its one item could not be evaluated. A caller cannot
  // learn from the return code whether a text was written; the unchanged span and the silent watch
  // show that here.
  EXPECT_EQ(Evaluate({formula}, true), kSuccess);
  EXPECT_EQ(CellText(A1), Span("=5")) << "not erased, not replaced by \"?\"";
  EXPECT_TRUE(watch.Changes().empty());
}

TEST_F(FormulaCommandsTest, ErrorResultsShowAQuestionMark) {
  // Division by zero is an evaluation that ran and gave an error, so the span is written with a
  // question mark. An evaluation that cannot be formatted writes nothing and keeps the old text.
  const UID formula = Convert(A1, "=1/0");
  ASSERT_NE(formula, kInvalidUID);
  EXPECT_EQ(CellText(A1), Span("?"));
}

TEST_F(FormulaCommandsTest, EvaluateChecksItsItemsAndStopsAtABrokenOne) {
  EXPECT_EQ(Evaluate({}), kFailure) << "an empty item list";
  const UID first = InsertFormula(CellStart(A1), "");
  const UID broken = InsertFormula(CellStart(B1), "");
  const UID third = InsertFormula(CellStart(C1), "");
  ASSERT_TRUE(first != kInvalidUID && broken != kInvalidUID && third != kInvalidUID);
  // Setting the source directly does not evaluate it, so the spans are still empty when the pass
  // begins. Whatever they show later was written by the Evaluate call below.
  InterfacePtr<IZelcorFormula>(db, first, IID_IZELCORFORMULA)->SetString(WideString("1"), nullptr, nullptr);
  InterfacePtr<IZelcorFormula>(db, third, IID_IZELCORFORMULA)->SetString(WideString("3"), nullptr, nullptr);
  // The second has lost its end marker: no range to write, so the pass ends there.
  InterfacePtr<IZelcorFormulaOtherMarkerData>(db, broken, IID_IZELCORFORMULAOTHERMARKERDATA)
      ->SetOtherMarkerUID(kInvalidUID);
  Watch watch(db, IID_IZELCORFORMULA);
  // The items are handled in the order given. The first is written as 1.00, the second has no
  // range and ends the pass, and the third stays empty although its source is valid. What was
  // written before the stop is kept, and the command still succeeds.
  EXPECT_EQ(Evaluate({first, broken, third}), kSuccess);
  EXPECT_EQ(CellText(A1), Span("1.00"));
  EXPECT_EQ(CellText(B1), kMarker + kMarker) << "never written with a negative length";
  EXPECT_EQ(CellText(C1), kMarker + kMarker);
  // The one successful write is enough for an announcement, and it is made once for the command,
  // not once for each item.
  EXPECT_EQ(watch.Changes(), std::vector<ClassID>{kZelcorEvaluateFormulaCmdBoss});
}

TEST_F(FormulaCommandsTest, EvaluateMarksTheStartMarkerAndTheResult) {
  const UID formula = Convert(A1, "=42");
  ASSERT_NE(formula, kInvalidUID);
  InterfacePtr<IComposeScanner> scanner(db, story, IID_ICOMPOSESCANNER);
  ASSERT_TRUE(scanner);
  const TextIndex start = Thread(formula)->GetStart();
  // The value -100 stands for a missing attribute, which keeps it apart from an attribute that is
  // present with some other value.
  auto markAt = [&](TextIndex at) -> int32 {
    InterfacePtr<IPMUnknown> mark(scanner->QueryAttributeAt(at, at + 1, kZelcorFormulaAttrBoss));
    InterfacePtr<ITextAttrInt16> value(mark, IID_ITEXTATTRINT16);
    return value ? value->Get() : -100;
  };
  EXPECT_EQ(markAt(start), 1);
  EXPECT_EQ(markAt(start + 1), 1);
  // GetEnd is the index of the end marker. With 42.00 and a start marker at s, the result fills
  // s+1 to s+5 and GetEnd is s+6, so the marked stretch runs from GetStart up to but not including
  // GetEnd.
  EXPECT_EQ(markAt(Thread(formula)->GetEnd() - 1), 1);
  EXPECT_NE(markAt(Thread(formula)->GetEnd()), 1) << "the end marker is not marked";
}

// One command writes several spans; each result is marked, however many items share the command.
TEST_F(FormulaCommandsTest, EvaluateOfSeveralFormulasMarksEveryResult) {
  struct Case {
    GridAddress cell;
    const char* source;
    std::string shown;
  };
  const std::vector<Case> cases = {{A1, "1", "1.00"}, {B1, "\"text\"", "text"}, {C1, "2*3", "6.00"}};
  std::vector<UID> formulas;
  for (const Case& c : cases) {
    // The formulas are inserted with an empty source and given their real one afterwards, so that
    // a single Evaluate call has all three results still to write.
    const UID formula = InsertFormula(CellStart(c.cell), "");
    ASSERT_NE(formula, kInvalidUID);
    InterfacePtr<IZelcorFormula>(db, formula, IID_IZELCORFORMULA)->SetString(WideString(c.source), nullptr, nullptr);
    formulas.push_back(formula);
  }
  ASSERT_EQ(Evaluate(formulas), kSuccess);
  InterfacePtr<IComposeScanner> scanner(db, story, IID_ICOMPOSESCANNER);
  ASSERT_TRUE(scanner);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].source);
    EXPECT_EQ(CellText(cases[i].cell), Span(cases[i].shown));
    // The spans share one story, so writing a result in an earlier cell moves the later ones.
    // Start and end must be read after the evaluation; indexes kept from before it would point at
    // the wrong characters.
    const TextIndex end = Thread(formulas[i])->GetEnd();
    for (TextIndex at = Thread(formulas[i])->GetStart(); at < end; ++at) {
      InterfacePtr<ITextAttrInt16> value(
          InterfacePtr<IPMUnknown>(scanner->QueryAttributeAt(at, at + 1, kZelcorFormulaAttrBoss)), IID_ITEXTATTRINT16);
      EXPECT_TRUE(value && value->Get() == 1) << "at " << at;
    }
  }
}

// Every evaluation marks its result with the value 1, whatever became of the marks written before it and
// of the class definitions since.
TEST_F(FormulaCommandsTest, EachEvaluationMarksWithAFreshValue) {
  InterfacePtr<IComposeScanner> scanner(db, story, IID_ICOMPOSESCANNER);
  ASSERT_TRUE(scanner);
  auto markOf = [&](TextIndex at) -> InterfacePtr<ITextAttrInt16> {
    return InterfacePtr<ITextAttrInt16>(
        InterfacePtr<IPMUnknown>(scanner->QueryAttributeAt(at, at + 1, kZelcorFormulaAttrBoss)), IID_ITEXTATTRINT16);
  };
  struct Case {
    const char* what;
    std::function<void(UID earlier)> between;
  };
  const Case cases[] = {
      {"an earlier mark changed in the text",
       [&](UID earlier) {
         // The queried attribute is the one the text itself uses: setting it to 7 here changes
         // what the next query finds, as the assertion below confirms. If evaluations shared one
         // attribute object, the later formula would then be marked with 7 as well.
         InterfacePtr<ITextAttrInt16> mark(markOf(Thread(earlier)->GetStart()));
         ASSERT_TRUE(mark);
         mark->Set(7);
         ASSERT_EQ(markOf(Thread(earlier)->GetStart())->Get(), 7);
       }},
      {"the class definitions changed", [](UID) { ClassRegistry::NextGeneration(); }},
  };
  // Each case has a row to itself, with the earlier formula in the first column and the later one
  // in the second, so nothing left by the first case lies in the cells of the second.
  const GridAddress cells[][2] = {{A1, B1}, {A2, B2}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(cases[i].what);
    const UID earlier = Convert(cells[i][0], "=1");
    ASSERT_NE(earlier, kInvalidUID);
    cases[i].between(earlier);
    const UID later = Convert(cells[i][1], "=2");
    ASSERT_NE(later, kInvalidUID);
    for (TextIndex at = Thread(later)->GetStart(); at < Thread(later)->GetEnd(); ++at) {
      InterfacePtr<ITextAttrInt16> mark(markOf(at));
      EXPECT_TRUE(mark && mark->Get() == 1) << "at " << at;
    }
  }
}

// The add command lists every new formula in reading order, whatever order the formulas are made in.
TEST_F(FormulaCommandsTest, NewFormulasAreListedInReadingOrder) {
  InterfacePtr<IZelcorFormulaList> list(db, kRootUID, IID_IZELCORFORMULALIST);
  ASSERT_TRUE(list);
  // Addresses count from zero with the row first, so (2, 2) is the third row and third column.
  const GridAddress C3(2, 2);
  std::map<std::string, UID> made;
  struct Step {
    const char* made;  // a cell, or "text" for the story's own text before the table
    std::vector<std::string> listed;
  };
  // The order of making is chosen to need different insertions: A2 goes to the end, A1 before
  // everything listed so far, the story text before the whole table, and C3 to the end again. B1
  // comes before A2 because a table is read row by row.
  const Step steps[] = {
      {"B1", {"B1"}},
      {"A2", {"B1", "A2"}},
      {"A1", {"A1", "B1", "A2"}},
      {"text", {"text", "A1", "B1", "A2"}},
      {"C3", {"text", "A1", "B1", "A2", "C3"}},
  };
  const std::map<std::string, GridAddress> cells = {{"A1", A1}, {"B1", B1}, {"A2", A2}, {"C3", C3}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.made);
    const std::string name = step.made;
    // The text formula has no cell, and looking up its name in the map of cells would throw, so it
    // is inserted at index 0 instead.
    made[name] = name == "text" ? InsertFormula(0, "=1") : Convert(cells.at(name), "=1");
    ASSERT_NE(made[name], kInvalidUID);
    std::vector<UID> expected;
    // A step may list only names made in that step or earlier. The map's index operator would
    // otherwise quietly add a default UID, and the comparison would fail for a confusing reason.
    for (const std::string& listed : step.listed) expected.push_back(made[listed]);
    EXPECT_EQ(std::vector<UID>(list->GetFormulaList().GetUIDs()), expected);
  }
}

TEST_F(FormulaCommandsTest, ResultStylesGoToTheResultTextAndItsCell) {
  InterfacePtr<IStyleGroupManager> styles(document->GetDocWorkSpace(), IID_ISTYLEGROUPMANAGER);
  const UID charStyle = styles->CreateStyle(IStyleInfo::kCharacter, PMString("Result"));
  const UID cellStyle = styles->CreateStyle(IStyleInfo::kCell, PMString("Result cell"));
  ASSERT_TRUE(charStyle != kInvalidUID && cellStyle != kInvalidUID);
  // The number format in force names both styles for positive results.
  InterfacePtr<ITextAttributes> defaults(document->GetDocWorkSpace(), IID_ITEXTATTRIBUTES);
  AttributeBossList chosen;
  // The styles are set as workspace defaults before the formula is made, so the conversion of =5,
  // a positive result, already picks them up.
  for (auto [attrClass, style] : {std::pair<ClassID, UID>{kZelcorFormulaPositiveCharStyleAttrBoss, charStyle},
                                  std::pair<ClassID, UID>{kZelcorFormulaPositiveCellStyleAttrBoss, cellStyle}}) {
    InterfacePtr<ITextAttrUID> value(static_cast<ITextAttrUID*>(CreateObject(attrClass, IID_ITEXTATTRUID)));
    value->Set(style);
    chosen.ApplyAttribute(value);
  }
  defaults->ApplyAttributes(&chosen);

  const UID inCell = Convert(A1, "=5");
  ASSERT_NE(inCell, kInvalidUID);
  InterfacePtr<IComposeScanner> scanner(db, story, IID_ICOMPOSESCANNER);
  auto styleAt = [&](TextIndex at) -> UID {
    InterfacePtr<IPMUnknown> attribute(scanner->QueryAttributeAt(at, at + 1, kCharStyleAttrBoss));
    InterfacePtr<ITextAttrUID> value(attribute, IID_ITEXTATTRUID);
    return value ? value->Get() : kInvalidUID;
  };
  // One index past the start marker is the first character of the result. The character style
  // begins there, unlike the formula mark, which also covers the start marker.
  EXPECT_EQ(styleAt(Thread(inCell)->GetStart() + 1), charStyle);
  EXPECT_NE(styleAt(Thread(inCell)->GetStart()), charStyle) << "the marker keeps its style";
  InterfacePtr<ITableCommands> cells(db, table, IID_ITABLECOMMANDS);
  // The cell style does not live in the text. It is looked up among the overrides of the table
  // cell.
  boost::shared_ptr<AttributeBossList> overrides = cells->GetCellOverrides(A1);
  ASSERT_TRUE(overrides);
  InterfacePtr<ITextAttrUID> appliedCellStyle(
      static_cast<ITextAttrUID*>(overrides->QueryByClassID(kCellStyleAttrBoss, IID_ITEXTATTRUID)));
  ASSERT_TRUE(appliedCellStyle);
  EXPECT_EQ(appliedCellStyle->Get(), cellStyle);

  // Outside tables the cell style has no cell; the rest is written all the same.
  const UID outside = InsertFormula(Model()->GetPrimaryStoryThreadSpan() - 1, "6");
  ASSERT_NE(outside, kInvalidUID);
  EXPECT_EQ(Shown(outside), "6.00");
  EXPECT_EQ(styleAt(Thread(outside)->GetStart() + 1), charStyle);
}

TEST_F(FormulaCommandsTest, DeletingAFormulaRemovesItsSpanAndRegistrationsAndTheRestSurvivesSaving) {
  Type(C1, "2");
  // Both formulas read C1, so its dependency list holds two entries. With C1 at 2 they show 3.00
  // and 4.00, and deleting one must not disturb the entry or the result of the other.
  const UID kept = Convert(A1, "=C1+1");
  const UID deleted = Convert(B1, "=C1*2");
  ASSERT_NE(kept, kInvalidUID);
  ASSERT_NE(deleted, kInvalidUID);
  // The end marker's UID has to be read now, since the link to it goes away with the deleted
  // formula.
  const UID deletedEnd = OtherMarker(deleted);
  ASSERT_EQ(CellText(B1), Span("4.00"));

  ASSERT_EQ(RunOnFormulas(kZelcorDeleteFormulaCmdBoss, {deleted}), kSuccess);
  EXPECT_EQ(CellText(B1), "");
  EXPECT_FALSE(db->IsValidUID(deleted));
  EXPECT_FALSE(db->IsValidUID(deletedEnd));
  EXPECT_FALSE(FormulaList()->ContainsFormula(deleted));
  EXPECT_FALSE(Dependents(C1)->HasDependency(deleted));
  EXPECT_TRUE(Dependents(C1)->HasDependency(kept));

  const std::string path = ::testing::TempDir() + "/zelcor_delete_formula.doc";
  std::string error;
  ASSERT_EQ(db->SaveAs(path, &error), kSuccess) << error;
  IDocument* reopened = DocumentUtils::OpenDocument(path, &error);
  ASSERT_NE(reopened, nullptr) << error;
  // From here on the reopened document has its own database. The list, the dependencies and the
  // formula must be fetched from it, because lookups in the first database would prove nothing
  // about what was saved.
  IDataBase* other = ::GetDataBase(reopened);
  EXPECT_TRUE(FormulaList(other)->ContainsFormula(kept));
  EXPECT_EQ(FormulaList(other)->GetFormulaCount(), 1);
  InterfacePtr<IZelcorDependencyList> reads(Dependents(C1, other));
  ASSERT_TRUE(reads);
  EXPECT_TRUE(reads->HasDependency(kept));
  EXPECT_FALSE(reads->HasDependency(deleted));
  InterfacePtr<IZelcorFormula> formula(other, kept, IID_IZELCORFORMULA);
  ASSERT_TRUE(formula);
  EXPECT_EQ(Utf8(formula->GetString()), "C1+1");
  InterfacePtr<IZelcorFormulaTextThread> thread(other, kept, IID_IZELCORFORMULATEXTTHREAD);
  // The thread's string is the shown result without its markers, so 3.00 is compared directly and
  // not through Span.
  EXPECT_EQ(Utf8(thread->GetString()), "3.00");
  DocumentUtils::CloseDocument(reopened);
}

TEST_F(FormulaCommandsTest, UndoingADeletionBringsTheFormulaBack) {
  Type(C1, "2");
  const UID formula = Convert(A1, "=C1*3");
  ASSERT_NE(formula, kInvalidUID);
  ASSERT_EQ(RunOnFormulas(kZelcorDeleteFormulaCmdBoss, {formula}), kSuccess);
  ASSERT_FALSE(db->IsValidUID(formula));
  ASSERT_EQ(CmdUtils::UndoCommand(db), kSuccess);
  EXPECT_EQ(CellText(A1), Span("6.00"));
  EXPECT_TRUE(FormulaList()->ContainsFormula(formula));
  EXPECT_TRUE(Dependents(C1)->HasDependency(formula));
  // Following the link from start to end and back shows that the deleted pair was restored as a
  // pair, not just the start marker.
  EXPECT_EQ(OtherMarker(OtherMarker(formula)), formula);
}

TEST_F(FormulaCommandsTest, DeleteRemovesWholeSpansOfTwoFormulasInOneCell) {
  const UID first = InsertFormula(CellStart(A1), "42");
  // GetEnd is the first formula's end marker, so the second goes one index further. With 42.00 and
  // a start at s, the end marker is at s+6 and the second formula starts at s+7; inserting at s+6
  // would put it inside the first span.
  const UID second = InsertFormula(Thread(first)->GetEnd() + 1, "7");
  ASSERT_EQ(CellText(A1), Span("42.00") + Span("7.00"));
  // Deleting one span shifts the other within the same cell, so the command must not rely on
  // indexes taken before its first deletion. The empty cell shows that neither a marker nor a
  // digit was left over.
  EXPECT_EQ(RunOnFormulas(kZelcorDeleteFormulaCmdBoss, {first, second}), kSuccess);
  EXPECT_EQ(CellText(A1), "");
  EXPECT_EQ(FormulaList()->GetFormulaCount(), 0);
  EXPECT_EQ(RunOnFormulas(kZelcorDeleteFormulaCmdBoss, {}), kFailure);
}

TEST_F(FormulaCommandsTest, RemoveTakesTheFormulaOutOfTheModelButLeavesTheText) {
  Type(C1, "1");
  const UID formula = Convert(A1, "=C1");
  ASSERT_NE(formula, kInvalidUID);
  Watch watch(db, IID_IZELCORFORMULALIST);
  ASSERT_EQ(RunOnFormulas(kZelcorRemoveFormulaCmdBoss, {formula}), kSuccess);
  EXPECT_EQ(watch.Changes(), std::vector<ClassID>{kZelcorRemoveFormulaCmdBoss});
  EXPECT_FALSE(db->IsValidUID(formula));
  EXPECT_FALSE(FormulaList()->ContainsFormula(formula));
  EXPECT_FALSE(Dependents(C1)->HasDependency(formula));
  // The marker characters stay in the text together with 1.00, although the UID they belonged to
  // is no longer valid. Deleting, by contrast, empties the span.
  EXPECT_EQ(CellText(A1), Span("1.00"));
  EXPECT_EQ(RunOnFormulas(kZelcorRemoveFormulaCmdBoss, {}), kFailure);
}

TEST_F(FormulaCommandsTest, AddRecordsContextAndAnnouncesOnlyASingleItem) {
  const UID formula = InsertFormula(CellStart(A1), "");
  ASSERT_NE(formula, kInvalidUID);
  Watch watch(db, IID_IZELCORFORMULALIST);
  // An empty item list is accepted here, while the evaluate, delete and remove commands answer it
  // with kFailure.
  EXPECT_EQ(RunOnFormulas(kZelcorAddFormulaCmdBoss, {}), kSuccess) << "an empty list is no failure";
  EXPECT_TRUE(watch.Changes().empty());
  EXPECT_EQ(RunOnFormulas(kZelcorAddFormulaCmdBoss, {formula}), kSuccess);
  EXPECT_EQ(watch.Changes(), std::vector<ClassID>{kZelcorAddFormulaCmdBoss});
  // Insertion had already listed the formula, so this was its second adding. The list must not
  // hold it twice.
  EXPECT_EQ(FormulaList()->GetFormulaCount(), 1) << "listed once";
}

// Results of falling and rising length, written one after another, each show whole and alone; a text
// that an observer kept from a write stays the text of that write.
TEST_F(FormulaCommandsTest, EachWrittenResultKeepsItsOwnText) {
  // The texts are 12, 4 and 5 characters long. If a text buffer were reused without cutting it to
  // length, the tail of 123456789.00 would show up behind 1.00.
  const std::vector<std::pair<const char*, std::string>> results = {
      {"123456789", "123456789.00"}, {"1", "1.00"}, {"22", "22.00"}};
  const struct {
    const char* name;
    int32 row;
    bool watched;
  } cases[] = {{"nobody keeps the texts", 0, false}, {"an observer keeps each text", 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The watch exists only in the second case and must live through the whole loop of insertions,
    // hence a pointer declared outside that loop.
    std::unique_ptr<Watch> watch(c.watched ? new Watch(db, IID_ITEXTMODEL) : nullptr);
    for (size_t i = 0; i < results.size(); ++i) {
      const GridAddress cell(c.row, static_cast<int32>(i));
      ASSERT_NE(InsertFormula(CellStart(cell), results[i].first), kInvalidUID);
      EXPECT_EQ(CellText(cell), Span(results[i].second));
    }
    if (!c.watched) continue;
    std::vector<std::string> kept;
    for (const WatchedChange& change : WatchedChanges()) {
      // The watch also sees the writes that insert markers. Texts containing a marker are dropped,
      // which leaves the results. They are read after the last write, so if the writes shared one
      // buffer, the earlier entries would show a later result.
      if (change.text && Utf8(*change.text).find(kMarker) == std::string::npos) kept.push_back(Utf8(*change.text));
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"123456789.00", "1.00", "22.00"}));
  }
}

TEST_F(FormulaCommandsTest, FormulasRecordTheContextOfTheirPlace) {
  const struct {
    const char* name;
    bool inCell;
  } cases[] = {{"cell text", true}, {"story text", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TextIndex at = c.inCell ? CellStart(B2) : 2;  // in "Intro text", after the table
    InterfacePtr<ITextStoryThread> thread(Model()->QueryStoryThread(at));
    // Makes sure that the index really lies where the case says, in a cell or outside one.
    // Otherwise the expected context below would be compared for the wrong kind of place.
    ASSERT_EQ(InterfacePtr<ICellContent>(thread, IID_ICELLCONTENT) != nullptr, c.inCell);
    // A formula in a cell records its table as context, and one in plain story text records the
    // database's root.
    const UID expected = c.inCell ? table : db->GetRootUID();
    const auto contextOf = [this](UID formula) {
      return InterfacePtr<IUIDData>(db, formula, IID_IUIDDATA)->GetRef().GetUID();
    };

    const UID formula = InsertFormula(at, "1+1");
    ASSERT_NE(formula, kInvalidUID);
    EXPECT_EQ(contextOf(formula), expected);
    ASSERT_EQ(CmdUtils::UndoCommand(db), kSuccess);
    ASSERT_EQ(CmdUtils::RedoCommand(db), kSuccess);
    EXPECT_EQ(contextOf(formula), expected) << "after redo";

    // A context that no longer fits the place is put right by the add command.
    InterfacePtr<IUIDData>(db, formula, IID_IUIDDATA)->Set(db, c.inCell ? db->GetRootUID() : table);
    ASSERT_EQ(RunOnFormulas(kZelcorAddFormulaCmdBoss, {formula}), kSuccess);
    EXPECT_EQ(contextOf(formula), expected) << "added again";
  }
}

// The place told by the insert command is taken only for its own formula, in its own database, while the
// strand still binds the formula's start marker at the told index; otherwise the add command reads it.
TEST_F(FormulaCommandsTest, AddTakesAToldPlaceOnlyWhileTheStrandBindsTheFormulaThere) {
  const UID formula = InsertFormula(CellStart(B2), "1+1");
  ASSERT_NE(formula, kInvalidUID);
  InterfacePtr<IItemStrand> strand(
      static_cast<IItemStrand*>(Model()->QueryStrand(kOwnedItemStrandBoss, IID_IITEMSTRAND)));
  ASSERT_TRUE(strand);
  const TextIndex start = strand->GetIndexOf(formula);
  ASSERT_GE(start, 0);
  const UID root = db->GetRootUID();
  // The told context is accepted only if formula, database and index all fit. Each of the first
  // three cases breaks exactly one of them, so the add command falls back to the formula's own
  // place and records the table. Only in the last case does the told root get through.
  const struct {
    const char* name;
    UID toldFormula;
    bool toldDataBase;
    TextIndex toldStart;
    UID expected;  // the context recorded
  } cases[] = {
      {"another formula", OtherMarker(formula), true, start, table},
      {"another database", formula, false, start, table},
      {"an index without the marker", formula, true, start + 1, table},
      {"the marker's own place", formula, true, start, root},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The told context is the root, which a cell formula's own place does not give.
    const ZelcorNewFormula told{UIDRef(c.toldDataBase ? db : nullptr, c.toldFormula),
                                kInvalidUID,
                                nullptr,
                                strand.get(),
                                story,
                                c.toldStart,
                                root,
                                kInvalidUID};
    // Declared outside the block so that the result is still there when the telling has ended.
    ErrorCode added = kFailure;
    {
      // The told place is in force for as long as this object lives. The block ends it before the
      // second add below, which must work out the place by itself; told has to outlive it.
      const ZelcorNewFormula::Telling telling(told);
      added = RunOnFormulas(kZelcorAddFormulaCmdBoss, {formula});
    }
    ASSERT_EQ(added, kSuccess);
    EXPECT_EQ(InterfacePtr<IUIDData>(db, formula, IID_IUIDDATA)->GetRef().GetUID(), c.expected);
    EXPECT_TRUE(FormulaList()->ContainsFormula(formula));
    // Put right for the next case.
    ASSERT_EQ(RunOnFormulas(kZelcorAddFormulaCmdBoss, {formula}), kSuccess);
  }
}

// The run of the story's composition that holds the index.
InterfacePtr<IWaxRun> RunAt(IDataBase* db, UID story, TextIndex at) {
  InterfacePtr<IWaxStrand> wax(db, story, IID_IWAXSTRAND);
  // Without a wax strand the line is null too. The loop condition then ends the search at once and
  // the function returns an empty pointer.
  InterfacePtr<IWaxLine> line(wax ? wax->QueryLineAt(at) : nullptr);
  for (int32 r = 0; line && r < line->GetRunCount(); ++r) {
    InterfacePtr<IWaxRun> run(line->QueryRun(r));
    // The range is half open: a run starting at 10 with 4 characters holds the indexes 10 to 13,
    // and 14 belongs to the next run.
    if (run->GetTextIndex() <= at && at < run->GetTextIndex() + run->GetCharCount()) return run;
  }
  return InterfacePtr<IWaxRun>();
}

// Each comparison counts as 0 or 1, so the sum tells a single marker adornment from a doubled one,
// which HasAdornment alone could not.
int32 MarkerAdornments(IWaxRun* run) {
  int32 count = 0;
  for (int32 n = 0; n < run->GetAdornmentCount(); ++n)
    count += run->GetNthAdornmentClass(n) == kZelcorFormulaMarkerAdornmentBoss;
  return count;
}

TEST_F(FormulaCommandsTest, RebuiltAddsOneAdornmentAndQueuesAnEvaluationEachTime) {
  const UID formula = InsertFormula(CellStart(A1), "");
  ASSERT_NE(formula, kInvalidUID);
  ASSERT_GT(Recompose(), 0);
  EXPECT_EQ(CmdUtils::GetScheduledCmdCount(), 1) << "a composed start marker queues its evaluation";
  InterfacePtr<IWaxRun> run(RunAt(db, story, Thread(formula)->GetStart()));
  ASSERT_TRUE(run);
  EXPECT_EQ(MarkerAdornments(run), 1);
  Text::DrawPriority priority = 0;
  EXPECT_TRUE(run->HasAdornment(kZelcorFormulaMarkerAdornmentBoss, nullptr, &priority));
  // The priority is scaled by 65536, and the added 0.5 makes a cast to a whole number round to the
  // nearest one: 16384.52 * 65536 is 1073775902.72, which becomes 1073775903.
  EXPECT_EQ(priority, static_cast<Text::DrawPriority>(16384.52 * 65536 + 0.5));

  InterfacePtr<IOwnedItem> start(db, formula, IID_IOWNEDITEM);
  // Calls the start marker's rebuild by hand on a run that already has the adornment. The
  // adornment must be recognised and not added again, while a further evaluation is queued, taking
  // the count from 1 to 2.
  start->Rebuilt(Model(), nullptr, nullptr, run, run->GetTextIndex(), run->GetCharCount());
  EXPECT_EQ(MarkerAdornments(run), 1) << "no second adornment";
  EXPECT_EQ(CmdUtils::GetScheduledCmdCount(), 2) << "yet another evaluation";

  InterfacePtr<IOwnedItem> end(db, OtherMarker(formula), IID_IOWNEDITEM);
  // The same run is passed to the end marker, so the unchanged counts come from the kind of marker
  // and not from a different run.
  end->Rebuilt(Model(), nullptr, nullptr, run, run->GetTextIndex(), run->GetCharCount());
  EXPECT_EQ(MarkerAdornments(run), 1);
  EXPECT_EQ(CmdUtils::GetScheduledCmdCount(), 2) << "the end marker queues nothing";
}

TEST_F(FormulaCommandsTest, ChangingResultsComeToRestAfterTheirOwnRebuild) {
  // RAND gives a new result at each evaluation, and each write makes its line be composed again.
  // If that rebuild queued another evaluation, the two would keep each other going for ever.
  const UID formula = Convert(A1, "=RAND()");
  ASSERT_NE(formula, kInvalidUID);
  // The cap counter may already have counted hits from before, so the test compares it with this
  // starting value and not with zero.
  const int32 capHits = CmdUtils::GetIdleCapHitCount();
  // As the host would between commands: compose, then run what composition queued.
  for (int32 round = 0; round < 5; ++round) {
    Recompose();
    ASSERT_TRUE(CmdUtils::ProcessScheduledCmds());
  }
  EXPECT_EQ(CmdUtils::GetScheduledCmdCount(), 0);
  EXPECT_EQ(CmdUtils::GetIdleCapHitCount(), capHits);

  // An edit of the line is answered by one evaluation, whose own rebuild queues none.
  const std::string before = Shown(formula);
  // The character goes in front of the start marker, on the same line. The formula itself is not
  // touched, yet composing its line again queues one evaluation.
  ASSERT_EQ(Insert(CellStart(A1), "x"), kSuccess);
  Recompose();
  EXPECT_EQ(CmdUtils::GetScheduledCmdCount(), 1);
  ASSERT_TRUE(CmdUtils::ProcessScheduledCmds());
  EXPECT_NE(Shown(formula), before);
  Recompose();
  EXPECT_EQ(CmdUtils::GetScheduledCmdCount(), 0);
}

// The formula-marking attribute's report, given a value.
class FormulaAttrReportTest : public ::testing::Test {
 protected:
  // Returns the text adornment that the attribute adds to a fresh drawing style, or kInvalidClass
  // if it adds none. Adornments are matched by the attribute that registered them, so one from
  // another source would not be mistaken for it.
  ClassID AdornmentFor(int16 value) {
    InterfacePtr<IAttrReport> report(static_cast<IAttrReport*>(CreateObject(kZelcorFormulaAttrBoss, IID_IATTRREPORT)));
    // The report and its value are two interfaces of the same object, so a value set through this
    // one is what TellComposition sees.
    InterfacePtr<ITextAttrInt16>(report, IID_ITEXTATTRINT16)->Set(value);
    InterfacePtr<IDrawingStyle> style(static_cast<IDrawingStyle*>(CreateObject(kDrawingStyleBoss, IID_IDRAWINGSTYLE)));
    report->TellComposition(nullptr, style);
    for (int32 n = 0; n < style->GetTextAdornmentCount(); ++n)
      if (style->GetNthTextAdornmentAttribute(n) == kZelcorFormulaAttrBoss) return style->GetNthTextAdornment(n);
    return kInvalidClass;
  }
};

TEST_F(FormulaAttrReportTest, MarkedTextGetsTheFormulaTextAdornment) {
  EXPECT_EQ(AdornmentFor(1), kZelcorFormulaTextAdornmentBoss);
  EXPECT_EQ(AdornmentFor(7), kZelcorFormulaTextAdornmentBoss);
  EXPECT_EQ(AdornmentFor(0), kInvalidClass);
  // Read as an unsigned 16-bit number, -1 would be 65535 and would count as marked. Values above
  // zero get the adornment; zero and negative ones do not.
  EXPECT_EQ(AdornmentFor(-1), kInvalidClass) << "compared as a signed value";
}

TEST_F(FormulaAttrReportTest, AnswersAndDescriptionAreFixed) {
  InterfacePtr<IAttrReport> report(static_cast<IAttrReport*>(CreateObject(kZelcorFormulaAttrBoss, IID_IATTRREPORT)));
  ASSERT_TRUE(report);
  EXPECT_FALSE(report->IsParagraphAttribute());
  EXPECT_TRUE(report->LastsThroughStyleChange());
  EXPECT_FALSE(report->AutomaticContinuation());
  EXPECT_FALSE(report->CanBeInStyle());
  EXPECT_EQ(report->RequiresRecomposition(), 2);
  PMString described("Marks: ");
  // The description is appended, so the text already in the string must stay in front of it.
  report->AppendDescription(&described, nullptr, nullptr);
  PMString key("zq14f6kZelcorFormulaAttributeDescriptionKey");
  key.Translate();
  EXPECT_EQ(described.GetUTF8String(), "Marks: " + key.GetUTF8String());
  // Without this check the comparison above could pass with no translation at all, since both
  // sides would then contain the bare key.
  EXPECT_NE(key.GetUTF8String(), "zq14f6kZelcorFormulaAttributeDescriptionKey");
  report->AppendDescription(nullptr, nullptr, nullptr);  // logged, no crash
}

}  // namespace
}  // namespace zelcortest
