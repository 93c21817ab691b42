/*
 * Checks how a formula validator derives its context and location from a story and a text index,
 * before any formula is inserted. A validator is created and set to a position, then queried for
 * its context access and formula location, which must both reflect that position. Inside a cell
 * they give the table and the cell's address; in plain story text they give the global context and
 * no address. A combined call must return the same as the two separate ones.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/object/HostBoss.h"
#include "src/contexts/IZelcorContextAccess.h"
#include "src/contexts/IZelcorFormulaLocation.h"
#include "src/engine/IZelcorFormulaValidator.h"
#include "src/engine/ZelcorTypes.h"
#include "tests/contexts/ZelcorTableFixture.h"

namespace {

using zelcortest::TableFixture;

class ZelcorValidatorContextTest : public TableFixture {
 protected:
  // Creates a new validator for each position and sets it before anything is asked of it, since
  // the index decides both context and location. The result is null if the object cannot be
  // created.
  InterfacePtr<IZelcorFormulaValidator> Validator(TextIndex at) {
    InterfacePtr<IZelcorFormulaValidator> validator(
        static_cast<IZelcorFormulaValidator*>(CreateObject(kZelcorFormulaValidatorBoss, IID_IZELCORFORMULAVALIDATOR)));
    if (validator) validator->Set(UIDRef(db, story), at);
    return validator;
  }
};

// Candidate text belongs to the table it would be inserted into, and to the global context elsewhere.
TEST_F(ZelcorValidatorContextTest, TheContextIsTheTableAtTheTextIndexElseTheGlobalOne) {
  const UID table = NewTable(3, 2);
  InterfacePtr<IZelcorContext>(db, table, IID_IZELCORCONTEXT)->SetName(PMString("Prices"));
  struct Case {
    const char* name;
    TextIndex at;
    UID context;
  };
  // The indices are read after the table is made, which changes the text. Validators insert
  // nothing, so the indices stay valid through all the cases.
  const std::vector<Case> cases = {
      {"in a cell", CellStart(table, GridAddress(2, 1)), table},
      {"in story text", Model()->GetPrimaryStoryThreadSpan() - 2, kRootUID},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InterfacePtr<IZelcorFormulaValidator> validator = Validator(c.at);
    ASSERT_TRUE(validator);
    InterfacePtr<IZelcorContextAccess> access(validator, IID_IZELCORCONTEXTACCESS);
    ASSERT_TRUE(access);
    EXPECT_EQ(access->GetContextUID(), c.context);
    EXPECT_EQ(access->GetContextDataBase(), db);
    EXPECT_EQ(access->GetContextRef(), UIDRef(db, c.context));
    InterfacePtr<IZelcorContext> context(access->QueryContext());
    EXPECT_EQ(::GetUID(context), c.context);
  }
}

TEST_F(ZelcorValidatorContextTest, TheLocationIsTheCellAtTheTextIndexAndNilOutsideTables) {
  const UID table = NewTable(3, 2);
  InterfacePtr<IZelcorFormulaValidator> inCell = Validator(CellStart(table, GridAddress(2, 1)));
  InterfacePtr<IZelcorFormulaLocation> location(inCell, IID_IZELCORFORMULALOCATION);
  ASSERT_TRUE(location);
  std::unique_ptr<ZelcorTerm> term(location->GetFormulaLocation());
  ASSERT_TRUE(term);
  ASSERT_EQ(term->GetType(), ZelcorTerm::kAddress);
  auto* address = static_cast<ZelcorAddressTerm*>(term.get());
  EXPECT_EQ(address->GetContext(), UIDRef(db, table));
  EXPECT_EQ(address->GetRow(), 2);
  // Rows count from 0 and columns from 1, so grid cell (2, 1) gives row 2 and column 2.
  EXPECT_EQ(address->GetColumn(), 2);
  EXPECT_FALSE(address->IsRowAbsolute());
  EXPECT_FALSE(address->IsColumnAbsolute());

  InterfacePtr<IZelcorFormulaValidator> inText = Validator(Model()->GetPrimaryStoryThreadSpan() - 2);
  // The interface itself must exist outside tables too; only the location it returns is null.
  InterfacePtr<IZelcorFormulaLocation> outside(inText, IID_IZELCORFORMULALOCATION);
  ASSERT_TRUE(outside);
  EXPECT_EQ(outside->GetFormulaLocation(), nullptr);
}

// The location with its context, from one lookup, agrees with the location and the context access.
TEST_F(ZelcorValidatorContextTest, TheLocationWithItsContextAgreesWithBothAskedApart) {
  const UID table = NewTable(3, 2);
  const std::vector<TextIndex> positions = {CellStart(table, GridAddress(2, 1)), CellStart(table, GridAddress(0, 0)),
                                            Model()->GetPrimaryStoryThreadSpan() - 2};
  for (TextIndex at : positions) {
    SCOPED_TRACE(at);
    InterfacePtr<IZelcorFormulaValidator> validator = Validator(at);
    InterfacePtr<IZelcorFormulaLocation> location(validator, IID_IZELCORFORMULALOCATION);
    InterfacePtr<IZelcorContextAccess> access(validator, IID_IZELCORCONTEXTACCESS);
    ASSERT_TRUE(location);
    ASSERT_TRUE(access);
    ZelcorTerm* found = nullptr;
    UIDRef context;
    IDataBase* contextDataBase = nullptr;
    // Succeeds at every position, unlike the same call on a start marker, which returns kFalse
    // outside tables. In story text the validator still gives the global context, with a null
    // term. The optional cell argument is left out here.
    ASSERT_TRUE(location->GetFormulaLocationAndContext(&found, &context, &contextDataBase));
    std::unique_ptr<ZelcorTerm> together(found);
    std::unique_ptr<ZelcorTerm> apart(location->GetFormulaLocation());
    EXPECT_EQ(context, access->GetContextRef());
    EXPECT_EQ(contextDataBase, access->GetContextDataBase());
    // Either both terms are null or neither is, so the single null check below is enough before
    // both are dereferenced.
    ASSERT_EQ(together == nullptr, apart == nullptr);
    if (apart != nullptr) {
      EXPECT_EQ(together->GetAsString(0), apart->GetAsString(0));
      EXPECT_EQ(static_cast<ZelcorAddressTerm*>(together.get())->GetContext(),
                static_cast<ZelcorAddressTerm*>(apart.get())->GetContext());
    }
  }
}

}  // namespace
