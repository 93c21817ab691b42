/*
 * Checks the text, error text and styles that EvaluateToString gives for formulas with no text
 * span to take formatting from. The formulas are either validator objects placed at a table cell
 * or a named formula stored in the table's context. Output variables are often preset to
 * recognisable values, which tells an output that was cleared from one that was left alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/engine/ZelcorEvaluationFixture.h"

namespace {

// EvaluateToString of formulas that live outside a text span: the validator and named formulas.
class ZelcorFormatEvaluateTest : public zelcor_test::EvaluationFixture {
 protected:
  // The result of SetString is not checked here, so the empty formula also comes back as an object
  // and its test judges it by evaluating it.
  InterfacePtr<IZelcorFormula> Candidate(const char* text) {
    InterfacePtr<IZelcorFormula> formula(
        static_cast<IZelcorFormula*>(CreateObject(kZelcorFormulaValidatorBoss, IID_IZELCORFORMULA)));
    InterfacePtr<IZelcorFormulaValidator> validator(formula, IID_IZELCORFORMULAVALIDATOR);
    // GridAddress(2, 2) is cell C3, so a reference to A1 does not point at the formula's own cell.
    validator->Set(UIDRef(db, story), CellStart(table, GridAddress(2, 2)));
    formula->SetString(WideString(text), nullptr, nullptr);
    return formula;
  }
};

TEST_F(ZelcorFormatEvaluateTest, AFormulaWithoutASpanShowsItsPlainResult) {
  SetCell(0, 0, "12");
  struct PlainCase {
    const char* name;
    const char* formula;
    const char* expected;
  };
  const std::vector<PlainCase> cases = {
      {"negative number", "-5", "-5"},
      {"seven digits", "1/3", "0.3333333"},
      {"text", "\"abc\"", "abc"},
      {"cell", "A1*2", "24"},
  };
  for (const PlainCase& c : cases) {
    InterfacePtr<IZelcorFormula> formula = Candidate(c.formula);
    WideString text;
    UID charStyle(7);
    UID cellStyle(8);
    EXPECT_EQ(formula->EvaluateToString(&text, nullptr, &charStyle, &cellStyle), kSuccess) << c.name;
    EXPECT_EQ(text.GetUTF8String(), c.expected) << c.name;
    EXPECT_EQ(charStyle, kInvalidUID) << c.name;
    EXPECT_EQ(cellStyle, kInvalidUID) << c.name;
  }
  InterfacePtr<IZelcorFormula> formula = Candidate("2+2");
  EXPECT_EQ(formula->EvaluateToString(nullptr, nullptr, nullptr, nullptr), kSuccess) << "every pointer may be nil";
}

TEST_F(ZelcorFormatEvaluateTest, AnErrorShowsAQuestionMarkAndReturnsItsCode) {
  InterfacePtr<IZelcorFormula> formula = Candidate("NoSuchName+1");
  // Evaluated as a term first, so that the expected code and message come from the value itself
  // rather than from constants in the test.
  std::unique_ptr<ZelcorTerm> value(formula->EvaluateToTerm());
  ASSERT_TRUE(value);
  ASSERT_EQ(value->GetType(), ZelcorTerm::kError);
  WideString text;
  PMString errorText;
  UID charStyle(7);
  EXPECT_EQ(formula->EvaluateToString(&text, &errorText, &charStyle, nullptr),
            static_cast<ZelcorErrorTerm*>(value.get())->GetErrorCode());
  EXPECT_EQ(text.GetUTF8String(), "?");
  EXPECT_EQ(errorText.GetUTF8String(), value->GetAsString(1).GetUTF8String());
  EXPECT_FALSE(errorText.IsEmpty());
  EXPECT_EQ(charStyle, UID(7)) << "an error writes no style";
}

TEST_F(ZelcorFormatEvaluateTest, AFormulaWithoutTermsShowsAQuestionMark) {
  InterfacePtr<IZelcorFormula> formula = Candidate("");
  WideString text;
  UID charStyle(7);
  // Unlike an error, the empty formula shows its question mark with kSuccess, so the return code
  // is what tells the two apart.
  EXPECT_EQ(formula->EvaluateToString(&text, nullptr, &charStyle, nullptr), kSuccess);
  EXPECT_EQ(text.GetUTF8String(), "?");
  EXPECT_EQ(charStyle, UID(7));
}

TEST_F(ZelcorFormatEvaluateTest, ANamedFormulaShowsItsPlainResult) {
  const UID rate = AddNamedFormula(table, "Rate", "-0.25*2");
  InterfacePtr<IZelcorFormula> formula(db, rate, IID_IZELCORFORMULA);
  WideString text;
  EXPECT_EQ(formula->EvaluateToString(&text, nullptr, nullptr, nullptr), kSuccess);
  EXPECT_EQ(text.GetUTF8String(), "-0.5");
}

}  // namespace
