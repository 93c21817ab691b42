#include "src/functions/ZelcorRandFunction.h"

#include <cstdlib>

#include "src/engine/ZelcorTypes.h"

// The generator is never seeded, so a session's sequence is the platform's default one.
ZelcorTerm* ZelcorRandFunction::Evaluate(std::vector<ZelcorTerm*>&) {
  return ZelcorFunctionUtils::NewNumber(static_cast<PMReal>(std::rand()) / static_cast<PMReal>(RAND_MAX));
}
