/*
 * Adds nothing to the factory list; the cast marks it used.
 */
#include "src/common/ZelcorFactoryList.h"

void ZelcorFunctionFactories(std::vector<ImplementationFactory>* factories) {
  (void)factories;
}
