#include "src/common/ZelcorFactoryList.h"
#include "src/common/ZelcorID.h"
#include "src/engine/ZelcorFormula.h"
#include "src/engine/ZelcorFormulaUtils.h"

void ZelcorEngineFactories(std::vector<ImplementationFactory>* factories) {
  factories->push_back(CREATE_PERSIST_PMINTERFACE(ZelcorFormula, kZelcorFormulaImpl));
  factories->push_back(CREATE_PMINTERFACE(ZelcorFormulaUtils, kZelcorFormulaUtilsImpl));
}
