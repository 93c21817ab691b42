/*
 * Checks the text that address and range terms write when they point into a table or the whole
 * document. Each test gets a new document, creates objects in its database and builds terms
 * directly from references to them, without parsing. The name is looked up through the reference
 * when the term is written, so a deleted object or one of another kind yields the bare address.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/services/IDocument.h"
#include "host/tables/TableIDs.h"
#include "src/contexts/IZelcorContext.h"
#include "tests/engine/ZelcorEngineTestUtils.h"

namespace {

using zelcor_test::UTF8;

// References into other tables write the table context's name in front, quoted when it needs it.
class ZelcorQualifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mDocument = DocumentUtils::NewDocument("qualifiers");
    ASSERT_NE(mDocument, nullptr);
    mDataBase = ::GetDataBase(mDocument);
    ASSERT_NE(mDataBase, nullptr);
  }
  void TearDown() override { DocumentUtils::CloseDocument(mDocument); }

  UIDRef NewTableContext(const char* name) {
    const UID uid = mDataBase->NewUID(kTableModelBoss);
    InterfacePtr<IZelcorContext> context(mDataBase, uid, IID_IZELCORCONTEXT);
    // ASSERT cannot be used in a function that returns a value, so the test goes on after a
    // failure here and the next line has to guard against null.
    EXPECT_NE(context, nullptr);
    if (context != nullptr) context->SetName(PMString(name));
    return UIDRef(mDataBase, uid);
  }

  IDocument* mDocument = nullptr;
  IDataBase* mDataBase = nullptr;
};

TEST_F(ZelcorQualifierTest, WritesContextNames) {
  struct Case {
    const char* context;
    const char* address;
    const char* range;
  };
  // An underscore is enough to require quotes, just as a blank is.
  const std::vector<Case> cases = {
      {"Prices", "Prices.$B$3", "Prices.A1:B3"},
      {"Price list", "'Price list'.$B$3", "'Price list'.A1:B3"},
      {"my_table", "'my_table'.$B$3", "'my_table'.A1:B3"},
  };
  for (const Case& c : cases) {
    const UIDRef context = NewTableContext(c.context);
    // Rows count from 0 but columns from 1, so the pair 2 and 2 is row 3 and column B. Each flag
    // puts a dollar sign before the part it belongs to.
    ZelcorAddressTerm address(context, kTrue, 2, kTrue, 2);
    EXPECT_EQ(UTF8(address.GetAsString(0)), c.address) << c.context;
    // Starts at row 0 and column 1, which is A1, and covers three rows and two columns, which ends
    // at B3.
    ZelcorRangeTerm range(context, 0, 1, 3, 2);
    EXPECT_EQ(UTF8(range.GetAsString(0)), c.range) << c.context;
    // The name made from an address has no qualifier in its text but keeps the context as a
    // reference. The caller owns it.
    std::unique_ptr<ZelcorTerm> name(address.CreateName());
    EXPECT_EQ(UTF8(name->GetAsString(0)), "$B$3");
    EXPECT_EQ(static_cast<ZelcorNameTerm*>(name.get())->GetContext(), context);
  }
}

TEST_F(ZelcorQualifierTest, GlobalContextAndVanishedContexts) {
  // The root object of the database stands for the document as a whole and writes a fixed name.
  ZelcorAddressTerm global(UIDRef(mDataBase, mDataBase->GetRootUID()), kFalse, 2, kFalse, 2);
  EXPECT_EQ(UTF8(global.GetAsString(0)), "Document.B3");

  const UIDRef gone = NewTableContext("Gone");
  // The reference outlives its object, so the term has to find out for itself that nothing is
  // there any more.
  mDataBase->DeleteUID(gone.GetUID());
  EXPECT_EQ(UTF8(ZelcorAddressTerm(gone, kFalse, 2, kFalse, 2).GetAsString(0)), "B3");

  // An object that is no context writes no qualifier either.
  const UID plain = mDataBase->NewUID(kZelcorFormulaValidatorBoss);
  EXPECT_EQ(UTF8(ZelcorAddressTerm(UIDRef(mDataBase, plain), kFalse, 2, kFalse, 2).GetAsString(0)), "B3");
}

}  // namespace
