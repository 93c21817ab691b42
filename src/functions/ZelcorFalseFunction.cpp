/*
 * Answers 0 as a new number term without reading its arguments.
 */
#include "src/functions/ZelcorFalseFunction.h"

#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorFalseFunction::Evaluate(std::vector<ZelcorTerm*>&) { return ZelcorFunctionUtils::NewNumber(0.0); }
