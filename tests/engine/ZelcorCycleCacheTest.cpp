#include <gtest/gtest.h>

#include <string>

#include "tests/engine/ZelcorEvaluationFixture.h"

namespace {

using zelcor_test::EvaluationFixture;

// Answers of earlier cycle searches are kept between evaluations; these are the changes after which a
// kept answer would be stale. Formulas are registered as the formula commands register them.
class ZelcorCycleCacheTest : public EvaluationFixture {
 protected:
  static std::string Cycle(const std::string& chain) { return "error 0x14F615 Evaluation leads to a cycle: " + chain; }
  static bool IsCycle(const std::string& value) { return value.rfind(Cycle(""), 0) == 0; }

  UID AddRegistered(UID inTable, GridAddress cell, const char* text) {
    const UID uid = AddCellFormula(inTable, cell, text);
    Formula(uid)->UpdateDependencies(1);
    return uid;
  }
  InterfacePtr<IZelcorFormula> Formula(UID uid) { return InterfacePtr<IZelcorFormula>(db, uid, IID_IZELCORFORMULA); }
  void Unregister(UID uid) { Formula(uid)->UpdateDependencies(0); }
};

TEST_F(ZelcorCycleCacheTest, ANewFormulaThatClosesACycleIsSeenByTheFormulasOnIt) {
  const UID a1 = AddRegistered(table, GridAddress(0, 0), "=B1+1");
  EXPECT_EQ(ValueOf(a1), "number 1");
  EXPECT_EQ(ValueOf(a1), "number 1") << "a kept answer gives the same value";
  AddRegistered(table, GridAddress(0, 1), "=A1");
  EXPECT_EQ(ValueOf(a1), Cycle("A1 -> B1 -> A1"));
}

TEST_F(ZelcorCycleCacheTest, ChangingAReadFormulaToCloseACycleIsSeen) {
  const UID a1 = AddRegistered(table, GridAddress(0, 0), "=B1+1");
  const UID b1 = AddRegistered(table, GridAddress(0, 1), "=2");
  EXPECT_FALSE(IsCycle(ValueOf(a1)));
  Unregister(b1);
  ASSERT_EQ(Formula(b1)->SetString(WideString("=A1"), nullptr, nullptr), kSuccess);
  Formula(b1)->UpdateDependencies(1);
  EXPECT_EQ(ValueOf(a1), Cycle("A1 -> B1 -> A1"));
  EXPECT_EQ(ValueOf(b1), Cycle("B1 -> A1 -> B1"));
}

TEST_F(ZelcorCycleCacheTest, RemovingAFormulaOpensTheCycle) {
  const UID a1 = AddRegistered(table, GridAddress(0, 0), "=B1+1");
  const UID b1 = AddRegistered(table, GridAddress(0, 1), "=A1");
  EXPECT_EQ(ValueOf(a1), Cycle("A1 -> B1 -> A1"));
  Unregister(b1);
  Formula(b1)->Clear();
  EXPECT_FALSE(IsCycle(ValueOf(a1)));
  // And closing it again is seen once more.
  ASSERT_EQ(Formula(b1)->SetString(WideString("=A1"), nullptr, nullptr), kSuccess);
  Formula(b1)->UpdateDependencies(1);
  EXPECT_EQ(ValueOf(a1), Cycle("A1 -> B1 -> A1"));
}

TEST_F(ZelcorCycleCacheTest, AFormulaThatNothingReadsLeavesOthersCorrect) {
  const UID a1 = AddRegistered(table, GridAddress(0, 0), "=B1+1");
  EXPECT_EQ(ValueOf(a1), "number 1");
  const UID c1 = AddRegistered(table, GridAddress(0, 2), "=A1");
  EXPECT_FALSE(IsCycle(ValueOf(c1)));
  EXPECT_EQ(ValueOf(a1), "number 1");
  // A formula in B1, which A1 reads, closes A1 -> B1 -> C1 -> A1.
  AddRegistered(table, GridAddress(0, 1), "=C1");
  EXPECT_EQ(ValueOf(a1), Cycle("A1 -> B1 -> C1 -> A1"));
  EXPECT_EQ(ValueOf(c1), Cycle("C1 -> A1 -> B1 -> C1"));
}

// Names and contexts are found by name: a new name, or a context given the name a formula reads, adds a
// way between formulas although no formula changed.
TEST_F(ZelcorCycleCacheTest, ANewNameThatClosesACycleIsSeen) {
  const UID a1 = AddRegistered(table, GridAddress(0, 0), "=Rate+1");
  EXPECT_FALSE(IsCycle(ValueOf(a1)));
  AddNamedFormula(table, "Rate", "=A1*2");
  EXPECT_TRUE(IsCycle(ValueOf(a1))) << ValueOf(a1);
}

TEST_F(ZelcorCycleCacheTest, NamingAContextThatClosesACycleIsSeen) {
  const UID other = AddTable("Other", 2, 2);
  const UID here = AddRegistered(table, GridAddress(0, 0), "=Later.A1");
  AddRegistered(other, GridAddress(0, 0), "='T'!A1*2");
  EXPECT_FALSE(IsCycle(ValueOf(here)));
  Rename(other, "Later");
  EXPECT_EQ(ValueOf(here), Cycle("A1 -> Later.A1 -> A1"));
}

}  // namespace
