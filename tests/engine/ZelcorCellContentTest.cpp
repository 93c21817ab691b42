/*
 * Checks how the text of a table cell becomes a string, a number or a term, and how formulas
 * calculate with it. A test writes texts into cells, lays number symbols (decimal, thousands and
 * negative format) over them through attributes or character styles, then reads a cell through its
 * IZelcorContent or evaluates a formula and compares the printed result. The setup counts rows and
 * columns from 0 while formulas use names, so SetCell(1, 0, ...) fills the cell that a formula
 * calls A2. Symbols are applied after the text, as they cover a range of characters that must
 * already be there.
 */
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <functional>
#include <memory>
#include <string>

#include "host/text/IStyleGroupManager.h"
#include "host/text/ITextAttributes.h"
#include "host/text/TextAttrValues.h"
#include "src/engine/IZelcorAddressResolver.h"
#include "src/engine/IZelcorAddressSpace.h"
#include "src/engine/IZelcorContent.h"
#include "src/engine/ZelcorContent.h"
#include "tests/engine/ZelcorEvaluationFixture.h"

namespace {

using zelcor_test::EvaluationFixture;

class ZelcorCellContentTest : public EvaluationFixture {
 protected:
  // GridAddress counts rows and columns from 0, whereas the address term counts its columns from
  // 1, hence the + 1: GridAddress(0, 0) becomes row 0, column 1, which is A1. The empty UIDRef
  // names no table, so the resolver looks in the table it was queried from. The result is null
  // when there is no such cell.
  InterfacePtr<IZelcorContent> Content(GridAddress cell) {
    InterfacePtr<IZelcorAddressResolver> resolver(db, table, IID_IZELCORADDRESSRESOLVER);
    ZelcorAddressTerm address(UIDRef(), kFalse, cell.row, kFalse, cell.col + 1);
    return InterfacePtr<IZelcorContent>(resolver->QueryContent(&address));
  }
  // The marker text keeps a cell that cannot be found apart from an empty cell, which reads as the
  // empty string.
  std::string Text(GridAddress cell) {
    InterfacePtr<IZelcorContent> content = Content(cell);
    return content ? content->GetAsString().GetUTF8String() : "<no cell>";
  }
  // Character attributes over a range of the story's text.
  void ApplySymbols(TextIndex start, int32 length, char32_t decimal, char32_t thousands, const char* negative) {
    auto list = SymbolList(decimal, thousands, negative);
    InterfacePtr<ITextModelCmds> cmds(db, story, IID_ITEXTMODELCMDS);
    InterfacePtr<ICommand> command(cmds->ApplyCmd(start, length, list, kParaAttrStrandBoss));
    // A failed ASSERT_EQ leaves only this helper. The calling test goes on, with the symbols
    // missing.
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
  // Covers length characters from the start of the cell, so the text has to be set first and
  // length has to match it.
  void ApplyStyle(GridAddress cell, int32 length, UID style) {
    InterfacePtr<ITextModelCmds> cmds(db, story, IID_ITEXTMODELCMDS);
    InterfacePtr<ICommand> command(cmds->ApplyStyleCmd(CellStart(table, cell), length, style, kFalse));
    ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
  }
  // Builds the list for both uses: as attributes over a range of text and as the content of a
  // character style. It sets all three symbols together, so a test that wants a single one has to
  // build its own list.
  boost::shared_ptr<AttributeBossList> SymbolList(char32_t decimal, char32_t thousands, const char* negative) {
    auto list = boost::make_shared<AttributeBossList>();
    InterfacePtr<ITextAttrInt32> decimalAttr(
        static_cast<ITextAttrInt32*>(CreateObject(kZelcorFormulaDecimalSymbolAttrBoss, IID_ITEXTATTRINT32)));
    InterfacePtr<ITextAttrInt32> thousandsAttr(
        static_cast<ITextAttrInt32*>(CreateObject(kZelcorFormulaThousandsSymbolAttrBoss, IID_ITEXTATTRINT32)));
    InterfacePtr<ITextAttrString> negativeAttr(
        static_cast<ITextAttrString*>(CreateObject(kZelcorFormulaNegativeFormatAttrBoss, IID_ITEXTATTRSTRING)));
    // ASSERT_TRUE needs a function that returns nothing, so a failed creation is recorded here and
    // an empty list goes back to the caller.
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
  // Some literals are split because a hex escape takes in every hex digit that follows: unsplit,
  // the b after \x04 would become part of the escape, and so would the c after \xBC.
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
    // Moves to the next row after four columns, the width of the table. The five texts fill A1 to
    // D1 and A2, which leaves A3 untouched for the check of an empty cell.
    if (++col == 4) col = 0, ++row;
  }
  EXPECT_EQ(Text(GridAddress(2, 0)), "") << "an empty cell is the empty string";
}

TEST_F(ZelcorCellContentTest, AFormulaResultReadsWithoutItsMarkers) {
  // The markers must be gone before the text is compared or joined. Had they stayed, B1 would not
  // equal "x" and the joined string would hold more than x!.
  SetCell(0, 1, "\xEF\xBB\xBFx\xEF\xBB\xBF");
  EXPECT_EQ(Value("=B1=\"x\""), "number 1");
  EXPECT_EQ(Value("=B1&\"!\""), "string x!");
}

TEST_F(ZelcorCellContentTest, NumbersReadWithTheCellsOwnSymbols) {
  SetCell(0, 0, "Total 1.234,5");
  // Only the number's characters carry the symbols: those where the number begins count.
  ApplySymbols(CellStart(table, GridAddress(0, 0)) + 6, 7, U',', U'.', "(#)");
  // The content is released at the end of this statement while the term is read further down, so
  // the term has to hold its text and symbols itself. The caller owns the term.
  std::unique_ptr<ZelcorTerm> term(Content(GridAddress(0, 0))->GetAsTerm());
  auto* text = static_cast<ZelcorStringTerm*>(term.get());
  EXPECT_EQ(text->GetDecimalSymbol(), UTF32TextChar(U','));
  EXPECT_EQ(text->GetThousandsSymbol(), UTF32TextChar(U'.'));
  EXPECT_EQ(text->GetNegativeFormat().GetUTF8String(), "(#)");
  // The number starts after the six characters of "Total ". With the comma as decimal symbol and
  // the point as thousands symbol, 1.234,5 is 1234.5, and twice that is 2469.
  EXPECT_EQ(Value("=A1*2"), "number 2469");

  int16 error = 0;
  EXPECT_DOUBLE_EQ(Content(GridAddress(0, 0))->GetAsNumber(&error), 1234.5);
  EXPECT_EQ(error, 0);
  SetCell(0, 1, "none");
  // A text without a number sets error to 1. The returned number is not looked at here.
  Content(GridAddress(0, 1))->GetAsNumber(&error);
  EXPECT_EQ(error, 1);
}

TEST_F(ZelcorCellContentTest, CellsReadInOneEvaluationKeepTheirOwnSymbols) {
  struct Cell {
    GridAddress at;
    const char* text;
    const char* symbols;  // decimal, thousands, negative format; nil: none applied
  };
  // The symbols string is cut by position: ",.(#)" gives a comma for decimals, a point for
  // thousands and (#) as negative format. Read that way, A1 and B1 are both 1234.5, C1 is -2.5, D1
  // is 3.5, A2 is -4.5 and B2 is -6.5.
  const Cell cells[] = {
      {GridAddress(0, 0), "1.234,5", ",.(#)"}, {GridAddress(0, 1), "1,234.5", nullptr},
      {GridAddress(0, 2), "(2,5)", ",.(#)"},  // the same values in attributes of their own
      {GridAddress(0, 3), "3,5", ", -#"},      {GridAddress(1, 0), "-4.5", ".,-#"},
      {GridAddress(1, 1), "(6.5)", ".,(#)"},
  };
  for (const Cell& c : cells) {
    SetCell(c.at.row, c.at.col, c.text);
    // B1 keeps no symbols of its own, so a reader that carried over those of A1 would get its
    // number wrong.
    if (c.symbols == nullptr) continue;
    // The byte count of the text serves as its length in characters, which is right only because
    // these texts are plain ASCII.
    ApplySymbols(CellStart(table, c.at), static_cast<int32>(std::string(c.text).size()),
                 static_cast<char32_t>(c.symbols[0]), static_cast<char32_t>(c.symbols[1]), c.symbols + 2);
  }
  // Neighbouring cells in a formula differ in their symbols, and some cells come back later, so
  // symbols kept from one read must not leak into the next. The first sum is 1234.5 + 1234.5 - 2.5
  // + 3.5 - 4.5 - 6.5 = 2459.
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
  // A2 has the Dot style with a comma decimal symbol laid over it, so it reads 4.5; by its style
  // alone the comma would group digits and give 45. The others read 1234.5 for A1 and B1, -2.5 for
  // C1, 3.5 for D1 and -6.5 for B2.
  const Cell cells[] = {
      {GridAddress(0, 0), "1.234,5", comma, false}, {GridAddress(0, 1), "1,234.5", dot, false},
      {GridAddress(0, 2), "(2,5)", comma, false},   {GridAddress(0, 3), "3.5", kInvalidUID, false},
      {GridAddress(1, 0), "4,5", dot, true},        {GridAddress(1, 1), "(6,5)", comma, false},
  };
  for (const Cell& c : cells) {
    SetCell(c.at.row, c.at.col, c.text);
    const int32 length = static_cast<int32>(std::string(c.text).size());
    // The style goes on first and the cell's own symbols second, so that they stand as an override
    // on top of the style.
    if (c.style != kInvalidUID) ApplyStyle(c.at, length, c.style);
    if (c.own) ApplySymbols(CellStart(table, c.at), length, U',', U' ', "-#");
  }
  // The orders put a style next to another style, to the same style, to own symbols and to no
  // style. In the third, B1 + A2 + B1 + A2 is 1234.5 + 4.5 + 1234.5 + 4.5 = 2478, which fails if
  // A2 takes the symbols found for B1.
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
  // With the comma now grouping digits and -# as negative format, (2,5) reads as 25 and (6,5) as
  // 65, together 90. Symbols remembered from the earlier evaluations would give -9.
  EXPECT_EQ(Value("=C1+B2"), "number 90") << "brackets no longer make a number negative";
}

TEST_F(ZelcorCellContentTest, TheFirstCellReadOfEachEvaluationFollowsChangesOfItsStyles) {
  const UID comma = SymbolStyle("Comma", U',', U'.', "(#)");
  const UID dot = SymbolStyle("Dot", U'.', U',', "-#");
  // One text, two readings: under Comma it is -2.5 and doubles to -5, under Dot it is 25 and
  // doubles to 50. The result shows which symbols were in force.
  SetCell(0, 0, "(2,5)");
  const GridAddress a1(0, 0);
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* expected;
  };
  // The steps build on each other and cannot be reordered. Each undo takes back the latest
  // command, so it relies on the evaluations in between leaving nothing of their own to undo. The
  // style's symbols are changed directly on its attributes, and the last undo is expected to take
  // back only the cell's own symbols, leaving the changed style and its 50.
  const Step steps[] = {
      {"its style", [&] { ApplyStyle(a1, 5, comma); }, "number -5"},
      {"nothing changed", [] {}, "number -5"},
      {"another style", [&] { ApplyStyle(a1, 5, dot); }, "number 50"},
      {"that undone", [&] { CmdUtils::UndoCommand(db); }, "number -5"},
      {"the style's symbols changed",
       [&] {
         InterfacePtr<ITextAttributes> attributes(db, comma, IID_ITEXTATTRIBUTES);
         attributes->ApplyAttributes(SymbolList(U'.', U',', "-#").get());
       },
       "number 50"},
      {"symbols of its own", [&] { ApplySymbols(CellStart(table, a1), 5, U',', U'.', "(#)"); }, "number -5"},
      {"those undone", [&] { CmdUtils::UndoCommand(db); }, "number 50"},
  };
  for (const Step& step : steps) {
    step.change();
    EXPECT_EQ(Value("=A1*2"), step.expected) << step.what;
    // Evaluated a second time with no change in between, so a result that is right only on the
    // first read after a change is caught as well.
    EXPECT_EQ(Value("=A1*2"), step.expected) << step.what << ", evaluated again";
  }
}

TEST_F(ZelcorCellContentTest, CellsOfPlainDigitsReadAsTheNumberTheirTermReads) {
  // plain tells which of two answers ReadAsNumber must give: true for a number and no term, false
  // for a string term that still has to be interpreted. Rows that leave out own get 0, which means
  // all three symbols are applied whenever symbols is set.
  struct Row {
    const char* name;
    const char* text;
    const char* symbols;  // decimal, thousands, negative format; nil: none applied
    bool plain;
    // Instead of the three: 1 a decimal symbol of its own alone, 2 an attribute of another class.
    int own = 0;
  };
  // The rows lie close to the limits of the plain form: fifteen digits are plain and sixteen are
  // not, a point counts only while it is the cell's decimal symbol, and markers or a second
  // paragraph do no harm. The row with an attribute of another class has an empty symbols string
  // instead of nil, because nil would skip the step that applies the attribute.
  const Row rows[] = {
      {"digits", "12", nullptr, true},
      {"a fraction", "3.25", nullptr, true},
      {"leading zeros", "007", nullptr, true},
      {"a decimal symbol of its own", "1,5", ",.(#)", true},
      {"the usual point under a comma symbol", "1.5", ",.(#)", false},
      {"two points", "1.2.3", nullptr, false},
      {"a point alone", ".", nullptr, false},
      {"fifteen digits", "123456789012345", nullptr, true},
      {"sixteen digits", "1234567890123456", nullptr, false},
      {"seventeen characters", "12345678901234.57", nullptr, false},
      {"a sign", "-5", nullptr, false},
      {"bracketed", "(5)", ".,(#)", false},
      {"a blank after", "5 ", nullptr, false},
      {"grouped", "1,234", nullptr, false},
      {"framed by formula markers",
       "\xEF\xBB\xBF"
       "42\xEF\xBB\xBF",
       nullptr, true},
      {"a second paragraph", "8\r9", nullptr, true},
      {"a tab", "4\t2", nullptr, false},
      {"a digit as decimal symbol", "152", "5,-#", false},
      {"a word", "abc", nullptr, false},
      {"empty", "", nullptr, false},
      {"fifteen digits between formula markers",
       "\xEF\xBB\xBF"
       "123456789012345\xEF\xBB\xBF",
       nullptr, true},
      {"seventeen characters between formula markers",
       "\xEF\xBB\xBF"
       "12345678901234.57\xEF\xBB\xBF",
       nullptr, false},
      {"a long text with a tab", "a\tlong text of more than sixteen characters", nullptr, false},
      {"a long text, then markers", "a long text of many characters\xEF\xBB\xBF", nullptr, false},
      {"an attribute of another class", "6", "", true, 2},
      {"a decimal symbol alone of its own", "2,5", ",", true, 1},
      {"the point under a decimal symbol alone", "2.5", ",", false, 1},
  };
  // Six rows of five columns give 30 cells for the 27 rows above. With more than three further
  // rows the table has to grow.
  const UID numbers = AddTable("N", 6, 5);
  ASSERT_NE(numbers, kInvalidUID);
  // Lays the cases out line by line, five to a row: case 4 goes to row 0, column 4, and case 5 to
  // row 1, column 0.
  auto at = [](size_t i) { return GridAddress(static_cast<int32>(i / 5), static_cast<int32>(i % 5)); };
  for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
    const Row& r = rows[i];
    // The empty case is left as the table made it, so it tests a cell that was never written.
    if (*r.text != 0) SetCell(numbers, at(i).row, at(i).col, r.text);
    if (r.symbols == nullptr) continue;
    const int32 length = static_cast<int32>(std::string(r.text).size());
    if (r.own == 0) {
      ApplySymbols(CellStart(numbers, at(i)), length, static_cast<char32_t>(r.symbols[0]),
                   static_cast<char32_t>(r.symbols[1]), r.symbols + 2);
      continue;
    }
    // SymbolList would set all three symbols, so the cases with a single attribute build their
    // list here.
    auto list = boost::make_shared<AttributeBossList>();
    if (r.own == 1) {
      InterfacePtr<ITextAttrInt32> decimal(
          static_cast<ITextAttrInt32*>(CreateObject(kZelcorFormulaDecimalSymbolAttrBoss, IID_ITEXTATTRINT32)));
      ASSERT_NE(decimal, nullptr);
      decimal->Set(static_cast<int32>(r.symbols[0]));
      list->ApplyAttribute(decimal.get());
    } else {
      InterfacePtr<ITextAttrInt16> other(
          static_cast<ITextAttrInt16*>(CreateObject(kZelcorFormulaAttrBoss, IID_ITEXTATTRINT16)));
      ASSERT_NE(other, nullptr);
      other->Set(1);
      list->ApplyAttribute(other.get());
    }
    InterfacePtr<ITextModelCmds> cmds(db, story, IID_ITEXTMODELCMDS);
    InterfacePtr<ICommand> command(cmds->ApplyCmd(CellStart(numbers, at(i)), length, list, kParaAttrStrandBoss));
    ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
  }
  InterfacePtr<IZelcorAddressResolver> resolver(db, numbers, IID_IZELCORADDRESSRESOLVER);
  // Each cell read alone, then all in one evaluation's reads, which keep what earlier cells found.
  ZelcorCellReads shared;
  // The cast gives both entries of the list the same pointer type. The null pass reads each cell
  // by itself; the second pass hands one ZelcorCellReads through all the cells, where anything
  // kept from a cell with other symbols would show up as a difference.
  for (ZelcorCellReads* reads : {static_cast<ZelcorCellReads*>(nullptr), &shared}) {
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
      const Row& r = rows[i];
      ZelcorAddressTerm address(UIDRef(), kFalse, at(i).row, kFalse, at(i).col + 1);
      InterfacePtr<IZelcorContent> content(resolver->QueryContent(&address, reads));
      ASSERT_NE(content, nullptr) << r.name;
      // GetAsTerm is given no reads, so it serves as the yardstick in both passes.
      std::unique_ptr<ZelcorTerm> expected(content->GetAsTerm());
      // No case has the value -1, so a call that reports success without writing the number fails
      // the comparison below.
      double number = -1.0;
      ZelcorTerm* read = nullptr;
      EXPECT_EQ(content->ReadAsNumber(reads, &number, &read), r.plain) << r.name;
      // The term belongs to the caller. It is taken over before the assertions, which may leave
      // the test early.
      std::unique_ptr<ZelcorTerm> term(read);
      if (r.plain) {
        EXPECT_EQ(term, nullptr) << r.name;
        // Compared exactly, with no tolerance: the short way must give the same double as the term
        // does.
        EXPECT_EQ(number, expected->GetAsNumber(nullptr)) << r.name;
        continue;
      }
      ASSERT_NE(term, nullptr) << r.name;
      ASSERT_EQ(term->GetType(), ZelcorTerm::kString) << r.name;
      auto* text = static_cast<ZelcorStringTerm*>(term.get());
      auto* wanted = static_cast<ZelcorStringTerm*>(expected.get());
      // Text and symbols must all match, because the number is worked out from them later: (5) is
      // negative only together with its format (#).
      EXPECT_EQ(text->GetText().GetUTF8String(), wanted->GetText().GetUTF8String()) << r.name;
      EXPECT_EQ(text->GetDecimalSymbol(), wanted->GetDecimalSymbol()) << r.name;
      EXPECT_EQ(text->GetThousandsSymbol(), wanted->GetThousandsSymbol()) << r.name;
      EXPECT_EQ(text->GetNegativeFormat().GetUTF8String(), wanted->GetNegativeFormat().GetUTF8String()) << r.name;
    }
  }
}

