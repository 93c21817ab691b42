/*
 * Serves the host for a start marker and keeps the formula's shown text current. A rebuild
 * schedules an evaluation, which may write the span and so cause another rebuild. The span-written
 * flag breaks that loop: the evaluate command sets it after replacing the text, and the next
 * rebuild clears it and stops there.
 */
#include "src/celltext/ZelcorFormulaOwnedItem.h"

#include "host/commands/CmdUtils.h"
#include "host/commands/CommandIDs.h"
#include "host/db/IPMPersist.h"
#include "host/layout/IWaxRun.h"
#include "host/object/HostBoss.h"
#include "host/object/HostClassIDs.h"
#include "host/object/IDataInterfaces.h"
#include "host/object/InterfacePtr.h"
#include "host/text/ITextModelMemento.h"
#include "host/text/TextIDs.h"
#include "src/celltext/ZelcorMarkerAdornment.h"
#include "src/common/ZelcorID.h"
#include "src/common/ZelcorLog.h"

ICommand* ZelcorFormulaOwnedItem::QueryRemoveFromDocumentCmd() {
  InterfacePtr<ICommand> removeCmd(CmdUtils::CreateCommand(kZelcorRemoveFormulaCmdBoss));
  ZELCOR_CHECK_NIL(removeCmd, nullptr);
  removeCmd->SetItemList(UIDList(::GetUIDRef(this)));
  return removeCmd.forget();
}

ITextModelMemento* ZelcorFormulaOwnedItem::QueryMemento() {
  InterfacePtr<ITextModelMemento> memento(
      static_cast<ITextModelMemento*>(CreateObject(kZelcorFormulaMementoBoss, IID_ITEXTMODELMEMENTO)));
  ZELCOR_CHECK_NIL(memento, nullptr);
  InterfacePtr<IUIDData> ownedItemUIDData(memento, IID_IUIDREFDATA);
  ZELCOR_CHECK_NIL(ownedItemUIDData, nullptr);
  ownedItemUIDData->Set(::GetUIDRef(this));
  return memento.forget();
}

void ZelcorFormulaOwnedItem::Rebuilt(ITextModel*, IParcelList*, IWaxLine*, IWaxRun* run, int32, int32) {
  // A missing run costs only the adornment; the evaluation below still goes ahead.
  if (run != nullptr) ZelcorMarkerAdornment::AddTo(run);

  // The evaluate command flags the span when it writes it; the rebuild that this causes shows that text
  // and must not evaluate again, or a result that changes at every evaluation would never come to rest.
  InterfacePtr<IBoolData> selfWritten(this, IID_IZELCORSPANWRITTEN);
  if (selfWritten && selfWritten->Get()) {
    // One write excuses one rebuild: the first clears the flag and returns, the second finds
    // kFalse and schedules again.
    selfWritten->Set(kFalse);
    return;
  }
  InterfacePtr<ICommand> evaluateCmd(CmdUtils::CreateCommand(kZelcorEvaluateFormulaCmdBoss));
  if (!evaluateCmd) {
    ZELCOR_LOG_NIL("evaluateCmd");
    return;
  }
  evaluateCmd->SetItemList(UIDList(::GetUIDRef(this)));
  // Queued rather than processed here, since the evaluation may replace text in the story whose
  // line is being rebuilt.
  if (CmdUtils::ScheduleCommand(evaluateCmd, ICommand::kLowPriority) != kSuccess) ZELCOR_LOG_FAILED("evaluateCmd");
}
