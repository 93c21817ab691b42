#include "src/celltext/ZelcorFormulaOwnedItem.h"
#include "src/common/ZelcorFactoryList.h"
#include "src/common/ZelcorID.h"

void ZelcorCellTextFactories(std::vector<ImplementationFactory>* factories) {
  factories->push_back(CREATE_PERSIST_PMINTERFACE(ZelcorFormulaOwnedItem, kZelcorFormulaOwnedItemImpl));
}