TEST_F(ZelcorCellContentTest, ArithmeticReadsCellsAsTheirTexts) {
  SetCell(0, 0, "12");
  SetCell(0, 1, "2.5");
  SetCell(0, 2, "abc");
  SetCell(1, 0, "0");
  SetCell(1, 1, "1,5");
  ApplySymbols(CellStart(table, GridAddress(1, 1)), 3, U',', U'.', "(#)");
  SetCell(1, 2,
          "\xEF\xBB\xBF"
          "7\xEF\xBB\xBF");
  SetCell(2, 0, "(3)");
  ApplySymbols(CellStart(table, GridAddress(2, 0)), 3, U'.', U',', "(#)");
  // A word counts as 0 in arithmetic, so =C1+1 is 1, and negating it gives a zero that prints with
  // its minus sign. In the second case 12 - 2.5 * 2 + 12 / 2.5 is 12 - 5 + 4.8 = 11.8. Joining
  // takes the texts as they stand: 12 and 2.5 become 122.5.
  Check({
      {"plain numbers", "=A1+B1", "number 14.5"},
      {"in turn", "=A1-B1*2+A1/B1", "number 11.8"},
      {"a cell's own decimal symbol", "=B2*2", "number 3"},
      {"between formula markers", "=C2+1", "number 8"},
      {"a bracketed negative", "=A3+1", "number -2"},
      {"a word", "=C1+1", "number 1"},
      {"negated", "=-B1", "number -2.5"},
      {"negated word", "=-C1", "number -0"},
      {"a percentage", "=A1%", "number 0.12"},
      {"a power", "=A1^2", "number 144"},
      {"a cell of zero as divisor", "=A1/A2", "error 0x14F625 Division by zero"},
      {"a cell outside the table", "=A1+Z9", "error 0x14F61F Cannot find the cell Z9 in T"},
      {"joined as texts", "=A1&B1", "string 122.5"},
      {"compared", "=B1<A1", "number 1"},
  });
}

