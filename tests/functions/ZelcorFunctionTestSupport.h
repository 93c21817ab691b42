#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "host/object/HostClassIDs.h"
#include "host/object/InterfacePtr.h"
#include "host/services/ISession.h"
#include "src/common/ZelcorID.h"
#include "src/engine/ZelcorTypes.h"
#include "src/functions/IZelcorFunction.h"
#include "src/functions/IZelcorFunctionRegistry.h"

// Calls library functions the way the engine does: through the session's registry, with the
// arguments handed over last formula argument first.
namespace ZelcorFunctionTest {

// One argument: a number term or a string term (as a cell or a quoted text arrives).
struct Arg {
  bool isNumber;
  double number;
  std::string text;
};
inline Arg N(double value) { return Arg{true, value, std::string()}; }
inline Arg S(const std::string& text) { return Arg{false, 0.0, text}; }

// What a call should give. For errors, text is a part the translated message must contain (empty: the
// code alone is checked), or, with keyOnly, the untranslated key the message must be.
struct Expected {
  enum Kind { kNil, kNumber, kText, kError } kind;
  double number;
  std::string text;
  ErrorCode code;
  bool keyOnly;
};
inline Expected Nil() { return Expected{Expected::kNil, 0.0, std::string(), ErrorCode(), false}; }
inline Expected Number(double value) { return Expected{Expected::kNumber, value, std::string(), ErrorCode(), false}; }
inline Expected Text(const std::string& text) { return Expected{Expected::kText, 0.0, text, ErrorCode(), false}; }
inline Expected Error(ErrorCode code, const std::string& shownPart) {
  return Expected{Expected::kError, 0.0, shownPart, code, false};
}
inline Expected KeyError(ErrorCode code, const std::string& key) {
  return Expected{Expected::kError, 0.0, key, code, true};
}

struct Case {
  const char* name;
  ClassID function;
  std::vector<Arg> arguments;  // in formula order
  Expected expected;
};

inline InterfacePtr<IZelcorFunctionRegistry> QueryRegistry() {
  return InterfacePtr<IZelcorFunctionRegistry>(GetExecutionContextSession(), IID_IZELCORFUNCTIONREGISTRY);
}

inline InterfacePtr<IZelcorFunction> QueryFunction(ClassID functionClass) {
  InterfacePtr<IZelcorFunctionRegistry> registry = QueryRegistry();
  if (registry == nullptr) return InterfacePtr<IZelcorFunction>();
  return InterfacePtr<IZelcorFunction>(registry->QueryFunctionByClass(functionClass));
}

// Owns the terms of an argument vector.
class Arguments {
 public:
  // Terms in vector order (the last formula argument first), as the engine builds them.
  explicit Arguments(const std::vector<Arg>& vectorOrder) {
    for (const Arg& arg : vectorOrder) {
      mTerms.push_back(arg.isNumber ? static_cast<ZelcorTerm*>(new ZelcorNumberTerm(arg.number))
                                    : new ZelcorStringTerm(WideString(arg.text)));
    }
  }
  static Arguments InFormulaOrder(const std::vector<Arg>& formulaOrder) {
    return Arguments(std::vector<Arg>(formulaOrder.rbegin(), formulaOrder.rend()));
  }
  Arguments(Arguments&& other) noexcept : mTerms(std::move(other.mTerms)) { other.mTerms.clear(); }
  Arguments(const Arguments&) = delete;
  Arguments& operator=(const Arguments&) = delete;
  ~Arguments() {
    for (ZelcorTerm* term : mTerms) delete term;
  }
  std::vector<ZelcorTerm*>& Get() { return mTerms; }

 private:
  std::vector<ZelcorTerm*> mTerms;
};

inline std::unique_ptr<ZelcorTerm> Evaluate(IZelcorFunction* function, std::vector<ZelcorTerm*>& arguments) {
  return std::unique_ptr<ZelcorTerm>(function->Evaluate(arguments));
}

// Checks one result against what was expected.
inline void ExpectResult(ZelcorTerm* result, const Expected& expected) {
  if (expected.kind == Expected::kNil) {
    EXPECT_EQ(result, nullptr);
    return;
  }
  ASSERT_NE(result, nullptr);
  switch (expected.kind) {
    case Expected::kNumber: {
      ASSERT_EQ(result->GetType(), ZelcorTerm::kNumber) << result->GetAsString(1).GetUTF8String();
      const double value = static_cast<ZelcorNumberTerm*>(result)->GetValue();
      EXPECT_EQ(value, expected.number);
      break;
    }
    case Expected::kText: {
      ASSERT_EQ(result->GetType(), ZelcorTerm::kString) << result->GetAsString(1).GetUTF8String();
      auto* text = static_cast<ZelcorStringTerm*>(result);
      EXPECT_EQ(text->GetText().GetUTF8String(), expected.text);
      EXPECT_EQ(text->GetDecimalSymbol(), UTF32TextChar(0));
      EXPECT_EQ(text->GetThousandsSymbol(), UTF32TextChar(0));
      EXPECT_EQ(text->GetNegativeFormat().GetUTF8String(), "-#");
      break;
    }
    case Expected::kError: {
      ASSERT_EQ(result->GetType(), ZelcorTerm::kError) << result->GetAsString(1).GetUTF8String();
      auto* error = static_cast<ZelcorErrorTerm*>(result);
      EXPECT_EQ(error->GetErrorCode().Get(), expected.code.Get());
      if (expected.keyOnly) {
        EXPECT_EQ(error->GetMessage().GetUTF8String(), expected.text);
        EXPECT_TRUE(error->GetMessage().IsTranslatable());
        EXPECT_FALSE(error->GetMessage().HasTranslated());
      } else if (!expected.text.empty()) {
        // The key was translated and its parameter put in place.
        const std::string shown = error->GetMessage().GetUTF8String();
        EXPECT_NE(shown.find(expected.text), std::string::npos) << shown;
        EXPECT_EQ(shown.find("zq14f6k"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("^1"), std::string::npos) << shown;
      }
      break;
    }
    case Expected::kNil:
      break;
  }
}

inline void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InterfacePtr<IZelcorFunction> function = QueryFunction(c.function);
    ASSERT_NE(function, nullptr);
    Arguments arguments = Arguments::InFormulaOrder(c.arguments);
    std::unique_ptr<ZelcorTerm> result = Evaluate(function, arguments.Get());
    ExpectResult(result.get(), c.expected);
  }
}

}  // namespace ZelcorFunctionTest
