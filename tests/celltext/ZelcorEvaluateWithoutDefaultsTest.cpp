// Evaluation in a document whose workspace holds no number-format defaults: the result cannot be
// formatted, so the item fails and the span keeps what it shows, the same in every build.
#include "tests/celltext/ZelcorCellTextFixture.h"

namespace zelcortest {
namespace {

const std::string kMarker = "\xEF\xBB\xBF";
std::string Span(const std::string& shown) { return kMarker + shown + kMarker; }

// The cell-text document without the default-attributes command.
class EvaluateWithoutDefaultsTest : public CellTextFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    table = NewTable(3, 4);
    ASSERT_NE(table, kInvalidUID);
    Rename(table, "T");
    ContextMgr()->RegisterContext(table);
    CmdUtils::ClearScheduledCmds();
  }
};

TEST_F(EvaluateWithoutDefaultsTest, TheResultCannotBeFormattedSoTheSpanStaysEmpty) {
  struct Case {
    const char* name;
    GridAddress cell;
    const char* text;
  };
  // Whatever the result, there is no format type to show it by.
  const std::vector<Case> cases = {
      {"number", A1, "=5*2"}, {"text", B1, "=\"ab\""}, {"number from a cell", C1, "=B2+7"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UID formula = Convert(c.cell, c.text);
    ASSERT_NE(formula, kInvalidUID);
    EXPECT_EQ(Shown(formula), "");
    EXPECT_EQ(CellText(c.cell), Span(""));

    InterfacePtr<IZelcorFormula> carried(db, formula, IID_IZELCORFORMULA);
    ASSERT_TRUE(carried);
    WideString text("unchanged");
    UID charStyle = UID(77);
    UID cellStyle = UID(78);
    EXPECT_EQ(carried->EvaluateToString(&text, nullptr, &charStyle, &cellStyle), kFailure);

    // A forced evaluation fails the same way and still leaves the text.
    EXPECT_EQ(Evaluate({formula}, true), kSuccess);
    EXPECT_EQ(CellText(c.cell), Span(""));
    // Composing the line queues an evaluation; it too leaves the text.
    EXPECT_GE(Recompose(), 0);
    CmdUtils::ProcessScheduledCmds();
    EXPECT_EQ(CellText(c.cell), Span(""));
  }
}

TEST_F(EvaluateWithoutDefaultsTest, AReaderBroughtUpToDateByItsCellKeepsItsText) {
  Type(A2, "5");
  const UID formula = Convert(B2, "=A2*2");
  ASSERT_NE(formula, kInvalidUID);
  CmdUtils::ProcessScheduledCmds();
  EXPECT_EQ(CellText(B2), Span(""));

  // The read cell changes without the host telling anyone; its list evaluates the reader at once.
  ASSERT_EQ(Insert(CellStart(A2), "2"), kSuccess);
  CmdUtils::ClearScheduledCmds();
  InterfacePtr<IZelcorDependencyList> readers = Dependents(A2);
  ASSERT_TRUE(readers);
  ASSERT_TRUE(readers->HasDependency(formula));
  readers->UpdateDependents(0);
  EXPECT_EQ(CellText(B2), Span(""));
  readers->UpdateDependents(1);
  CmdUtils::ProcessScheduledCmds();
  EXPECT_EQ(CellText(B2), Span(""));
}

}  // namespace
}  // namespace zelcortest
