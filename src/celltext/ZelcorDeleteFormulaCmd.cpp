#include "src/celltext/ZelcorDeleteFormulaCmd.h"

#include "host/commands/CmdUtils.h"
#include "host/commands/ErrorUtils.h"
#include "host/object/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/TextIDs.h"
#include "src/celltext/IZelcorFormulaTextThread.h"
#include "src/common/ZelcorID.h"
#include "src/common/ZelcorLog.h"

namespace {

// False when the item fails, which ends the pass (logged).
bool DeleteSpan(const UIDRef& item) {
  InterfacePtr<IZelcorFormulaTextThread> formulaTextThread(item, IID_IZELCORFORMULATEXTTHREAD);
  ZELCOR_CHECK_NIL(formulaTextThread, false);
  InterfacePtr<ITextModel> textModel(formulaTextThread->QueryTextModel());
  ZELCOR_CHECK_NIL(textModel, false);
  InterfacePtr<ITextModelCmds> textModelCmds(textModel, IID_ITEXTMODELCMDS);
  ZELCOR_CHECK_NIL(textModelCmds, false);
  // Read just before the deletion, so that earlier deletions in the same story do not disturb it. A span
  // with a lost marker is no range to delete.
  const TextIndex start = formulaTextThread->GetStart();
  const int32 length = formulaTextThread->GetLength();
  ZELCOR_CHECK(start >= 0 && length >= 2, false);
  InterfacePtr<ICommand> delateCmd(textModelCmds->DeleteCmd(start, length, 0));
  ZELCOR_CHECK_NIL(delateCmd, false);
  if (CmdUtils::ProcessCommand(delateCmd) != kSuccess) {
    ZELCOR_LOG_FAILED("delateCmd");
    return false;
  }
  return true;
}

}  // namespace

PMString* ZelcorDeleteFormulaCmd::CreateName() { return new PMString("zq14f6kZelcorDeleteFormulaCmdKey"); }

void ZelcorDeleteFormulaCmd::Do() {
  const UIDList* items = GetItemList();
  if (items == nullptr) {
    ZELCOR_LOG_NIL("GetItemList()");
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return;
  }
  if (!(items->Length() > 0)) {
    ZELCOR_LOG_FALSE("GetItemList()->Length() > 0");
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return;
  }
  for (int32 i = 0; i < GetItemList()->Length(); ++i) {
    if (!DeleteSpan(GetItemList()->GetRef(i))) break;
  }
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}
