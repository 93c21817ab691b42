/*
 * Builds formulas in cells and named formulas and checks which of them lead back to themselves,
 * and how the error text spells the chain. Tests go one of two ways: they compare the evaluated
 * value with the expected cycle message, or they ask the search directly through ReachesItself.
 * Nothing here calls UpdateDependencies, so the cycles are found from the formulas' texts as
 * stored. The deep chain tests reuse the same helpers with thousands of names.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <list>
#include <string>

#include "tests/engine/ZelcorEvaluationFixture.h"

namespace {

using zelcor_test::EvaluationFixture;

class ZelcorCycleTest : public EvaluationFixture {
 protected:
  static std::string Cycle(const std::string& chain) { return "error 0x14F615 Evaluation leads to a cycle: " + chain; }
  // The cycle search of the formula for its own place, with the chain it records.
  bool ReachesItself(UID formulaUID, std::string* chain) {
    // The location term and every term left in the path belong to this helper: the first goes with
    // the unique_ptr, the others are deleted in the loop once their text is taken.
    InterfacePtr<IZelcorFormula> formula(db, formulaUID, IID_IZELCORFORMULA);
    InterfacePtr<IZelcorFormulaLocation> location(formula, IID_IZELCORFORMULALOCATION);
    std::unique_ptr<ZelcorTerm> target(location->GetFormulaLocation());
    std::list<ZelcorTerm*> path;
    const bool reached = formula->IsTermReachable(target.get(), &path, nullptr);
    chain->clear();
    for (ZelcorTerm* term : path) {
      if (!chain->empty()) *chain += " ";
      *chain += term->GetAsString(0).GetUTF8String();
      delete term;
    }
    return reached;
  }
};

TEST_F(ZelcorCycleTest, CellFormulasThatReachTheirOwnCellAreReported) {
  const UID a1 = AddCellFormula(table, GridAddress(0, 0), "=B1+1");
  AddCellFormula(table, GridAddress(0, 1), "=A1");
  EXPECT_EQ(ValueOf(a1), Cycle("A1 -> B1 -> A1"));
  // The formula writes its own cell as $C$1 while its location is C1, so the two must match by row
  // and column alone.
  const UID c1 = AddCellFormula(table, GridAddress(0, 2), "=$C$1+1");
  EXPECT_EQ(ValueOf(c1), Cycle("C1 -> C1")) << "absolute flags play no part";
  const UID a3 = AddCellFormula(table, GridAddress(2, 0), "=SUM(A2:B3)");
  EXPECT_EQ(ValueOf(a3), Cycle("A3 -> A3")) << "a range that holds the formula's own cell";
}

// The qualifier 'T' leads back to the table the evaluation started in, so the last link is printed
// as plain A1, while the cell in the other table keeps its prefix.
TEST_F(ZelcorCycleTest, ReferencesIntoAnotherTableKeepTheirContextInTheReport) {
  const UID other = AddTable("Other", 2, 2);
  const UID here = AddCellFormula(table, GridAddress(0, 0), "=Other.A1");
  AddCellFormula(other, GridAddress(0, 0), "='T'!A1*2");
  EXPECT_EQ(ValueOf(here), Cycle("A1 -> Other.A1 -> A1"));
}

TEST_F(ZelcorCycleTest, NamedFormulasReachingThemselvesAreReported) {
  AddNamedFormula(table, "Rate", "=rate*2");
  EXPECT_EQ(Value("=Rate+1"), Cycle("Rate -> Rate"));
  AddNamedFormula(table, "Q1", "=Q1*2");
  EXPECT_EQ(Value("=Q1"), Cycle("Q1 -> Q1")) << "an address that names a named formula is followed as a name";
  AddNamedFormula(table, "TAX1", "=B2+TAX1");
  EXPECT_EQ(Value("=TAX1+1"), Cycle("TAX1 -> TAX1"));
}

// T.Rate reads T2.Rate, which reads T.Rate again, so this is a true cycle although each link
// prints the same text. The Base pair below has equal texts too but ends at 4, giving 4+1 = 5;
// comparing names by text alone would report it wrongly.
TEST_F(ZelcorCycleTest, NamesOfOneTextInTwoTablesAreTwoFormulas) {
  const UID second = AddTable("T2", 2, 2);
  AddNamedFormula(table, "Rate", "='T2'.Rate+1");
  AddNamedFormula(second, "Rate", "='T'.Rate+1");
  const std::string value = Value("=Rate");
  EXPECT_EQ(value.rfind(Cycle("Rate -> Rate"), 0), 0u) << value;

  AddNamedFormula(second, "Base", "=4");
  AddNamedFormula(table, "Base", "='T2'.Base+1");
  EXPECT_EQ(Value("=Base"), "number 5") << "a name in another table of the same text is no cycle";
}

// The candidate text is not stored in A1. The address passed to Value stands for its place, and B1
// reading that place closes the chain.
TEST_F(ZelcorCycleTest, ACandidateFormulaIsSearchedFromItsCell) {
  AddCellFormula(table, GridAddress(0, 1), "=A1");
  EXPECT_EQ(Value("=B1", GridAddress(0, 0)), Cycle("A1 -> B1 -> A1"));
}

TEST_F(ZelcorCycleTest, SharedAndUnrelatedReferencesAreNoCycle) {
  const UID a1 = AddCellFormula(table, GridAddress(0, 0), "=B1+C1");
  AddCellFormula(table, GridAddress(0, 1), "=D1");
  AddCellFormula(table, GridAddress(0, 2), "=D1");
  AddCellFormula(table, GridAddress(0, 3), "=5");
  std::string chain;
  EXPECT_FALSE(ReachesItself(a1, &chain));
  EXPECT_EQ(chain, "") << "the path is empty again";

  // A cycle that does not pass through the formula asked.
  const UID a2 = AddCellFormula(table, GridAddress(1, 0), "=B2");
  // B2 and C2 read each other, so the search from A2 enters a loop that never meets its target. It
  // has to end there and answer false.
  AddCellFormula(table, GridAddress(1, 1), "=C2");
  AddCellFormula(table, GridAddress(1, 2), "=B2");
  EXPECT_FALSE(ReachesItself(a2, &chain));
  EXPECT_TRUE(ReachesItself(AddCellFormula(table, GridAddress(2, 0), "=A3"), &chain));
  EXPECT_EQ(chain, "T.A3") << "the path holds the location terms as they are";
  // A constant, a function without arguments and a name this test never defines give the search
  // nothing to follow.
  EXPECT_FALSE(ReachesItself(AddCellFormula(table, GridAddress(2, 1), "=1+PI()+Foo"), &chain));
}

TEST_F(ZelcorCycleTest, AWholeSheetRangeCostsWhatTheTableHolds) {
  const UID place = AddTable("Place", 1, 1);
  // The range spans 16383 columns by 16384 rows, about 268 million addresses, while the table
  // holds only a few cells. Visiting each address would not fit the time limit below.
  const UID formula = AddCellFormula(place, GridAddress(0, 0), "=SUM(T.A1:XFC16384)");
  const auto start = std::chrono::steady_clock::now();
  std::string chain;
  EXPECT_FALSE(ReachesItself(formula, &chain));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// Named formulas N0 = N1+1, ..., the last one = 1, defined deepest first or in reading order.
class ZelcorDeepChainTest : public ZelcorCycleTest {
 protected:
  // The value of Ni is length - i: with 20000 names N0 gives 20000, and N19990 gives 10, which
  // doubled is 20.
  void MakeChain(int32 length) {
    for (int32 i = 0; i < length; ++i) {
      const std::string name = "N" + std::to_string(i);
      const std::string text = i + 1 < length ? "=N" + std::to_string(i + 1) + "+1" : "=1";
      AddNamedFormula(kRootUID, name.c_str(), text.c_str());
    }
  }
};

TEST_F(ZelcorDeepChainTest, LongChainsOfNamesEvaluateWithoutExhaustingTheStack) {
  MakeChain(20000);
  EXPECT_EQ(Value("=N0"), "number 20000");
  EXPECT_EQ(Value("=N19990*2"), "number 20");
}

TEST_F(ZelcorDeepChainTest, ALongCycleIsFoundAndReported) {
  MakeChain(5000);
  AddNamedFormula(kRootUID, "Back", "=N0");
  // N4999 ended the chain with "=1". Pointing it at Back, which reads N0, turns the chain into a
  // loop of 5001 names; only its start and its closing links are compared.
  InterfacePtr<IZelcorNameTable> names(db, kRootUID, IID_IZELCORNAMETABLE);
  InterfacePtr<IZelcorFormula> last(db, names->FindByName(WideString("N4999")), IID_IZELCORFORMULA);
  ASSERT_EQ(last->SetString(WideString("=Back"), nullptr, nullptr), kSuccess);
  const std::string value = Value("=N0");
  EXPECT_EQ(value.rfind(Cycle("N0 -> N1 -> N2"), 0), 0u) << value.substr(0, 80);
  EXPECT_NE(value.find("N4999 -> Back -> N0"), std::string::npos);
}

}  // namespace
