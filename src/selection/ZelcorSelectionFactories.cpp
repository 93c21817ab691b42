/*
 * Contributes no factories and leaves the list it receives unchanged.
 */
#include "src/common/ZelcorFactoryList.h"

void ZelcorSelectionFactories(std::vector<ImplementationFactory>* factories) {
  (void)factories;
}
