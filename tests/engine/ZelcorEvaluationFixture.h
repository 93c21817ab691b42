#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/object/HostBoss.h"
#include "src/contexts/IZelcorFormulaLocation.h"
#include "src/engine/IZelcorFormula.h"
#include "src/engine/IZelcorFormulaValidator.h"
#include "src/engine/ZelcorFormula.h"
#include "src/engine/ZelcorTypes.h"
#include "tests/contexts/ZelcorTableFixture.h"

namespace zelcor_test {

// A term as the evaluation tests write results: "number 3", "string 12", "error 0x14F625 <message>".
inline std::string DescribeValue(ZelcorTerm* term) {
  if (term == nullptr) return "<nil>";
  switch (term->GetType()) {
    case ZelcorTerm::kNumber:
      return "number " + term->GetAsString(1).GetUTF8String();
    case ZelcorTerm::kString:
      return "string " + term->GetAsString(1).GetUTF8String();
    case ZelcorTerm::kError: {
      char code[16];
      std::snprintf(code, sizeof code, "0x%X",
                    static_cast<unsigned>(static_cast<ZelcorErrorTerm*>(term)->GetErrorCode().Get()));
      return std::string("error ") + code + " " + term->GetAsString(1).GetUTF8String();
    }
    default:
      return "type " + std::to_string(term->GetType()) + " " + term->GetAsString(0).GetUTF8String();
  }
}

// A document with a story whose first table, T, is a registered context of 3 rows and 4 columns, ready
// for formulas placed at its cells (by default D3, which the tests leave to the formula) or in the primary text.
class EvaluationFixture : public zelcortest::TableFixture {
 protected:
  // One row of a table of cases: a formula evaluated at D3 and what DescribeValue gives for its value.
  struct Case {
    const char* name;
    const char* formula;
    const char* expected;
  };
  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(Value(c.formula), c.expected) << c.name << ": " << c.formula;
  }

  void SetUp() override {
    TableFixture::SetUp();
    table = AddTable("T", 3, 4);
    ASSERT_NE(table, kInvalidUID);
  }

  // A new table at the start of the story, named and registered.
  UID AddTable(const char* name, int32 rows, int32 cols) {
    const UID uid = NewTable(rows, cols);
    if (uid == kInvalidUID) return uid;
    Rename(uid, name);
    ContextMgr()->RegisterContext(uid);
    return uid;
  }
  void SetCell(UID inTable, int32 row, int32 col, const char* text) {
    ASSERT_EQ(Insert(CellStart(inTable, GridAddress(row, col)), text), kSuccess);
  }
  void SetCell(int32 row, int32 col, const char* text) { SetCell(table, row, col, text); }

  // Candidate formula text placed at the start of a cell's text (or, without a table, in the primary text).
  std::unique_ptr<ZelcorTerm> Evaluate(const std::string& text, UID inTable, GridAddress cell) {
    InterfacePtr<IZelcorFormula> formula(
        static_cast<IZelcorFormula*>(CreateObject(kZelcorFormulaValidatorBoss, IID_IZELCORFORMULA)));
    InterfacePtr<IZelcorFormulaValidator> validator(formula, IID_IZELCORFORMULAVALIDATOR);
    const TextIndex at = inTable != kInvalidUID ? CellStart(inTable, cell) : Model()->GetPrimaryStoryThreadSpan() - 1;
    validator->Set(UIDRef(db, story), at);
    if (formula->SetString(WideString(text), nullptr, nullptr) != kSuccess) return nullptr;
    return std::unique_ptr<ZelcorTerm>(formula->EvaluateToTerm());
  }
  std::string Value(const std::string& text, GridAddress cell = GridAddress(2, 3)) {
    return DescribeValue(Evaluate(text, table, cell).get());
  }
  std::string GlobalValue(const std::string& text) { return DescribeValue(Evaluate(text, kInvalidUID, {}).get()); }

  // A named formula of the context (the document root for the global names).
  UID AddNamedFormula(UID context, const char* name, const char* text) {
    const UID uid = AddName(context, name);
    InterfacePtr<IZelcorFormula> formula(db, uid, IID_IZELCORFORMULA);
    EXPECT_EQ(formula->SetString(WideString(text), nullptr, nullptr), kSuccess) << text;
    return uid;
  }
  // A formula in a cell, as a start marker in the cell's text.
  UID AddCellFormula(UID inTable, GridAddress cell, const char* text) {
    const UID marker = PlaceMarker(CellStart(inTable, cell), inTable);
    InterfacePtr<IZelcorFormula> formula(db, marker, IID_IZELCORFORMULA);
    EXPECT_EQ(formula->SetString(WideString(text), nullptr, nullptr), kSuccess) << text;
    return marker;
  }
  std::string ValueOf(UID formulaUID) {
    InterfacePtr<IZelcorFormula> formula(db, formulaUID, IID_IZELCORFORMULA);
    std::unique_ptr<ZelcorTerm> value(formula->EvaluateToTerm());
    return DescribeValue(value.get());
  }

  UID table = kInvalidUID;
};

}  // namespace zelcor_test
