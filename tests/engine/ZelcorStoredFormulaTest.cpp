/*
 * Checks a formula that lives in a document rather than on its own. The fixture creates an object
 * in a new document and takes the formula interface from it, so changes have to reach the
 * database's modified flag, and the terms have to come back after saving, closing and opening the
 * file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/services/IDocument.h"
#include "tests/engine/ZelcorEngineTestUtils.h"

namespace {

using zelcor_test::DescribeList;

// A named formula's boss stores its formula with the document.
class ZelcorStoredFormulaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mDocument = DocumentUtils::NewDocument("stored formulas");
    ASSERT_NE(mDocument, nullptr);
    mDataBase = ::GetDataBase(mDocument);
    mUID = mDataBase->NewUID(kZelcorNameBoss);
    // Resets the flag after the setup, so the tests see only what their own calls do to it.
    mDataBase->SetModified(kFalse);
  }
  void TearDown() override {
    if (mDocument != nullptr) DocumentUtils::CloseDocument(mDocument);
  }

  IDocument* mDocument = nullptr;
  IDataBase* mDataBase = nullptr;
  UID mUID = kInvalidUID;
};

TEST_F(ZelcorStoredFormulaTest, ChangesMarkTheDocumentModified) {
  InterfacePtr<IZelcorFormula> formula(mDataBase, mUID, IID_IZELCORFORMULA);
  ASSERT_NE(formula, nullptr);
  // The formula is new and already empty, so clearing it changes nothing and must not mark the
  // document.
  formula->Clear();
  EXPECT_FALSE(mDataBase->IsModified());
  // Setting a text counts as a change even when the formula was empty and stays so.
  EXPECT_EQ(formula->SetString(WideString(""), nullptr, nullptr), kSuccess);
  EXPECT_TRUE(mDataBase->IsModified());
  mDataBase->SetModified(kFalse);
  EXPECT_EQ(formula->SetString(WideString("1+2"), nullptr, nullptr), kSuccess);
  mDataBase->SetModified(kFalse);
  formula->Clear();
  EXPECT_TRUE(mDataBase->IsModified());
}

TEST_F(ZelcorStoredFormulaTest, SurvivesSaveAndOpen) {
  {
    // The inner block releases the formula before its document is closed further down.
    InterfacePtr<IZelcorFormula> formula(mDataBase, mUID, IID_IZELCORFORMULA);
    ASSERT_NE(formula, nullptr);
    ASSERT_EQ(formula->SetString(WideString("=SUM('Price list'.B3;{1,2})*-$A$1%"), nullptr, nullptr), kSuccess);
  }
  const std::string path = ::testing::TempDir() + "zelcor_stored_formula.doc";
  std::string error;
  ASSERT_EQ(mDataBase->SaveAs(path, &error), kSuccess) << error;
  DocumentUtils::CloseDocument(mDocument);
  // If opening fails, mDocument becomes null, which is why TearDown tests it before closing.
  mDocument = DocumentUtils::OpenDocument(path, &error);
  ASSERT_NE(mDocument, nullptr) << error;
  // mDataBase belonged to the closed document and may not be used from here on. The object keeps
  // its UID in the file, so mUID still finds it.
  IDataBase* db = ::GetDataBase(mDocument);
  InterfacePtr<IZelcorFormula> formula(db, mUID, IID_IZELCORFORMULA);
  ASSERT_NE(formula, nullptr);
  EXPECT_EQ(DescribeList(formula.get()), "\"Price list\" B3 . 1 2 ARRAY/2 SUM/2 $A$1 M % *");
  // The leading equals and the semicolon are not stored; the text is printed anew from the terms.
  EXPECT_EQ(zelcor_test::UTF8(formula->GetString()), "SUM(\"Price list\".B3,{1,2})*-$A$1%");
  // Loading and printing a formula must not make the document look changed.
  EXPECT_FALSE(db->IsModified());
  std::remove(path.c_str());
}

}  // namespace
