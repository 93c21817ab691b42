#pragma once

#include <vector>

#include "host/object/CPMUnknown.h"
#include "src/common/ZelcorLog.h"
#include "src/functions/IZelcorFunction.h"
#include "src/functions/ZelcorFunctionUtils.h"

// Category keys; they are spelled "Funtion".
constexpr const char* kZelcorMathCategoryKey = "zq14f6kZelcorMathFuntionCategoryKey";
constexpr const char* kZelcorStatCategoryKey = "zq14f6kZelcorStatFuntionCategoryKey";
constexpr const char* kZelcorTextCategoryKey = "zq14f6kZelcorTextFuntionCategoryKey";
constexpr const char* kZelcorLogicalCategoryKey = "zq14f6kZelcorLogicalFuntionCategoryKey";

// The constant answers of a library function, read from its class: kWord (the word X of
// ZelcorXFunction, which names its string keys), kCategoryKey, kMinArity and kMaxArity (-1: no limit).
template <class Function>
class ZelcorFunctionBase : public CPMUnknown<IZelcorFunction> {
 public:
  explicit ZelcorFunctionBase(IPMUnknown* boss) : CPMUnknown<IZelcorFunction>(boss) {}

  PMString GetCategory() override { return PMString(Function::kCategoryKey); }
  PMString GetName() override { return Key("FunctionNameKey"); }
  PMString GetUsage() override { return Key("FunctionUsageKey"); }
  PMString GetComment() override { return Key("FunctionCommentKey"); }
  int32 GetMinArity() override { return Function::kMinArity; }
  int32 GetMaxArity() override { return Function::kMaxArity; }

 protected:
  // The function's own guard of the argument count, compared unsigned; logs the failed condition.
  bool HasValidArgumentCount(const std::vector<ZelcorTerm*>& arguments) {
    const size_t count = arguments.size();
    if (Function::kMaxArity < 0) {
      if (count >= static_cast<size_t>(Function::kMinArity)) return true;
      ZELCOR_LOG_FALSE("arguments.size() >= GetMinArity()");
      return false;
    }
    if (count >= static_cast<size_t>(Function::kMinArity) && count <= static_cast<size_t>(Function::kMaxArity)) {
      return true;
    }
    ZELCOR_LOG_FALSE("arguments.size() >= GetMinArity() && arguments.size() <= GetMaxArity()");
    return false;
  }

 private:
  static PMString Key(const char* suffix) {
    PMString key("zq14f6kZelcor");
    key.Append(Function::kWord);
    key.Append(suffix);
    return key;
  }
};
