#include "src/common/ZelcorFactoryList.h"

void ZelcorCellTextFactories(std::vector<ImplementationFactory>* factories) {
  (void)factories;
}
