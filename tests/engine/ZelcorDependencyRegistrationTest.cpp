/*
 * Registers formulas with UpdateDependencies and then reads the dependency lists of cells and
 * named formulas to see where the formula's UID arrived. A cell formula enters the lists of the
 * cells and names it reads; each of those names in turn enters the lists of what its own text
 * reads. CellsHolding turns the cell side into a set of addresses that can be compared whole, and
 * NameList gives the name side. Registering comes first and unregistering must walk the same way
 * to take the entries out again, which many tests check at their end.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host/tables/ITableModel.h"
#include "src/contexts/IZelcorDependencyList.h"
#include "src/engine/ZelcorTypes.h"
#include "tests/engine/ZelcorEvaluationFixture.h"

namespace {

// Which cells and named formulas a formula's registration reaches. T is 3 x 4, Prices 3 x 3.
class ZelcorDependencyRegistrationTest : public zelcor_test::EvaluationFixture {
 protected:
  // The base fixture goes first because AddTable needs what it prepares. A failed assertion here
  // keeps the test body from running with an invalid table.
  void SetUp() override {
    EvaluationFixture::SetUp();
    prices = AddTable("Prices", 3, 3);
    ASSERT_NE(prices, kInvalidUID);
  }

  // Row and column count from zero: (0, 2) is C1 and (2, 3) is D3, the cell where most formulas
  // here are placed.
  InterfacePtr<IZelcorDependencyList> CellList(UID inTable, int32 row, int32 col) {
    return InterfacePtr<IZelcorDependencyList>(Cell(inTable, GridAddress(row, col)), IID_IZELCORDEPENDENCYLIST);
  }
  InterfacePtr<IZelcorDependencyList> NameList(UID name) {
    return InterfacePtr<IZelcorDependencyList>(db, name, IID_IZELCORDEPENDENCYLIST);
  }
  // The cells of both tables whose lists hold the formula, as "T!A1".
  std::set<std::string> CellsHolding(UID formula) {
    // Only the tables T and Prices are scanned, so a test that adds another table has to look at
    // that table's cells itself. Comparing the whole set also catches a registration that reached
    // too many cells.
    std::set<std::string> cells;
    for (auto [uid, name] : {std::pair<UID, const char*>(table, "T"), {prices, "Prices"}}) {
      InterfacePtr<ITableModel> model(db, uid, IID_ITABLEMODEL);
      for (int32 row = 0; row < model->GetTotalRows().count; ++row) {
        for (int32 col = 0; col < model->GetTotalCols().count; ++col) {
          // ColumnLetters counts columns from one, hence the col + 1: row 2 and column 3 in T
          // become "T!D3". A cell that offers no list counts as not holding the formula.
          InterfacePtr<IZelcorDependencyList> list = CellList(uid, row, col);
          if (list && list->HasDependency(formula))
            cells.insert(std::string(name) + "!" + ZelcorAddressNotation::ColumnLetters(col + 1).GetUTF8String() +
                         std::to_string(row + 1));
        }
      }
    }
    return cells;
  }
  // A value of 1 registers and 0 takes the registration back. The assertion leaves only this
  // helper when it fails, so the calling test goes on and fails in its own checks.
  void Register(UID formula, int16 add) {
    InterfacePtr<IZelcorFormula> calc(db, formula, IID_IZELCORFORMULA);
    ASSERT_TRUE(calc);
    calc->UpdateDependencies(add);
  }

  UID prices = kInvalidUID;
};

TEST_F(ZelcorDependencyRegistrationTest, RegistersTheCellsAFormulaCanRead) {
  struct Case {
    const char* name;
    const char* text;
    std::set<std::string> cells;
  };
  // The chained range "A1:B2:C3" works as A1:B2 joined with B2:C3: four cells from each, B2 in
  // both, seven in all. A context that is not found, including one written in another case, leaves
  // the reference with the formula's own table, whereas 'Document' is found and has no cells.
  // "A1:ZZ16000" names over 11 million addresses, of which T has twelve.
  const std::vector<Case> cases = {
      {"two cells", "A1+B1", {"T!A1", "T!B1"}},
      {"a range in a function", "SUM(A1:B2)", {"T!A1", "T!B1", "T!A2", "T!B2"}},
      {"qualified with a dot", "'Prices'.A1", {"Prices!A1"}},
      {"qualified with a bang", "'Prices'!A1", {"Prices!A1"}},
      {"qualified range", "'Prices'.A1:B2", {"Prices!A1", "Prices!B1", "Prices!A2", "Prices!B2"}},
      {"context names match exactly", "'prices'.A1", {"T!A1"}},
      {"unknown context", "'Nowhere'.A1", {"T!A1"}},
      {"unquoted context qualifies like a quoted one", "Prices.A1", {"Prices!A1"}},
      {"unquoted context with a bang", "Prices!B3+1", {"Prices!B3"}},
      {"unquoted qualified range", "SUM(Prices.A1:A3)", {"Prices!A1", "Prices!A2", "Prices!A3"}},
      {"qualified range with absolute corners", "'Prices'!$B$1:$C$1", {"Prices!B1", "Prices!C1"}},
      {"a qualifier reaches only its own reference", "A1+Prices.B2*C1", {"T!A1", "Prices!B2", "T!C1"}},
      {"qualified and own cells in one function",
       "SUM('Prices'.A1:A2, A1:A2)",
       {"Prices!A1", "Prices!A2", "T!A1", "T!A2"}},
      {"the formula's own table named as context", "T.B2+Prices.B2", {"T!B2", "Prices!B2"}},
      {"a qualifier inside parentheses", "('Prices'.C3)*2", {"Prices!C3"}},
      {"string literal qualifies nothing", "CONCATENATE(\"Prices\", A1)", {"T!A1"}},
      {"range of a number drops the error", "5:A1", {"T!A1"}},
      {"second colon pairs with the last cell", "A1:B2:C3", {"T!A1", "T!B1", "T!A2", "T!B2", "T!C2", "T!B3", "T!C3"}},
      {"global context has no cells", "'Document'.A1", {}},
      {"cells outside the table register nothing",
       "A1:Z100",
       {"T!A1", "T!B1", "T!C1", "T!D1", "T!A2", "T!B2", "T!C2", "T!D2", "T!A3", "T!B3", "T!C3", "T!D3"}},
      {"a huge range registers only the table's cells",
       "A1:ZZ16000",
       {"T!A1", "T!B1", "T!C1", "T!D1", "T!A2", "T!B2", "T!C2", "T!D2", "T!A3", "T!B3", "T!C3", "T!D3"}},
      {"a huge range still pairs its last cell",
       "A1:ZZ16000:B3",
       {"T!A1", "T!B1", "T!C1", "T!D1", "T!A2", "T!B2", "T!C2", "T!D2", "T!A3", "T!B3", "T!C3", "T!D3"}},
      {"numbers and strings register nothing", "1+\"A1\"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case puts its formula in D3, which the widest ranges include, so the formula may stand
    // in its own cell's list. Unregistering at the end of a case keeps its entries out of the next
    // one.
    const UID formula = AddCellFormula(table, GridAddress(2, 3), c.text);
    Register(formula, 1);
    EXPECT_EQ(CellsHolding(formula), c.cells) << c.text;
    Register(formula, 0);
    EXPECT_TRUE(CellsHolding(formula).empty()) << "unregistering takes back what registering did: " << c.text;
  }
}

TEST_F(ZelcorDependencyRegistrationTest, RegisteringIsIdempotentAndUnregisteringTheUnknownChangesNothing) {
  // The text reads A1 twice and is registered twice below, yet the list of A1 must hold the UID
  // once.
  const UID formula = AddCellFormula(table, GridAddress(2, 3), "A1+A1");
  const UID other = AddCellFormula(table, GridAddress(2, 2), "B1");
  Register(formula, 1);
  Register(formula, 1);
  InterfacePtr<IZelcorDependencyList> a1 = CellList(table, 0, 0);
  EXPECT_EQ(a1->GetDependencyCount(), 1);
  // The flag is cleared after the registrations above, so that only the removal below could set
  // it. The formula in C3 reads B1 but was never registered there.
  db->SetModified(kFalse);
  Register(other, 0);
  EXPECT_FALSE(db->IsModified()) << "removing what was never registered marks nothing";
  EXPECT_EQ(a1->GetDependencyCount(), 1);
}

TEST_F(ZelcorDependencyRegistrationTest, NamedFormulasRegisterWhatTheyRead) {
  // Registration goes in two steps: the formula enters the list of N, and N enters the list of C1.
  // The cell C1 thus knows the formula only through N.
  const UID n = AddNamedFormula(table, "N", "C1*2");
  const UID formula = AddCellFormula(table, GridAddress(2, 3), "N+1");
  Register(formula, 1);
  EXPECT_TRUE(NameList(n)->HasDependency(formula));
  EXPECT_TRUE(CellList(table, 0, 2)->HasDependency(n)) << "the name's own UID sits in C1's list";
  EXPECT_FALSE(CellList(table, 0, 2)->HasDependency(formula));

  // Another user of N does not keep N's registrations when one user unregisters.
  const UID second = AddCellFormula(table, GridAddress(2, 2), "N");
  Register(second, 1);
  // The formula's removal walks on into N and takes N out of C1's list, even though the second
  // formula still stands in N's own list.
  Register(formula, 0);
  EXPECT_FALSE(NameList(n)->HasDependency(formula));
  EXPECT_TRUE(NameList(n)->HasDependency(second));
  EXPECT_FALSE(CellList(table, 0, 2)->HasDependency(n));
}

TEST_F(ZelcorDependencyRegistrationTest, AnAddressAlsoRegistersANameSpeltLikeIt) {
  // Both addresses in the formula also spell a name: "a1" in the table and "C3" in the global
  // table. The name is registered in addition to the cell, not in place of it.
  const UID local = AddNamedFormula(table, "a1", "B2");
  const UID global = AddNamedFormula(kRootUID, "C3", "1");
  const UID formula = AddCellFormula(table, GridAddress(2, 3), "A1+C3");
  Register(formula, 1);
  EXPECT_TRUE(NameList(local)->HasDependency(formula)) << "names match without regard to case";
  EXPECT_TRUE(NameList(global)->HasDependency(formula)) << "the global table is asked when the table's has none";
  EXPECT_TRUE(CellList(table, 1, 1)->HasDependency(local));
  // B2 is missing here because its list holds the UID of the name a1, not that of the formula.
  EXPECT_EQ(CellsHolding(formula), (std::set<std::string>{"T!A1", "T!C3"}));
}

TEST_F(ZelcorDependencyRegistrationTest, NamesThatCiteThemselvesOrEachOtherEnd) {
  // Self reads itself, so its own UID belongs in its own list. Ping and Pong read each other, and
  // the walk must stop on coming back to a name it has already visited, both when adding and when
  // removing.
  const UID self = AddNamedFormula(table, "Self", "Self+A1");
  const UID ping = AddNamedFormula(table, "Ping", "Pong+B1");
  const UID pong = AddNamedFormula(table, "Pong", "Ping+C1");
  const UID formula = AddCellFormula(table, GridAddress(2, 3), "Self+Ping");
  Register(formula, 1);
  EXPECT_TRUE(NameList(self)->HasDependency(self));
  EXPECT_TRUE(NameList(self)->HasDependency(formula));
  EXPECT_TRUE(CellList(table, 0, 0)->HasDependency(self));
  EXPECT_TRUE(NameList(ping)->HasDependency(pong));
  EXPECT_TRUE(NameList(pong)->HasDependency(ping));
  EXPECT_TRUE(CellList(table, 0, 1)->HasDependency(ping));
  EXPECT_TRUE(CellList(table, 0, 2)->HasDependency(pong));
  Register(formula, 0);
  EXPECT_FALSE(NameList(self)->HasDependency(formula));
  EXPECT_FALSE(CellList(table, 0, 0)->HasDependency(self));
}

TEST_F(ZelcorDependencyRegistrationTest, DiamondsOfNamesAreWalkedOncePerName) {
  // Forty levels of two names that both cite both names of the next level: walking every path would
  // take 2^40 steps.
  constexpr int kLevels = 40;
  // Index i holds the names Li and Ri. Both get the same text, "L1+R1" at level 0 for instance,
  // and the two names of level 39 read A1.
  std::vector<UID> left, right;
  for (int i = 0; i < kLevels; ++i) {
    const std::string next =
        i + 1 < kLevels ? "L" + std::to_string(i + 1) + "+R" + std::to_string(i + 1) : std::string("A1");
    left.push_back(AddNamedFormula(table, ("L" + std::to_string(i)).c_str(), next.c_str()));
    right.push_back(AddNamedFormula(table, ("R" + std::to_string(i)).c_str(), next.c_str()));
  }
  const UID formula = AddCellFormula(table, GridAddress(2, 3), "L0+R0");
  Register(formula, 1);
  // The loop starts at 1 because the names of level 0 are read by the cell formula, not by names
  // of a level above.
  for (int i = 1; i < kLevels; ++i) {
    EXPECT_TRUE(NameList(left[i])->HasDependency(left[i - 1])) << i;
    EXPECT_TRUE(NameList(left[i])->HasDependency(right[i - 1])) << i;
    EXPECT_TRUE(NameList(right[i])->HasDependency(left[i - 1])) << i;
  }
  EXPECT_TRUE(CellList(table, 0, 0)->HasDependency(left.back()));
  EXPECT_TRUE(CellList(table, 0, 0)->HasDependency(right.back()));
}

TEST_F(ZelcorDependencyRegistrationTest, QualifiedNamesRegisterInTheNamedContext) {
  // Two pairs share a spelling on purpose: Rate exists in both tables with different texts, and
  // the name Prices in T is spelt like the other table. A reference resolved in the wrong place
  // therefore shows up as a different cell.
  const UID ownRate = AddNamedFormula(table, "Rate", "B1");
  const UID pricesRate = AddNamedFormula(prices, "Rate", "A2");
  const UID pricesName = AddNamedFormula(table, "Prices", "C1");
  const UID pricesOnly = AddNamedFormula(prices, "Tax", "B3");
  struct Case {
    const char* name;
    const char* text;
    std::set<UID> namesHolding;   // named formulas whose lists get the formula
    std::set<std::string> cells;  // cells that get the formula or one of those names
  };
  const std::vector<Case> cases = {
      {"quoted context", "'Prices'.Rate*2", {pricesRate}, {"Prices!A2"}},
      {"unquoted context", "Prices!Rate", {pricesRate}, {"Prices!A2"}},
      {"a name only the other context has", "Prices.Tax", {pricesOnly}, {"Prices!B3"}},
      {"unqualified name stays in its own context", "Rate+Prices.Rate", {ownRate, pricesRate}, {"T!B1", "Prices!A2"}},
      {"a context name is no named formula", "Prices.A1", {}, {"Prices!A1"}},
      {"the same name as an operand is one", "Prices+1", {pricesName}, {"T!C1"}},
  };
  const std::vector<UID> names = {ownRate, pricesRate, pricesName, pricesOnly};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UID formula = AddCellFormula(table, GridAddress(2, 3), c.text);
    Register(formula, 1);
    std::set<UID> holding;
    // The cells come from the formula and from all four names together. For "Rate+Prices.Rate" the
    // formula itself reads no cell; T!B1 comes from the Rate of T, and Prices!A2 from the other
    // Rate, whose plain A2 means its own table.
    std::set<std::string> cells = CellsHolding(formula);
    for (UID name : names) {
      if (NameList(name)->HasDependency(formula)) holding.insert(name);
      for (const std::string& cell : CellsHolding(name)) cells.insert(cell);
    }
    EXPECT_EQ(holding, c.namesHolding) << c.text;
    EXPECT_EQ(cells, c.cells) << c.text;
    Register(formula, 0);
    for (UID name : names) {
      EXPECT_FALSE(NameList(name)->HasDependency(formula)) << c.text;
      // The names were registered only through this formula, so taking it back must leave their
      // cells empty as well; leftovers would be counted in the next case.
      EXPECT_TRUE(CellsHolding(name).empty()) << "unregistering reaches the names' own cells: " << c.text;
    }
    EXPECT_TRUE(CellsHolding(formula).empty()) << c.text;
  }
}

TEST_F(ZelcorDependencyRegistrationTest, AContextNameWithASpaceQualifiesItsRange) {
  const UID list = AddTable("Price list", 4, 2);
  ASSERT_NE(list, kInvalidUID);
  const UID formula = AddCellFormula(table, GridAddress(2, 3), "SUM('Price list'.B2:B4)+B2");
  Register(formula, 1);
  // B2:B4 covers rows 1 to 3 of column 1 counted from zero. All eight cells are checked, since
  // CellsHolding does not scan this table.
  for (int32 row = 0; row < 4; ++row) {
    for (int32 col = 0; col < 2; ++col) {
      EXPECT_EQ(CellList(list, row, col)->HasDependency(formula), col == 1 && row >= 1) << row << "," << col;
    }
  }
  EXPECT_EQ(CellsHolding(formula), (std::set<std::string>{"T!B2"})) << "the unqualified B2 is the own table's";
  Register(formula, 0);
  for (int32 row = 1; row < 4; ++row) EXPECT_FALSE(CellList(list, row, 1)->HasDependency(formula)) << row;
}

TEST_F(ZelcorDependencyRegistrationTest, AFormulaWithoutUIDChangesNoList) {
  // The formula is created on its own instead of being added to a table or a name. The lists store
  // UIDs, so without one there is nothing to enter for A1, and the database must stay unmodified.
  InterfacePtr<IZelcorFormula> formula(
      static_cast<IZelcorFormula*>(CreateObject(kZelcorFormulaValidatorBoss, IID_IZELCORFORMULA)));
  ASSERT_TRUE(formula);
  ASSERT_EQ(formula->SetString(WideString("A1"), nullptr, nullptr), kSuccess);
  db->SetModified(kFalse);
  formula->UpdateDependencies(1);
  EXPECT_EQ(CellList(table, 0, 0)->GetDependencyCount(), 0);
  EXPECT_FALSE(db->IsModified());
}

}  // namespace
