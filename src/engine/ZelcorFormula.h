#pragma once

#include <vector>

#include "host/object/CPMUnknown.h"
#include "src/engine/IZelcorFormula.h"

// The persistent formula: its postfix term list, which it owns.
class ZelcorFormula : public CPMUnknown<IZelcorFormula> {
 public:
  explicit ZelcorFormula(IPMUnknown* boss) : CPMUnknown<IZelcorFormula>(boss) {}
  ~ZelcorFormula() override;

  bool16 IsEmpty() override { return mRPN.empty(); }
  bool16 IsValid(int16) override { return !mRPN.empty(); }
  bool16 IsCorrect() override { return !mRPN.empty(); }
  void Clear() override;
  ErrorCode SetString(WideString text, int32* errorPosition, int32* errorLength) override;
  WideString GetString() override;
  void ChangeContext(const UIDRef&) override {}
  void GetUsedFunctions(std::vector<ClassID>&) override {}
  int32 GetTermCount() override { return static_cast<int32>(mRPN.size()); }
  ZelcorTerm* GetNthTerm(int32 index) override;
  void ReadWrite(IPMStream* stream, ImplementationID implementation) override;

 private:
  void DeleteTerms();

  std::vector<ZelcorTerm*> mRPN;
};
