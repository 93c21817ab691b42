#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <memory>
#include <string>

#include "host/text/IStyleGroupManager.h"
#include "host/text/ITextAttributes.h"
#include "host/text/TextAttrValues.h"
#include "src/engine/IZelcorAddressResolver.h"
#include "src/engine/IZelcorAddressSpace.h"
#include "src/engine/IZelcorContent.h"
#include "tests/engine/ZelcorEvaluationFixture.h"

namespace {

using zelcor_test::EvaluationFixture;

class ZelcorCellContentTest : public EvaluationFixture {
 protected:
  InterfacePtr<IZelcorContent> Content(GridAddress cell) {
    InterfacePtr<IZelcorAddressResolver> resolver(db, table, IID_IZELCORADDRESSRESOLVER);
    ZelcorAddressTerm address(UIDRef(), kFalse, cell.row, kFalse, cell.col + 1);
    return InterfacePtr<IZelcorContent>(resolver->QueryContent(&address));
  }
  std::string Text(GridAddress cell) {
    InterfacePtr<IZelcorContent> content = Content(cell);
    return content ? content->GetAsString().GetUTF8String() : "<no cell>";
  }
  // Character attributes over a range of the story's text.
  void ApplySymbols(TextIndex start, int32 length, char32_t decimal, char32_t thousands, const char* negative) {
    auto list = SymbolList(decimal, thousands, negative);
    InterfacePtr<ITextModelCmds> cmds(db, story, IID_ITEXTMODELCMDS);
    InterfacePtr<ICommand> command(cmds->ApplyCmd(start, length, list, kParaAttrStrandBoss));
    ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
  }
  // A character style holding the symbols.
  UID SymbolStyle(const char* name, char32_t decimal, char32_t thousands, const char* negative) {
    InterfacePtr<IStyleGroupManager> styles(document->GetDocWorkSpace(), IID_ISTYLEGROUPMANAGER);
    const UID style = styles->CreateStyle(IStyleInfo::kCharacter, name);
    InterfacePtr<ITextAttributes> attributes(db, style, IID_ITEXTATTRIBUTES);
    attributes->ApplyAttributes(SymbolList(decimal, thousands, negative).get());
    return style;
  }
  void ApplyStyle(GridAddress cell, int32 length, UID style) {
    InterfacePtr<ITextModelCmds> cmds(db, story, IID_ITEXTMODELCMDS);
    InterfacePtr<ICommand> command(cmds->ApplyStyleCmd(CellStart(table, cell), length, style, kFalse));
    ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
  }
  boost::shared_ptr<AttributeBossList> SymbolList(char32_t decimal, char32_t thousands, const char* negative) {
    auto list = boost::make_shared<AttributeBossList>();
    InterfacePtr<ITextAttrInt32> decimalAttr(
        static_cast<ITextAttrInt32*>(CreateObject(kZelcorFormulaDecimalSymbolAttrBoss, IID_ITEXTATTRINT32)));
    InterfacePtr<ITextAttrInt32> thousandsAttr(
        static_cast<ITextAttrInt32*>(CreateObject(kZelcorFormulaThousandsSymbolAttrBoss, IID_ITEXTATTRINT32)));
    InterfacePtr<ITextAttrString> negativeAttr(
        static_cast<ITextAttrString*>(CreateObject(kZelcorFormulaNegativeFormatAttrBoss, IID_ITEXTATTRSTRING)));
    EXPECT_TRUE(decimalAttr && thousandsAttr && negativeAttr);
    if (!decimalAttr || !thousandsAttr || !negativeAttr) return list;
    decimalAttr->Set(static_cast<int32>(decimal));
    thousandsAttr->Set(static_cast<int32>(thousands));
    negativeAttr->Set(PMString(negative));
    list->ApplyAttribute(decimalAttr.get());
    list->ApplyAttribute(thousandsAttr.get());
    list->ApplyAttribute(negativeAttr.get());
    return list;
  }
};

TEST_F(ZelcorCellContentTest, OnlyTheFirstParagraphsTextIsRead) {
  struct Row {
    const char* name;
    const char* text;
    const char* expected;
  };
  const Row rows[] = {
      {"plain", "12 apples", "12 apples"},
      {"tab reads as blank", "a\tb", "a b"},
      {"second paragraph ignored", "first\rsecond", "first"},
      {"anchors and placeholders leave no trace",
       "a\x07\x16\x17\x18\x04"
       "b\xEF\xBF\xBC"
       "c",
       "abc"},
      {"formula markers leave no trace", "\xEF\xBB\xBFx\xEF\xBB\xBF", "x"},
  };
  int32 col = 0, row = 0;
  for (const Row& r : rows) {
    SetCell(row, col, r.text);
    EXPECT_EQ(Text(GridAddress(row, col)), r.expected) << r.name;
    if (++col == 4) col = 0, ++row;
  }
  EXPECT_EQ(Text(GridAddress(2, 0)), "") << "an empty cell is the empty string";
}

TEST_F(ZelcorCellContentTest, AFormulaResultReadsWithoutItsMarkers) {
  SetCell(0, 1, "\xEF\xBB\xBFx\xEF\xBB\xBF");
  EXPECT_EQ(Value("=B1=\"x\""), "number 1");
  EXPECT_EQ(Value("=B1&\"!\""), "string x!");
}

TEST_F(ZelcorCellContentTest, NumbersReadWithTheCellsOwnSymbols) {
  SetCell(0, 0, "Total 1.234,5");
  // Only the number's characters carry the symbols: those where the number begins count.
  ApplySymbols(CellStart(table, GridAddress(0, 0)) + 6, 7, U',', U'.', "(#)");
  std::unique_ptr<ZelcorTerm> term(Content(GridAddress(0, 0))->GetAsTerm());
  auto* text = static_cast<ZelcorStringTerm*>(term.get());
  EXPECT_EQ(text->GetDecimalSymbol(), UTF32TextChar(U','));
  EXPECT_EQ(text->GetThousandsSymbol(), UTF32TextChar(U'.'));
  EXPECT_EQ(text->GetNegativeFormat().GetUTF8String(), "(#)");
  EXPECT_EQ(Value("=A1*2"), "number 2469");

  int16 error = 0;
  EXPECT_DOUBLE_EQ(Content(GridAddress(0, 0))->GetAsNumber(&error), 1234.5);
  EXPECT_EQ(error, 0);
  SetCell(0, 1, "none");
  Content(GridAddress(0, 1))->GetAsNumber(&error);
  EXPECT_EQ(error, 1);
}

TEST_F(ZelcorCellContentTest, CellsReadInOneEvaluationKeepTheirOwnSymbols) {
  struct Cell {
    GridAddress at;
    const char* text;
    const char* symbols;  // decimal, thousands, negative format; nil: none applied
  };
  const Cell cells[] = {
      {GridAddress(0, 0), "1.234,5", ",.(#)"}, {GridAddress(0, 1), "1,234.5", nullptr},
      {GridAddress(0, 2), "(2,5)", ",.(#)"},  // the same values in attributes of their own
      {GridAddress(0, 3), "3,5", ", -#"},      {GridAddress(1, 0), "-4.5", ".,-#"},
      {GridAddress(1, 1), "(6.5)", ".,(#)"},
  };
  for (const Cell& c : cells) {
    SetCell(c.at.row, c.at.col, c.text);
    if (c.symbols == nullptr) continue;
    ApplySymbols(CellStart(table, c.at), static_cast<int32>(std::string(c.text).size()),
                 static_cast<char32_t>(c.symbols[0]), static_cast<char32_t>(c.symbols[1]), c.symbols + 2);
  }
  Check({
      {"each cell once", "=A1+B1+C1+D1+A2+B2", "number 2459"},
      {"back and forth", "=B1+A1+B1+C1+A1+B2+C1", "number 4926.5"},
      {"a range and single cells", "=SUM(A1:D1,A2,B1,B2)", "number 3693.5"},
      {"rows of a range", "=SUM(A1:B2)", "number 2458"},
  });
}

TEST_F(ZelcorCellContentTest, CellsReadInOneEvaluationTakeTheSymbolsOfTheirStyles) {
  const UID comma = SymbolStyle("Comma", U',', U'.', "(#)");
  const UID dot = SymbolStyle("Dot", U'.', U',', "-#");
  struct Cell {
    GridAddress at;
    const char* text;
    UID style;  // invalid: none applied
    bool own;   // a comma decimal symbol of its own over the style
  };
  const Cell cells[] = {
      {GridAddress(0, 0), "1.234,5", comma, false}, {GridAddress(0, 1), "1,234.5", dot, false},
      {GridAddress(0, 2), "(2,5)", comma, false},   {GridAddress(0, 3), "3.5", kInvalidUID, false},
      {GridAddress(1, 0), "4,5", dot, true},        {GridAddress(1, 1), "(6,5)", comma, false},
  };
  for (const Cell& c : cells) {
    SetCell(c.at.row, c.at.col, c.text);
    const int32 length = static_cast<int32>(std::string(c.text).size());
    if (c.style != kInvalidUID) ApplyStyle(c.at, length, c.style);
    if (c.own) ApplySymbols(CellStart(table, c.at), length, U',', U' ', "-#");
  }
  Check({
      {"styles in turn", "=A1+B1+C1+D1+A2+B2", "number 2468"},
      {"the same style again", "=A1+C1+B2+A1", "number 2460"},
      {"own symbols between styled cells", "=B1+A2+B1+A2", "number 2478"},
      {"no style between styled cells", "=A1+D1+A1", "number 2472.5"},
  });
  // A style changed between evaluations gives its new symbols.
  {
    InterfacePtr<ITextAttributes> attributes(db, comma, IID_ITEXTATTRIBUTES);
    attributes->ApplyAttributes(SymbolList(U'.', U',', "-#").get());
  }
  EXPECT_EQ(Value("=C1+B2"), "number 90") << "brackets no longer make a number negative";
}

TEST_F(ZelcorCellContentTest, AddressesFindCellsThroughTheirAnchor) {
  SetCell(1, 1, "merged");
  InterfacePtr<ICommand> merge(CmdUtils::CreateCommand(kMergeCellsCmdBoss));
  InterfacePtr<IGridAreaData> area(merge, IID_IGRIDAREADATA);
  area->Set(GridArea(1, 1, 3, 3));
  merge->SetItemList(UIDList(UIDRef(db, table)));
  ASSERT_EQ(CmdUtils::ProcessCommand(merge), kSuccess);
  EXPECT_EQ(Text(GridAddress(2, 2)), "merged");
  EXPECT_EQ(Value("=C3&\"\""), "string merged");
  EXPECT_EQ(Text(GridAddress(-1, 0)), "<no cell>");
  InterfacePtr<IZelcorAddressResolver> resolver(db, table, IID_IZELCORADDRESSRESOLVER);
  ZelcorAddressTerm columnZero(UIDRef(), kFalse, 0, kFalse, 0);
  EXPECT_EQ(resolver->QueryContent(&columnZero), nullptr);
  InterfacePtr<IZelcorAddressResolver> global(db, kRootUID, IID_IZELCORADDRESSRESOLVER);
  ZelcorAddressTerm a1(UIDRef(), kFalse, 0, kFalse, 1);
  EXPECT_EQ(global->QueryContent(&a1), nullptr);
}

TEST_F(ZelcorCellContentTest, ACellListsItsFormulasAndKnowsItsTable) {
  EXPECT_EQ(Content(GridAddress(0, 0))->GetFormulaList().Length(), 0);
  const UID first = AddCellFormula(table, GridAddress(0, 0), "=1");
  const UID second = PlaceMarker(CellStart(table, GridAddress(0, 0)) + 1, table);
  const UIDList formulas = Content(GridAddress(0, 0))->GetFormulaList();
  ASSERT_EQ(formulas.Length(), 2);
  EXPECT_EQ(formulas.At(0), first);
  EXPECT_EQ(formulas.At(1), second);
  InterfacePtr<IZelcorAddressSpace> space(Content(GridAddress(0, 0)), IID_IZELCORADDRESSSPACE);
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->GetRowCount(), 3);
  EXPECT_EQ(space->GetColCount(), 4);
}

TEST_F(ZelcorCellContentTest, TheValidatorHoldsWhatWasSet) {
  InterfacePtr<IZelcorFormulaValidator> validator(
      static_cast<IZelcorFormulaValidator*>(CreateObject(kZelcorFormulaValidatorBoss, IID_IZELCORFORMULAVALIDATOR)));
  EXPECT_EQ(validator->GetTextIndex(), -1);
  EXPECT_EQ(validator->GetDataBase(), nullptr);
  EXPECT_EQ(validator->GetTextModelRef().GetUID(), kInvalidUID);
  validator->Set(UIDRef(db, story), -5);
  EXPECT_EQ(validator->GetTextIndex(), -5);
  validator->Set(UIDRef(db, table), 3);
  EXPECT_EQ(validator->GetTextModelRef(), UIDRef(db, table));
  EXPECT_EQ(validator->GetTextIndex(), 3);
  EXPECT_EQ(validator->GetDataBase(), db);
}

}  // namespace
