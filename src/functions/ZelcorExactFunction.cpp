/*
 * Compares two arguments by their plain texts, whatever their term types, and gives 1 for a match,
 * else 0.
 */
#include "src/functions/ZelcorExactFunction.h"

#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorExactFunction::Evaluate(std::vector<ZelcorTerm*>& arguments) {
  // Must precede the fixed indexes below; arguments arrive last first, so index 1 holds the first
  // one written.
  if (!HasValidArgumentCount(arguments)) return nullptr;
  ZelcorTerm* firstTerm = arguments[1];
  ZELCOR_CHECK_NIL(firstTerm, nullptr);
  ZelcorTerm* secondTerm = arguments[0];
  ZELCOR_CHECK_NIL(secondTerm, nullptr);
  const PMString first(ZelcorFunctionUtils::PlainText(firstTerm));
  const PMString second(ZelcorFunctionUtils::PlainText(secondTerm));
  return ZelcorFunctionUtils::NewNumber(first.Compare(kTrue, second) == 0 ? 1.0 : 0.0);
}
