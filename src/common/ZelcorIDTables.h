// No include guard: included with different definitions of the ZELCOR_ macros.
// One table per subsystem, each kept by that subsystem.
#include "src/common/ZelcorCommonIDs.def"
#include "src/common/ZelcorEngineIDs.def"
#include "src/common/ZelcorFunctionIDs.def"
#include "src/common/ZelcorContextIDs.def"
#include "src/common/ZelcorCellTextIDs.def"
#include "src/common/ZelcorDocumentIDs.def"
#include "src/common/ZelcorSelectionIDs.def"
#include "src/common/ZelcorTableOpsIDs.def"
#include "src/common/ZelcorScriptingIDs.def"
