#include "src/common/ZelcorFactoryList.h"

void ZelcorEngineFactories(std::vector<ImplementationFactory>* factories) {
  (void)factories;
}
