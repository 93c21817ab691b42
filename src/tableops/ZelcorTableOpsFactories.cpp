/*
 * Appends nothing, so the given factory list keeps its contents.
 */
#include "src/common/ZelcorFactoryList.h"

void ZelcorTableOpsFactories(std::vector<ImplementationFactory>* factories) {
  (void)factories;
}
