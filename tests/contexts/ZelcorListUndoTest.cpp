#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/contexts/ZelcorDependencyTestSupport.h"

namespace {

// Undo and redo of the formula list and the dependency lists, which record each change they make, not
// a copy of the whole list: every step must come back exactly, with membership and the per-context
// answers in step with the list.
class ZelcorListUndoTest : public zelcortest::DependencyFixture {
 protected:
  void SetUp() override {
    DependencyFixture::SetUp();
    prices = AddTable("Prices", 3, 3);
    ASSERT_NE(prices, kInvalidUID);
  }

  // What one list shows after a step: its entries and, for each known formula, whether it is listed.
  using Snapshot = std::function<std::vector<UID>()>;

  // Runs each step in a transaction of its own, then undoes them all and redoes them all, comparing
  // the lists with what they were after each step.
  void CheckUndoRedo(const std::vector<std::function<void()>>& steps, const Snapshot& snapshot) {
    std::vector<std::vector<UID>> states{snapshot()};
    for (size_t i = 0; i < steps.size(); ++i) {
      db->BeginTransaction("step " + std::to_string(i));
      steps[i]();
      db->EndTransaction();
      states.push_back(snapshot());
    }
    for (size_t i = steps.size(); i > 0; --i) {
      SCOPED_TRACE("undo of step " + std::to_string(i - 1));
      ASSERT_TRUE(db->Undo());
      EXPECT_EQ(snapshot(), states[i - 1]);
    }
    for (size_t i = 1; i <= steps.size(); ++i) {
      SCOPED_TRACE("redo of step " + std::to_string(i - 1));
      ASSERT_TRUE(db->Redo());
      EXPECT_EQ(snapshot(), states[i]);
    }
  }

  UID prices = kInvalidUID;
};

TEST_F(ZelcorListUndoTest, TheFormulaListComesBackStepByStep) {
  const UID t1 = AddCellFormula(table, GridAddress(0, 0), "1");
  const UID t2 = AddCellFormula(table, GridAddress(1, 1), "1");
  const UID t3 = AddCellFormula(table, GridAddress(2, 2), "1");
  const UID p1 = AddCellFormula(prices, GridAddress(0, 0), "1");
  db->ClearUndo();
  const std::vector<UID> known{t1, t2, t3, p1};
  // The list, then the formulas it contains, then the table's own list: all three must agree.
  const Snapshot snapshot = [&]() {
    std::vector<UID> seen = FormulaList()->GetFormulaList().GetUIDs();
    seen.push_back(kInvalidUID);
    for (UID uid : known) {
      if (FormulaList()->ContainsFormula(uid)) seen.push_back(uid);
    }
    seen.push_back(kInvalidUID);
    const UIDList inTable = FormulaList()->GetContextFormulaList(table);
    for (UID uid : inTable.GetUIDs()) seen.push_back(uid);
    return seen;
  };
  CheckUndoRedo({
                    [&] {
                      FormulaList()->AddFormula(t3);
                      FormulaList()->AddFormula(p1);
                    },
                    [&] {
                      FormulaList()->AddFormula(t1);
                      FormulaList()->AddFormula(t3);  // listed already: taken out and put back
                      FormulaList()->RemoveFormula(p1);
                    },
                    [&] { FormulaList()->Sort(); },
                    [&] { FormulaList()->RemoveFormula(UID(999999)); },
                    [&] {
                      FormulaList()->AddFormula(t2);
                      FormulaList()->RemoveFormula(t1);
                      FormulaList()->AddFormula(p1);
                      FormulaList()->RemoveFormula(t3);
                    },
                },
                snapshot);
  EXPECT_EQ(FormulaList()->GetFormulaList().GetUIDs(), (std::vector<UID>{p1, t2}));
}

TEST_F(ZelcorListUndoTest, ADependencyListComesBackStepByStep) {
  const UID f1 = AddCellFormula(table, GridAddress(1, 0), "A1");
  const UID f2 = AddCellFormula(table, GridAddress(1, 1), "A1");
  const UID f3 = AddCellFormula(table, GridAddress(1, 2), "A1");
  db->ClearUndo();
  const std::vector<UID> known{f1, f2, f3};
  const Snapshot snapshot = [&]() {
    InterfacePtr<IZelcorDependencyList> list = CellList(table, 0, 0);
    std::vector<UID> seen = Entries(list);
    seen.push_back(kInvalidUID);
    for (UID uid : known) {
      if (list->HasDependency(uid)) seen.push_back(uid);
    }
    return seen;
  };
  CheckUndoRedo({
                    [&] {
                      CellList(table, 0, 0)->AddDependency(f1);
                      CellList(table, 0, 0)->AddDependency(f2);
                      CellList(table, 0, 0)->AddDependency(f3);
                    },
                    [&] {
                      CellList(table, 0, 0)->RemoveDependency(f2);
                      CellList(table, 0, 0)->AddDependency(f1);  // listed already: no change
                      CellList(table, 0, 0)->AddDependency(f2);
                    },
                    [&] {
                      CellList(table, 0, 0)->RemoveDependency(f1);
                      CellList(table, 0, 0)->RemoveDependency(f3);
                    },
                },
                snapshot);
  EXPECT_EQ(Entries(CellList(table, 0, 0)), (std::vector<UID>{f2}));
}

// A long list built one change per step keeps each undo step small: undoing the last of many steps
// takes back only that step's formula.
TEST_F(ZelcorListUndoTest, UndoingOneOfManyAddsTakesBackOnlyThatAdd) {
  std::vector<UID> formulas;
  for (int32 row = 0; row < 3; ++row) {
    for (int32 col = 0; col < 3; ++col) formulas.push_back(AddCellFormula(prices, GridAddress(row, col), "1"));
  }
  db->ClearUndo();
  for (UID uid : formulas) {
    db->BeginTransaction("add");
    FormulaList()->AddFormula(uid);
    CellList(table, 0, 0)->AddDependency(uid);
    db->EndTransaction();
  }
  ASSERT_TRUE(db->Undo());
  ASSERT_TRUE(db->Undo());
  const std::vector<UID> kept(formulas.begin(), formulas.end() - 2);
  EXPECT_EQ(FormulaList()->GetFormulaList().GetUIDs(), kept);
  EXPECT_EQ(Entries(CellList(table, 0, 0)), kept);
  EXPECT_FALSE(FormulaList()->ContainsFormula(formulas.back()));
  ASSERT_TRUE(db->Redo());
  EXPECT_TRUE(FormulaList()->ContainsFormula(formulas[formulas.size() - 2]));
  EXPECT_TRUE(CellList(table, 0, 0)->HasDependency(formulas[formulas.size() - 2]));
  EXPECT_FALSE(CellList(table, 0, 0)->HasDependency(formulas.back()));
}

}  // namespace
