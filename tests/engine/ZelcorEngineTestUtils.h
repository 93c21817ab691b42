#pragma once

#include <string>

#include "host/object/HostBoss.h"
#include "host/object/InterfacePtr.h"
#include "src/common/ZelcorID.h"
#include "src/engine/IZelcorFormula.h"
#include "src/engine/ZelcorTypes.h"

namespace zelcor_test {

inline std::string UTF8(const WideString& text) { return text.GetUTF8String(); }

// One term as the tests write postfix lists: operators by their stored character, calls and arrays
// with their counts, strings quoted.
inline std::string DescribeTerm(ZelcorTerm* term) {
  if (term == nullptr) return "<nil>";
  switch (term->GetType()) {
    case ZelcorTerm::kOperator: {
      WideString op;
      op.Append(static_cast<ZelcorOperatorTerm*>(term)->GetOperator());
      return UTF8(op);
    }
    case ZelcorTerm::kFunction:
      return UTF8(term->GetAsString(0)) + "/" + std::to_string(static_cast<ZelcorOperationTerm*>(term)->GetArity());
    case ZelcorTerm::kArray:
      return "ARRAY/" + std::to_string(static_cast<ZelcorOperationTerm*>(term)->GetArity());
    case ZelcorTerm::kEmpty:
      return "<plain>";
    default:
      return UTF8(term->GetAsString(0));
  }
}

inline std::string DescribeList(IZelcorFormula* formula) {
  std::string text;
  for (int32 i = 0; i < formula->GetTermCount(); ++i) {
    if (i > 0) text += " ";
    text += DescribeTerm(formula->GetNthTerm(i));
  }
  return text;
}

// A scratch formula on the validator boss, which is never stored.
inline InterfacePtr<IZelcorFormula> NewFormula() {
  return InterfacePtr<IZelcorFormula>(
      static_cast<IZelcorFormula*>(CreateObject(kZelcorFormulaValidatorBoss, IID_IZELCORFORMULA)));
}

}  // namespace zelcor_test