TEST_F(ZelcorCellContentTest, ComparisonsReadCellsAsTheirTexts) {
  SetCell(0, 0, "12");
  SetCell(0, 1, "2.5");
  SetCell(0, 2, "abc");
  SetCell(1, 0, "12.000000001");
  SetCell(1, 1, "1,5");
  ApplySymbols(CellStart(table, GridAddress(1, 1)), 3, U',', U'.', "(#)");
  SetCell(1, 2,
          "\xEF\xBB\xBF"
          "7\xEF\xBB\xBF");
  SetCell(2, 0, "(3)");
  ApplySymbols(CellStart(table, GridAddress(2, 0)), 3, U'.', U',', "(#)");
  SetCell(2, 1, "152");
  ApplySymbols(CellStart(table, GridAddress(2, 1)), 3, U'5', U',', "-#");
  SetCell(2, 2, "012");
  // Two cells that both read as numbers compare as numbers: 2.5 is below 12, although as text
  // "2.5" sorts after "12". With a word on either side the texts are compared. A2 differs from A1
  // by 0.000000001 and still counts as equal, and B3 reads 152 as 1.2 because 5 is its decimal
  // symbol. An error on either side becomes the result.
  Check({
      {"two plain numbers", "=B1<A1", "number 1"},
      {"greater", "=A1>100", "number 0"},
      {"at least", "=A1>=12", "number 1"},
      {"at most", "=B1<=2.5", "number 1"},
      {"not equal", "=A1<>B1", "number 1"},
      {"equal within the tolerance", "=A2=A1", "number 1"},
      {"a number and a word, as texts", "=A1<C1", "number 1"},
      {"a word and a number, as texts", "=C1>A1", "number 1"},
      {"a number and a text literal", "=A1=\"12\"", "number 1"},
      {"a number and a word literal", "=A1=\"x\"", "number 0"},
      {"leading zeros as a number", "=C3=A1", "number 1"},
      {"a cell's own decimal symbol", "=B2=1.5", "number 1"},
      {"between formula markers", "=C2=7", "number 1"},
      {"a bracketed negative", "=A3<0", "number 1"},
      {"a digit as decimal symbol", "=B3=1.2", "number 1"},
      {"a cell outside the table", "=A1=Z9", "error 0x14F61F Cannot find the cell Z9 in T"},
      {"a cell outside the table on the left", "=Z9=A1", "error 0x14F61F Cannot find the cell Z9 in T"},
      {"an error on the right", "=A1<1/0", "error 0x14F625 Division by zero"},
      {"a comparison's result compared", "=(A1>B1)=1", "number 1"},
      {"in a condition", "=IF(A1>B1,\"big\",\"small\")", "string big"},
  });
}

