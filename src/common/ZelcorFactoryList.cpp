/*
 * Passes one vector through the eight subsystem functions in turn and returns it; a subsystem
 * without a call here adds nothing to the plug-in.
 */
#include "src/common/ZelcorFactoryList.h"

std::vector<ImplementationFactory> ZelcorFactoryList() {
  std::vector<ImplementationFactory> factories;
  ZelcorEngineFactories(&factories);
  ZelcorFunctionFactories(&factories);
  ZelcorContextFactories(&factories);
  ZelcorCellTextFactories(&factories);
  ZelcorDocumentFactories(&factories);
  ZelcorSelectionFactories(&factories);
  ZelcorTableOpsFactories(&factories);
  ZelcorScriptingFactories(&factories);
  return factories;
}
