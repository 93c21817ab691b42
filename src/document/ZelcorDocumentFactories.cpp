/*
 * Appends factories for the commands, the observer and a stored flag to the caller's list, each
 * pairing a class with its implementation ID. Entries already in the list are kept.
 */
#include "host/object/DataInterfaceImpls.h"
#include "src/common/ZelcorFactoryList.h"
#include "src/common/ZelcorID.h"
#include "src/document/ZelcorChangeAdornmentOptionCmd.h"
#include "src/document/ZelcorEnableLiveUpdatesCmd.h"
#include "src/document/ZelcorShowFormulasCmd.h"
#include "src/document/ZelcorStoryObserver.h"

void ZelcorDocumentFactories(std::vector<ImplementationFactory>* factories) {
  // The live-updates setting is a stored bool like show formulas, but needs an object of its own.
  factories->push_back(CREATE_PERSIST_PMINTERFACE(BoolDataImpl<true>, kZelcorLiveUpdatesDataImpl));
  // Unlike the flag above, these four go through the macro without persistence, so they are not
  // registered as stored data.
  factories->push_back(CREATE_PMINTERFACE(ZelcorChangeAdornmentOptionCmd, kZelcorChangeAdornmentOptionCmdImpl));
  factories->push_back(CREATE_PMINTERFACE(ZelcorStoryObserver, kZelcorStoryObserverImpl));
  factories->push_back(CREATE_PMINTERFACE(ZelcorShowFormulasCmd, kZelcorShowFormulasCmdImpl));
  factories->push_back(CREATE_PMINTERFACE(ZelcorEnableLiveUpdatesCmd, kZelcorEnableLiveUpdatesCmdImpl));
}
