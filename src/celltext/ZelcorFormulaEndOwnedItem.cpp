/*
 * Supplies what the host needs from an end marker: a command that deletes its object, a memento
 * that carries its reference, and the adornment on its rebuilt run. The command is only built
 * here; running it is left to the caller.
 */
#include "src/celltext/ZelcorFormulaEndOwnedItem.h"

#include "host/commands/CmdUtils.h"
#include "host/commands/CommandIDs.h"
#include "host/db/IPMPersist.h"
#include "host/object/HostBoss.h"
#include "host/object/IDataInterfaces.h"
#include "host/object/InterfacePtr.h"
#include "host/text/ITextModelMemento.h"
#include "host/text/TextIDs.h"
#include "src/celltext/ZelcorMarkerAdornment.h"
#include "src/common/ZelcorID.h"
#include "src/common/ZelcorLog.h"

ICommand* ZelcorFormulaEndOwnedItem::QueryRemoveFromDocumentCmd() {
  InterfacePtr<ICommand> deleteCmd(CmdUtils::CreateCommand(kDeleteUIDCmdBoss));
  ZELCOR_CHECK_NIL(deleteCmd, nullptr);
  deleteCmd->SetItemList(UIDList(::GetUIDRef(this)));
  // Gives the pointer's own reference to the caller; otherwise the command would be released on
  // return.
  return deleteCmd.forget();
}

ITextModelMemento* ZelcorFormulaEndOwnedItem::QueryMemento() {
  InterfacePtr<ITextModelMemento> memento(
      static_cast<ITextModelMemento*>(CreateObject(kZelcorFormulaEndMementoBoss, IID_ITEXTMODELMEMENTO)));
  ZELCOR_CHECK_NIL(memento, nullptr);
  // If the reference cannot be stored, the memento is released and nil returned, so none leaves
  // without its marker.
  InterfacePtr<IUIDData> ownedItemUIDData(memento, IID_IUIDREFDATA);
  ZELCOR_CHECK_NIL(ownedItemUIDData, nullptr);
  ownedItemUIDData->Set(::GetUIDRef(this));
  return memento.forget();
}

void ZelcorFormulaEndOwnedItem::Rebuilt(ITextModel*, IParcelList*, IWaxLine*, IWaxRun* run, int32, int32) {
  ZelcorMarkerAdornment::AddTo(run);
}
