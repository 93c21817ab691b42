#include "src/common/ZelcorFactoryList.h"

void ZelcorDocumentFactories(std::vector<ImplementationFactory>* factories) {
  (void)factories;
}
