/*
 * Adds no factories; the caller's list stays as it was.
 */
#include "src/common/ZelcorFactoryList.h"

void ZelcorScriptingFactories(std::vector<ImplementationFactory>* factories) {
  (void)factories;
}
