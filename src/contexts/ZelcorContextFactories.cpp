#include "src/common/ZelcorFactoryList.h"

void ZelcorContextFactories(std::vector<ImplementationFactory>* factories) {
  (void)factories;
}