TEST_F(ZelcorCellContentTest, RangesOfFunctionsReadCellsAsTheirTexts) {
  SetCell(0, 0, "12");
  SetCell(0, 1, "2.5");
  SetCell(0, 2, "abc");
  SetCell(0, 3, "1.50");
  SetCell(1, 0, "1,5");
  ApplySymbols(CellStart(table, GridAddress(1, 0)), 3, U',', U'.', "(#)");
  SetCell(1, 1,
          "\xEF\xBB\xBF"
          "7\xEF\xBB\xBF");
  SetCell(1, 2, "(3)");
  ApplySymbols(CellStart(table, GridAddress(1, 2)), 3, U'.', U',', "(#)");
  SetCell(1, 3, "152");
  ApplySymbols(CellStart(table, GridAddress(1, 3)), 3, U'5', U',', "-#");
  SetCell(2, 0, "1e2");
  // Words and empty cells add 0 to a sum, but a word still counts in an average: 14.5 / 3 is
  // 4.833333. A3 holds 1e2 and reads as 100, which lifts the sum of every kind of cell from 22.7
  // to 122.7. Without A3, the eight cells A1 to D2 average 22.7 / 8 = 2.8375. CONCATENATE has to
  // get the text 1.50 with its final zero, so a range cannot be reduced to numbers for every
  // function.
  Check({
      {"plain numbers and a word", "=SUM(A1:C1)", "number 14.5"},
      {"every kind of cell", "=SUM(A1:C3,D1:D2)", "number 122.7"},
      {"an average counts the words", "=AVERAGE(A1:C1)", "number 4.833333"},
      {"an average of every kind", "=AVERAGE(A1:D2)", "number 2.8375"},
      {"a range beyond its table", "=SUM(A1:E1)", "error 0x14F61F Cannot find the cell E1 in T"},
      {"texts keep their digits for others", "=CONCATENATE(D1:D1)", "string 1.50"},
      {"the largest", "=MAX(A1:B2)", "number 12"},
      {"ranges and numbers", "=SUM(A1:B1,1,A2:B2)", "number 24"},
  });
}

