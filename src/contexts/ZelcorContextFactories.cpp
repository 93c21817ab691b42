/*
 * Binds each implementation ID of the contexts code to the class that implements it, by appending
 * factories to a list the caller owns. The macro chosen for an entry also settles how the object
 * is kept: the persistent form is for classes whose state is streamed with the document, such as
 * the context registry and the dependency lists, and the plain form for those that work out their
 * answers or hold only passing state.
 */
#include "host/object/DataInterfaceImpls.h"
#include "src/common/ZelcorFactoryList.h"
#include "src/common/ZelcorID.h"
#include "src/contexts/ZelcorCellContextAccess.h"
#include "src/contexts/ZelcorCellDependencyList.h"
#include "src/contexts/ZelcorContextMgr.h"
#include "src/contexts/ZelcorContextUtils.h"
#include "src/contexts/ZelcorFormulaContextAccess.h"
#include "src/contexts/ZelcorFormulaList.h"
#include "src/contexts/ZelcorFormulaLocation.h"
#include "src/contexts/ZelcorFormulaValidatorContextAccess.h"
#include "src/contexts/ZelcorFormulaValidatorFormulaLocation.h"
#include "src/contexts/ZelcorGlobalContext.h"
#include "src/contexts/ZelcorName.h"
#include "src/contexts/ZelcorNameContextAccess.h"
#include "src/contexts/ZelcorNameDependencyList.h"
#include "src/contexts/ZelcorNameFormulaLocation.h"
#include "src/contexts/ZelcorNameTable.h"
#include "src/contexts/ZelcorSortFormulaListCmd.h"
#include "src/contexts/ZelcorTableContext.h"
#include "src/contexts/ZelcorUpdateDependenciesCmd.h"

// Only appends, so entries already in the vector stay; the pointer is used without a nil test and
// must be valid.
void ZelcorContextFactories(std::vector<ImplementationFactory>* factories) {
  factories->push_back(CREATE_PERSIST_PMINTERFACE(ZelcorContextMgr, kZelcorContextMgrImpl));
  factories->push_back(CREATE_PMINTERFACE(ZelcorGlobalContext, kZelcorGlobalContextImpl));
  factories->push_back(CREATE_PERSIST_PMINTERFACE(ZelcorTableContext, kZelcorTableContextImpl));
  factories->push_back(CREATE_PMINTERFACE(ZelcorContextUtils, kZelcorContextUtilsImpl));
  factories->push_back(CREATE_PERSIST_PMINTERFACE(ZelcorName, kZelcorNameImpl));
  factories->push_back(CREATE_PERSIST_PMINTERFACE(ZelcorNameTable, kZelcorNameTableImpl));
  // A cell's own context access and update mutex are seldom asked for: most cells only hold text.
  factories->push_back(CREATE_APART_PMINTERFACE(ZelcorCellContextAccess, kZelcorCellContextAccessImpl));
  // The cell, formula, name and validator variants have an ID each, so every kind of boss can
  // answer the same context interface in its own way.
  factories->push_back(CREATE_PMINTERFACE(ZelcorFormulaContextAccess, kZelcorFormulaContextAccessImpl));
  factories->push_back(CREATE_PMINTERFACE(ZelcorNameContextAccess, kZelcorNameContextAccessImpl));
  factories->push_back(CREATE_PMINTERFACE(ZelcorFormulaLocation, kZelcorFormulaLocationImpl));
  factories->push_back(CREATE_PMINTERFACE(ZelcorNameFormulaLocation, kZelcorNameFormulaLocationImpl));
  factories->push_back(
      CREATE_PMINTERFACE(ZelcorFormulaValidatorContextAccess, kZelcorFormulaValidatorContextAccessImpl));
  factories->push_back(
      CREATE_PMINTERFACE(ZelcorFormulaValidatorFormulaLocation, kZelcorFormulaValidatorFormulaLocationImpl));
  // Must stay persistent: the stored UIDs are the record of which formulas to evaluate again when
  // the cell changes.
  factories->push_back(CREATE_PERSIST_PMINTERFACE(ZelcorCellDependencyList, kZelcorCellDependencyListImpl));
  factories->push_back(CREATE_PERSIST_PMINTERFACE(ZelcorNameDependencyList, kZelcorNameDependencyListImpl));
  // UpdateDependents skips evaluation while this flag is true, so a new instance has to start out
  // false.
  factories->push_back(CREATE_APART_PMINTERFACE(BoolDataImpl<false>, kZelcorUpdateMutexImpl));
  factories->push_back(CREATE_PMINTERFACE(ZelcorUpdateDependenciesCmd, kZelcorUpdateDependenciesCmdImpl));
  factories->push_back(CREATE_PERSIST_PMINTERFACE(ZelcorFormulaList, kZelcorFormulaListImpl));
  factories->push_back(CREATE_PMINTERFACE(ZelcorSortFormulaListCmd, kZelcorSortFormulaListCmdImpl));
}
