// The term stream: any bytes read into a formula without crashing or reading past the data, and the
// list that results prints and writes back.
#include <cstdlib>
#include <vector>

#include "fuzz/ZelcorFuzzHost.h"
#include "host/db/IPMStream.h"
#include "tests/engine/ZelcorEngineTestUtils.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zelcor_fuzz::StartHost();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InterfacePtr<IZelcorFormula> formula = zelcor_test::NewFormula();
  if (formula == nullptr) std::abort();
  MemoryStream in(std::vector<uint8>(data, data + size));
  formula->ReadWrite(&in, kZelcorFormulaImpl);
  (void)formula->GetString();

  MemoryStream out;
  formula->ReadWrite(&out, kZelcorFormulaImpl);
  InterfacePtr<IZelcorFormula> copy = zelcor_test::NewFormula();
  MemoryStream back(out.TakeBytes());
  copy->ReadWrite(&back, kZelcorFormulaImpl);
  if (copy->GetTermCount() != formula->GetTermCount()) std::abort();
  return 0;
}