TEST_F(ZelcorCellContentTest, AddressesFindCellsThroughTheirAnchor) {
  SetCell(1, 1, "merged");
  InterfacePtr<ICommand> merge(CmdUtils::CreateCommand(kMergeCellsCmdBoss));
  InterfacePtr<IGridAreaData> area(merge, IID_IGRIDAREADATA);
  // The last two bounds are exclusive: the area covers rows 1 and 2 and columns 1 and 2. The text
  // was written to B2, and C3, inside the same area, must lead to it.
  area->Set(GridArea(1, 1, 3, 3));
  merge->SetItemList(UIDList(UIDRef(db, table)));
  ASSERT_EQ(CmdUtils::ProcessCommand(merge), kSuccess);
  EXPECT_EQ(Text(GridAddress(2, 2)), "merged");
  EXPECT_EQ(Value("=C3&\"\""), "string merged");
  EXPECT_EQ(Text(GridAddress(-1, 0)), "<no cell>");
  InterfacePtr<IZelcorAddressResolver> resolver(db, table, IID_IZELCORADDRESSRESOLVER);
  // Columns of an address start at 1, so column 0 lies before the first one and finds nothing.
  ZelcorAddressTerm columnZero(UIDRef(), kFalse, 0, kFalse, 0);
  EXPECT_EQ(resolver->QueryContent(&columnZero), nullptr);
  // The resolver of the root object has no table of its own, so an address that names none cannot
  // be found, even though it would be A1 in a table.
  InterfacePtr<IZelcorAddressResolver> global(db, kRootUID, IID_IZELCORADDRESSRESOLVER);
  ZelcorAddressTerm a1(UIDRef(), kFalse, 0, kFalse, 1);
  EXPECT_EQ(global->QueryContent(&a1), nullptr);
}

