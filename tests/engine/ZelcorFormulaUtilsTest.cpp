/*
 * Runs strings through the utility that turns typographic quotes into plain ones and compares the
 * text, which is changed in place, with the expected characters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/object/InterfacePtr.h"
#include "host/services/UtilsBoss.h"
#include "src/engine/IZelcorFormulaUtils.h"

namespace {

TEST(ZelcorFormulaUtilsTest, ReplacesTypographicQuotesInPlace) {
  InterfacePtr<IZelcorFormulaUtils> utils(
      static_cast<IZelcorFormulaUtils*>(UtilsBoss::QueryUtils(IID_IZELCORFORMULAUTILS)));
  ASSERT_NE(utils, nullptr);
  struct Case {
    std::u32string in;
    std::u32string out;
  };
  // The emoji takes two units in UTF-16, so a slip in counting positions would show; guillemets
  // and primes must stay.
  const std::vector<Case> cases = {
      {U"", U""},
      {U"\u201Ea\u201C \u201D\u201F", U"\"a\" \"\""},
      {U"\u2018x\u2019\u201A\u201B", U"'x'''"},
      {U"\U0001F600\u201C", U"\U0001F600\""},
      {U"\u00AB\u2032\u00BB", U"\u00AB\u2032\u00BB"},
  };
  for (const Case& c : cases) {
    WideString text(c.in);
    utils->SubstituteQuotationsWithUnicode(&text);
    EXPECT_EQ(text.GetChars(), c.out);
  }
}

}  // namespace
