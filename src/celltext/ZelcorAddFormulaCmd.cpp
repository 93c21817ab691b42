#include "src/celltext/ZelcorAddFormulaCmd.h"

#include "host/commands/ErrorUtils.h"
#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/notify/IBroadcastUtils.h"
#include "host/notify/ListLazyNotificationData.h"
#include "host/object/HostClassIDs.h"
#include "host/object/IDataInterfaces.h"
#include "host/object/InterfacePtr.h"
#include "host/services/UtilsBoss.h"
#include "host/tables/ICellContent.h"
#include "host/tables/TableIDs.h"
#include "host/text/IOwnedItem.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/TextIDs.h"
#include "src/celltext/ZelcorNewFormula.h"
#include "src/common/ZelcorID.h"
#include "src/common/ZelcorLog.h"
#include "src/contexts/IZelcorFormulaList.h"
#include "src/engine/IZelcorFormula.h"

namespace {

// False when the item fails, which ends the pass (logged).
bool AddItem(IDataBase* db, const UIDRef& item) {
  InterfacePtr<IZelcorFormula> formula(item, IID_IZELCORFORMULA);
  ZELCOR_CHECK_NIL(formula, false);
  InterfacePtr<IUIDData> uidData(formula, IID_IUIDDATA);
  ZELCOR_CHECK_NIL(uidData, false);
  // The start is read once from the start marker, which also gives the story; no span is held while a
  // command runs, so the marker answers what the formula's text thread would. A formula without a marker
  // (a named one) has no text thread either.
  InterfacePtr<IOwnedItem> startMarker(formula, IID_IOWNEDITEM);
  if (!startMarker) {
    ZELCOR_LOG_NIL("formulaTextThread");
    return false;
  }
  // The place read by the command that has just inserted the formula holds while its strand still binds
  // the start marker there.
  TextIndex start = -1;
  UID story = kInvalidUID;
  UID table = kInvalidUID;
  if (const ZelcorNewFormula* made = ZelcorNewFormula::ToldFor(item)) {
    start = made->start;
    story = made->story;
    table = made->table;
    uidData->Set(db, made->context);
  } else {
    start = startMarker->GetTextIndex();
    if (start < 0) ZELCOR_LOG_FALSE("ownedItem->GetDiskPage() != kInvalidUID");
    InterfacePtr<ITextModel> textModel(start >= 0 ? startMarker->QueryTextModel() : nullptr);
    ZELCOR_CHECK_NIL(textModel, false);
    story = startMarker->GetTextModelUID();
    uidData->Set(db, ZelcorAddFormulaCmd::ContextAt(db, textModel, start, &table));
  }

  // After the context is recorded: the references resolve in it.
  formula->UpdateDependencies(1);

  InterfacePtr<IZelcorFormulaList> formulaList(db, db->GetRootUID(), IID_IZELCORFORMULALIST);
  ZELCOR_CHECK_NIL(formulaList, false);
  // Nothing since has moved the text: the list takes the place read here.
  formulaList->AddPlacedFormula(item.GetUID(), story, start, table);
  return true;
}

}  // namespace

UID ZelcorAddFormulaCmd::ContextAt(IDataBase* db, ITextModel* textModel, TextIndex start, UID* table) {
  // A formula in a table cell belongs to that cell's table, any other to the document; the cell is found
  // once, as the table utilities would find it twice.
  UID context = db->GetRootUID();
  UID cellTable = kInvalidUID;
  // The cell is asked for by its UID, without making its thread.
  const UID threadUID = textModel->GetStoryThreadUID(start);
  InterfacePtr<ICellContent> cell(threadUID != kInvalidUID ? InterfacePtr<ICellContent>(db, threadUID, IID_ICELLCONTENT)
                                                           : InterfacePtr<ICellContent>());
  if (cell) {
    cellTable = cell->GetTableRef().GetUID();
    if (cellTable != kInvalidUID) context = cellTable;
  }
  if (table != nullptr) *table = cellTable;
  return context;
}

PMString* ZelcorAddFormulaCmd::CreateName() { return new PMString("zq14f6kZelcorAddFormulaCmdKey"); }

void ZelcorAddFormulaCmd::Do() {
  const UIDList* items = GetItemList();
  if (items == nullptr) {
    ZELCOR_LOG_NIL("GetItemList()");
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return;
  }
  IDataBase* db = items->GetDataBase();
  if (db == nullptr) {
    ZELCOR_LOG_NIL("db");
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return;
  }
  for (int32 i = 0; i < GetItemList()->Length(); ++i) {
    if (!AddItem(db, GetItemList()->GetRef(i))) break;
  }
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

void ZelcorAddFormulaCmd::DoNotify() {
  const UIDList* items = GetItemList();
  if (items == nullptr) {
    ZELCOR_LOG_NIL("GetItemList()");
    return;
  }
  if (!(items->Length() == 1)) {
    ZELCOR_LOG_FALSE("GetItemList()->Length() == 1");
    return;
  }
  InterfacePtr<IBroadcastUtils> broadcast(static_cast<IBroadcastUtils*>(UtilsBoss::QueryUtils(IID_IBROADCASTUTILS)));
  ZELCOR_CHECK_NIL(broadcast, );
  // Nothing is built for a document that nobody watches.
  if (!broadcast->HasListeners(items->GetDataBase(), IID_IZELCORFORMULALIST)) return;
  auto* added = new ListLazyNotificationData<UID>();
  added->ItemAdded(items->At(0));
  broadcast->BroadcastModelChange(items->GetDataBase(), ::GetClass(this), IID_IZELCORFORMULALIST, this, added);
}
