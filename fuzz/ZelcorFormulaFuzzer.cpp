// Formula text: parsing never crashes, and a formula that parses prints as text that parses back to
// the same postfix list, exactly, and streams back to the same bytes.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/ZelcorFuzzHost.h"
#include "host/db/IPMStream.h"
#include "src/engine/ZelcorParser.h"
#include "tests/engine/ZelcorEngineTestUtils.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zelcor_fuzz::StartHost();
  return 0;
}

namespace {

std::vector<uint8> Write(IZelcorFormula* formula) {
  MemoryStream out;
  formula->ReadWrite(&out, kZelcorFormulaImpl);
  return out.TakeBytes();
}

// Control characters are written as \u{..} so that a report shows every character of the case.
std::string Visible(const std::string& utf8) {
  std::string out;
  for (unsigned char c : utf8) {
    if (c < 0x20) {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "\\u{%x}", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

[[noreturn]] void Fail(const char* what, const WideString& text, const std::string& a, const std::string& b) {
  std::fprintf(stderr, "%s\n  text: %s\n  first: %s\n  second: %s\n", what, Visible(text.GetUTF8String()).c_str(),
               Visible(a).c_str(), Visible(b).c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const WideString text = zelcor_fuzz::TextFromBytes(data, size);
  InterfacePtr<IZelcorFormula> formula = zelcor_test::NewFormula();
  if (formula == nullptr) std::abort();
  int32 position = 0, length = 0;
  const ErrorCode result = formula->SetString(text, &position, &length);
  const WideString printed = formula->GetString();
  // A check without terms tells the same outcome.
  int32 checkPosition = 0, checkLength = 0;
  if (ZelcorParser::ParseFormula(text, nullptr, &checkPosition, &checkLength) != result || checkPosition != position ||
      checkLength != length) {
    Fail("the check disagrees with the parse", text, std::to_string(result.Get()), std::to_string(position));
  }
  // A check in full tells the same and leaves its terms to the next formula set to the text.
  if (ZelcorParser::CheckFormula(text, &checkPosition, &checkLength) != result || checkPosition != position ||
      checkLength != length) {
    Fail("the full check disagrees with the parse", text, std::to_string(result.Get()), std::to_string(position));
  }
  InterfacePtr<IZelcorFormula> checked = zelcor_test::NewFormula();
  if (checked->SetString(text, nullptr, nullptr) != result || Write(checked.get()) != Write(formula.get())) {
    Fail("the formula of a checked text has other terms", text, zelcor_test::DescribeList(formula.get()),
         zelcor_test::DescribeList(checked.get()));
  }
  if (result != kSuccess) return 0;
  if (position != -1 || length != 0) Fail("success with an error position", text, "", "");

  const std::string list = zelcor_test::DescribeList(formula.get());
  InterfacePtr<IZelcorFormula> again = zelcor_test::NewFormula();
  if (again->SetString(printed, nullptr, nullptr) != kSuccess) {
    Fail("printed text does not parse", text, list, printed.GetUTF8String());
  }
  const std::string reparsed = zelcor_test::DescribeList(again.get());
  if (reparsed != list) Fail("printed text parses to another list", text, list, reparsed);
  // The description shows numbers by seven digits; the stored form compares every bit of every term.
  if (Write(again.get()) != Write(formula.get())) {
    Fail("printed text parses to another list", text, list, printed.GetUTF8String());
  }

  InterfacePtr<IZelcorFormula> stored = zelcor_test::NewFormula();
  MemoryStream in(Write(formula.get()));
  stored->ReadWrite(&in, kZelcorFormulaImpl);
  if (Write(stored.get()) != Write(formula.get())) Fail("stream does not read back", text, list, "");
  return 0;
}
