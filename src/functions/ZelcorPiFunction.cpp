/*
 * Yields pi as a number term without reading any argument.
 */
#include "src/functions/ZelcorPiFunction.h"

#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorPiFunction::Evaluate(std::vector<ZelcorTerm*>&) {
  return ZelcorFunctionUtils::NewNumber(3.141592653589793);
}
