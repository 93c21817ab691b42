/*
 * Appends a factory for each engine implementation to the caller's list, pairing a class with its
 * implementation ID; entries already there stay.
 */
#include "src/common/ZelcorFactoryList.h"
#include "src/common/ZelcorID.h"
#include "src/engine/ZelcorAddressResolver.h"
#include "src/engine/ZelcorAddressSpace.h"
#include "src/engine/ZelcorContent.h"
#include "src/engine/ZelcorFormula.h"
#include "src/engine/ZelcorFormulaUtils.h"
#include "src/engine/ZelcorFormulaValidator.h"

void ZelcorEngineFactories(std::vector<ImplementationFactory>* factories) {
  // Alone here in using the persistent macro: a formula's terms are stored data, which its
  // ReadWrite saves as a count, then each term's type code and contents.
  factories->push_back(CREATE_PERSIST_PMINTERFACE(ZelcorFormula, kZelcorFormulaImpl));
  factories->push_back(CREATE_PMINTERFACE(ZelcorFormulaUtils, kZelcorFormulaUtilsImpl));
  factories->push_back(CREATE_PMINTERFACE(ZelcorFormulaValidator, kZelcorFormulaValidatorImpl));
  factories->push_back(CREATE_PMINTERFACE(ZelcorContent, kZelcorContentImpl));
  // Asked of a cell only for the size of its table: most cells never make it.
  factories->push_back(CREATE_APART_PMINTERFACE(ZelcorAddressSpace, kZelcorAddressSpaceImpl));
  factories->push_back(CREATE_PMINTERFACE(ZelcorAddressResolver, kZelcorAddressResolverImpl));
}
