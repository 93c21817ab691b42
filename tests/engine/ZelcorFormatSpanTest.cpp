/*
 * Checks that the number-format attributes lying over a formula's text decide how its result is
 * shown, from the currency sign and separators to the styles given to negative results. The
 * fixture first fills the document workspace with default attributes, so a formula has a format
 * before a test applies one. Tests then insert formulas, override attributes cell by cell through
 * Format, and read the outcome through Shown or Display. The last test takes the workspace
 * defaults away again and expects the evaluation to fail.
 */
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <memory>
#include <string>
#include <vector>

#include "host/text/AttributeBossList.h"
#include "host/text/ITextAttributes.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/TextAttrValues.h"
#include "src/celltext/IZelcorFormulaFormatType.h"
#include "tests/celltext/ZelcorCellTextFixture.h"

namespace {

// Formulas in the cells of table T, formatted by the number-format attributes over their spans, in a
// document whose workspace holds the built-in attributes as every opened document's does.
class ZelcorFormatSpanTest : public zelcortest::CellTextFixture {
 protected:
  void SetUp() override {
    CellTextFixture::SetUp();
    InterfacePtr<ICommand> defaults(CmdUtils::CreateCommand(kZelcorSetupDefaultAttributesCmdBoss));
    // The command works on the workspace, not on a story, so the defaults land where the last test
    // later looks them up to clear them.
    defaults->SetItemList(UIDList(document->GetDocWorkSpace()));
    ASSERT_EQ(CmdUtils::ProcessCommand(defaults), kSuccess);
  }

  // Puts the attributes on the whole text of the cell, span included.
  void Format(GridAddress cell, const std::vector<InterfacePtr<IPMUnknown>>& attributes) {
    InterfacePtr<ITextStoryThread> thread(Cell(table, cell), IID_ITEXTSTORYTHREAD);
    auto list = boost::make_shared<AttributeBossList>();
    for (const auto& attribute : attributes) list->ApplyAttribute(attribute.get());
    InterfacePtr<ITextModelCmds> cmds(db, story, IID_ITEXTMODELCMDS);
    // ApplyCmd takes a start and a length, hence the subtraction of the thread's start from its
    // end.
    InterfacePtr<ICommand> apply(cmds->ApplyCmd(thread->GetTextStart(), thread->GetTextEnd() - thread->GetTextStart(),
                                                list, kParaAttrStrandBoss));
    ASSERT_EQ(CmdUtils::ProcessCommand(apply), kSuccess);
  }

  static InterfacePtr<IPMUnknown> FormatType(IZelcorFormulaFormatType::FormatType type) {
    InterfacePtr<IZelcorFormulaFormatType> value(static_cast<IZelcorFormulaFormatType*>(
        CreateObject(kZelcorFormulaFormatTypeAttrBoss, IID_IZELCORFORMULAFORMATTYPE)));
    value->SetFormatType(type);
    // Handed out as IPMUnknown so that attributes with different value interfaces fit into the one
    // vector that Format takes.
    return InterfacePtr<IPMUnknown>(value, IID_IZELCORFORMULAFORMATTYPE);
  }
  // Value must be the interface that valueInterface names, because the static_cast does not check
  // it; v is whatever that interface's Set accepts.
  template <class Value, class T>
  static InterfacePtr<IPMUnknown> Make(ClassID attrClass, PMIID valueInterface, const T& v) {
    InterfacePtr<Value> value(static_cast<Value*>(CreateObject(attrClass, valueInterface)));
    value->Set(v);
    return InterfacePtr<IPMUnknown>(value, valueInterface);
  }

  // Gives the error code and the styles besides the text. The text is written after a failure too,
  // so the caller then sees whatever the evaluation left in it.
  ErrorCode Display(UID formula, std::string* text, UID* charStyle = nullptr, UID* cellStyle = nullptr) {
    InterfacePtr<IZelcorFormula> f(db, formula, IID_IZELCORFORMULA);
    WideString shown;
    const ErrorCode result = f->EvaluateToString(&shown, nullptr, charStyle, cellStyle);
    *text = zelcortest::Utf8(shown);
    return result;
  }
};

TEST_F(ZelcorFormatSpanTest, TheAttributesOverTheSpanFormatTheResult) {
  const UID formula = InsertFormula(CellStart(GridAddress(0, 0)), "0-1234.5");
  ASSERT_NE(formula, kInvalidUID);
  EXPECT_EQ(Shown(formula), "-1234.50") << "the built-in defaults";

  // Nothing here sets the number of decimals, so the two places still come from the defaults and
  // -1234.5 becomes -$1,234.50. The style UIDs differ so that a mix-up of the two outputs would
  // show.
  Format(GridAddress(0, 0),
         {FormatType(IZelcorFormulaFormatType::kCurrency),
          Make<ITextAttrBoolean>(kZelcorFormulaUseThousandsSeparatorAttrBoss, IID_ITEXTATTRBOOLEAN, kTrue),
          Make<ITextAttrUID>(kZelcorFormulaNegativeCharStyleAttrBoss, IID_ITEXTATTRUID, UID(41)),
          Make<ITextAttrUID>(kZelcorFormulaNegativeCellStyleAttrBoss, IID_ITEXTATTRUID, UID(42))});
  std::string text;
  UID charStyle;
  UID cellStyle;
  EXPECT_EQ(Display(formula, &text, &charStyle, &cellStyle), kSuccess);
  EXPECT_EQ(text, "-$1,234.50");
  EXPECT_EQ(charStyle, UID(41));
  EXPECT_EQ(cellStyle, UID(42));
}

TEST_F(ZelcorFormatSpanTest, AGeneralNegativeResultReadsBackAsItsNumber) {
  Type(GridAddress(0, 1), "-5");
  const UID a1 = InsertFormula(CellStart(GridAddress(0, 0)), "B1");
  Format(GridAddress(0, 0), {FormatType(IZelcorFormulaFormatType::kGeneral)});
  ASSERT_EQ(Evaluate({a1}, true), kSuccess);
  EXPECT_EQ(Shown(a1), "-5") << "one minus sign";

  const UID c1 = InsertFormula(CellStart(GridAddress(0, 2)), "A1*2");
  // Only A1 was given the general format, so C1 still shows two decimals: -5 * 2 is -10.00.
  EXPECT_EQ(Shown(c1), "-10.00") << "the cell reads as -5";
}

TEST_F(ZelcorFormatSpanTest, ASpanWithoutAttributesFailsAndShowsNothingNew) {
  const UID formula = InsertFormula(CellStart(GridAddress(1, 1)), "2+2");
  ASSERT_NE(formula, kInvalidUID);
  InterfacePtr<ITextAttributes> defaults(document->GetDocWorkSpace(), IID_ITEXTATTRIBUTES);
  // A separate list is handed over, so that clearing does not work through the very list it
  // empties.
  AttributeBossList all(*defaults->GetAttributes());
  defaults->ClearOverrides(&all);

  std::string text;
  // Preset to a UID of its own, so that the check below can tell an untouched output from one that
  // was reset.
  UID charStyle(9);
  EXPECT_EQ(Display(formula, &text, &charStyle), kFailure);
  EXPECT_EQ(text, "");
  EXPECT_EQ(charStyle, UID(9));
}

}  // namespace
