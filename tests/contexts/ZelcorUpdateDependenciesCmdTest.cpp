/*
 * Checks the command that adds or removes the dependencies of all formulas of one context. The
 * context travels as the command's single item and the direction as its boolean: kTrue registers,
 * kFalse removes. Formulas must be in the formula list first; the results are then read from the
 * dependency lists of the cells they refer to.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/contexts/ZelcorDependencyTestSupport.h"

namespace {

class ZelcorUpdateDependenciesCmdTest : public zelcortest::DependencyFixture {
 protected:
  void SetUp() override {
    DependencyFixture::SetUp();
    prices = AddTable("Prices", 3, 3);
    ASSERT_NE(prices, kInvalidUID);
  }
  // A null item list leaves the command without one, which is a case of its own, different from a
  // list holding an invalid UID.
  ErrorCode Process(const UIDList* items, bool16 add) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kZelcorUpdateDependenciesCmdBoss));
    if (command == nullptr) return ErrorCode(-1);
    if (items != nullptr) command->SetItemList(*items);
    InterfacePtr<IBoolData> data(command, IID_IBOOLDATA);
    if (data) data->Set(add);
    return CmdUtils::ProcessCommand(command);
  }

  UID prices = kInvalidUID;
};

TEST_F(ZelcorUpdateDependenciesCmdTest, RegistersAndRemovesEveryFormulaOfOneContext) {
  const UID f1 = AddCellFormula(table, GridAddress(2, 0), "A1");
  // Reads a cell in each table, so its UID must turn up in two dependency lists, and removal must
  // clear the one in the other table too.
  const UID f2 = AddCellFormula(table, GridAddress(2, 1), "B1+'Prices'.A1");
  const UID other = AddCellFormula(prices, GridAddress(2, 2), "A1");
  for (UID uid : {f1, f2, other}) FormulaList()->AddFormula(uid);
  const UIDList items(UIDRef(db, table));
  ASSERT_EQ(Process(&items, kTrue), kSuccess);
  EXPECT_EQ(Entries(CellList(table, 0, 0)), (std::vector<UID>{f1}));
  EXPECT_EQ(Entries(CellList(table, 0, 1)), (std::vector<UID>{f2}));
  EXPECT_EQ(Entries(CellList(prices, 0, 0)), (std::vector<UID>{f2})) << "only the context's own formulas";
  ASSERT_EQ(Process(&items, kFalse), kSuccess);
  EXPECT_EQ(CellList(table, 0, 0)->GetDependencyCount(), 0);
  EXPECT_EQ(CellList(prices, 0, 0)->GetDependencyCount(), 0);

  const UIDList empty(UIDRef(db, AddTable("Empty", 1, 1)));
  EXPECT_EQ(Process(&empty, kTrue), kSuccess) << "a context without formulas";
}

TEST_F(ZelcorUpdateDependenciesCmdTest, FailsWithoutExactlyOneExistingContext) {
  const UID f1 = AddCellFormula(table, GridAddress(2, 0), "A1");
  FormulaList()->AddFormula(f1);
  // Both items are existing contexts, so only their number can make the command fail.
  UIDList two(db);
  two.Append(table);
  two.Append(prices);
  const UIDList invalid(UIDRef(db, kInvalidUID));
  const UIDList gone(UIDRef(db, UID(999999)));
  struct Case {
    const char* name;
    const UIDList* items;
  } cases[] = {{"no item list", nullptr}, {"two items", &two}, {"invalid UID", &invalid}, {"no such object", &gone}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Process(c.items, kTrue), kFailure);
    // The formula reads A1, so a count above 0 would mean that the failed command had registered
    // something anyway.
    EXPECT_EQ(CellList(table, 0, 0)->GetDependencyCount(), 0);
  }
}

}  // namespace