TEST_F(ZelcorCellContentTest, ACellListsItsFormulasAndKnowsItsTable) {
  EXPECT_EQ(Content(GridAddress(0, 0))->GetFormulaList().Length(), 0);
  const UID first = AddCellFormula(table, GridAddress(0, 0), "=1");
  // Placed one character after the start of the cell, behind the first formula, so the list is
  // expected in the order of the text. The content is queried again afterwards to see both.
  const UID second = PlaceMarker(CellStart(table, GridAddress(0, 0)) + 1, table);
  const UIDList formulas = Content(GridAddress(0, 0))->GetFormulaList();
  ASSERT_EQ(formulas.Length(), 2);
  EXPECT_EQ(formulas.At(0), first);
  EXPECT_EQ(formulas.At(1), second);
  // The address space comes from the content of a single cell, yet its counts are those of the
  // whole table: 3 rows and 4 columns.
  InterfacePtr<IZelcorAddressSpace> space(Content(GridAddress(0, 0)), IID_IZELCORADDRESSSPACE);
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->GetRowCount(), 3);
  EXPECT_EQ(space->GetColCount(), 4);
}

TEST_F(ZelcorCellContentTest, TheValidatorHoldsWhatWasSet) {
  InterfacePtr<IZelcorFormulaValidator> validator(
      static_cast<IZelcorFormulaValidator*>(CreateObject(kZelcorFormulaValidatorBoss, IID_IZELCORFORMULAVALIDATOR)));
  // Before the first Set the index is -1, and there is neither a database nor a text model.
  EXPECT_EQ(validator->GetTextIndex(), -1);
  EXPECT_EQ(validator->GetDataBase(), nullptr);
  EXPECT_EQ(validator->GetTextModelRef().GetUID(), kInvalidUID);
  // The index is kept as given, even when negative. The later Set with the table shows that the
  // reference is stored the same way, with no demand that it be a story, and that it replaces the
  // earlier one.
  validator->Set(UIDRef(db, story), -5);
  EXPECT_EQ(validator->GetTextIndex(), -5);
  validator->Set(UIDRef(db, table), 3);
  EXPECT_EQ(validator->GetTextModelRef(), UIDRef(db, table));
  EXPECT_EQ(validator->GetTextIndex(), 3);
  EXPECT_EQ(validator->GetDataBase(), db);
}

}  // namespace
