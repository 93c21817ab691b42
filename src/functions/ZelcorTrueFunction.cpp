/*
 * Returns the number 1, which Or also gives for true.
 */
#include "src/functions/ZelcorTrueFunction.h"

#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorTrueFunction::Evaluate(std::vector<ZelcorTerm*>&) { return ZelcorFunctionUtils::NewNumber(1.0); }
