/*
 * Runs the table commands: each reads its parameters from data interfaces on its own boss, passes
 * the work to TableModel and turns the result into the global error code. Commands that change one
 * table share TableCmd::Do and supply a Change; creating, deleting and duplicating override Do
 * because they treat the item list differently. DoNotify later reads that same list, so creating
 * and duplicating replace it with the tables they made. Broadcast then tells the story's observers
 * first, where that applies, and the document after them.
 */
#include "host/tables/TableCommands.h"

#include <algorithm>

#include "host/commands/ErrorUtils.h"
#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/notify/IBroadcastUtils.h"
#include "host/notify/ISubject.h"
#include "host/notify/ListLazyNotificationData.h"
#include "host/object/HostClassIDs.h"
#include "host/object/IDataInterfaces.h"
#include "host/object/InterfacePtr.h"
#include "host/services/UtilsBoss.h"
#include "host/tables/TableCmdData.h"
#include "host/tables/TableIDs.h"
#include "host/tables/TableModel.h"

namespace {
// The holder keeps the interface, so the returned pointer may be used only while the holder lives.
// The result is null when no table model could be instantiated.
TableModel* TableOf(const UIDRef& ref, InterfacePtr<ITableModel>* holder) {
  holder->reset(static_cast<ITableModel*>(HostInstantiate(ref.GetDataBase(), ref.GetUID(), IID_ITABLEMODEL)));
  return static_cast<TableModel*>(holder->get());
}
}  // namespace

// Works on exactly one item. No list, an empty list, two or more items or an item without a table
// model all end in kFailure before Change is called.
void TableCmd::Do() {
  const UIDList* items = GetItemList();
  InterfacePtr<ITableModel> holder;
  TableModel* table = items != nullptr && items->Length() == 1 ? TableOf(items->GetRef(0), &holder) : nullptr;
  ErrorUtils::PMSetGlobalErrorCode(table != nullptr ? Change(table) : kFailure);
}

void TableCmd::DoNotify() { Broadcast(kFalse); }

// Deleted tables are reported by UID alone: their objects are gone by now, so the step that
// instantiates each table to find its story is left out for them.
void TableCmd::Broadcast(bool16 deleted) {
  const UIDList* items = GetItemList();
  if (items == nullptr || items->IsEmpty()) return;
  auto* record = new ListLazyNotificationData<UID>();
  for (UID uid : items->GetUIDs()) {
    if (deleted) {
      record->ItemDeleted(uid);
    } else {
      record->ItemChanged(uid);
    }
  }
  // The observers of each changed table's story hear of it first, with the table as the changed object.
  // Formatting moves no cell and changes no text, so it is announced to the document only.
  const ClassID change = ::GetClass(this);
  // Merging cells and converting rows are not in this test, so the story hears of them as it does
  // of insertions and deletions.
  const bool formatting =
      change == kApplyCellStyleCmdBoss || change == kApplyCellOverridesCmdBoss || change == kClearCellOverridesCmdBoss;
  if (!deleted && !formatting) {
    for (int32 i = 0; i < items->Length(); ++i) {
      InterfacePtr<ITableModel> table(items->GetRef(i), IID_ITABLEMODEL);
      // An item that no longer yields a table model is passed over, and the remaining ones are
      // still announced.
      if (!table) continue;
      InterfacePtr<ISubject> storySubject(table->GetTextModelRef(), IID_ISUBJECT);
      if (storySubject) storySubject->Change(::GetClass(this), IID_ITABLEMODEL, table.get());
    }
  }
  InterfacePtr<IBroadcastUtils> broadcast(static_cast<IBroadcastUtils*>(UtilsBoss::QueryUtils(IID_IBROADCASTUTILS)));
  if (!broadcast) {
    // The record has not been handed to anyone yet, so it is freed here.
    delete record;
    return;
  }
  broadcast->BroadcastModelChange(items->GetDataBase(), ::GetClass(this), IID_ITABLEMODEL, this, record);
}

namespace {
// The side data is optional: 1 inserts after the start row or column, while another value or no
// side data inserts before it. With start 2 and count 3, side 1 puts the new rows at 3, 4 and 5;
// otherwise they are at 2, 3 and 4.
ErrorCode InsertRowsOrColumns(ICommand* command, TableModel* table, bool rows) {
  InterfacePtr<IRowColumnRangeData> range(command, IID_IROWCOLUMNRANGEDATA);
  InterfacePtr<IIntData> side(command, IID_IINTDATA);
  if (!range) return kFailure;
  return table->Insert(rows, range->Get().start, range->Get().count, side && side->Get() == 1 ? kTrue : kFalse);
}

ErrorCode DeleteRowsOrColumns(ICommand* command, TableModel* table, bool rows) {
  InterfacePtr<IRowColumnRangeData> range(command, IID_IROWCOLUMNRANGEDATA);
  if (!range) return kFailure;
  return table->Delete(rows, range->Get().start, range->Get().count);
}
}  // namespace

ErrorCode InsertRowsCmd::Change(TableModel* table) { return InsertRowsOrColumns(this, table, true); }
ErrorCode InsertColumnsCmd::Change(TableModel* table) { return InsertRowsOrColumns(this, table, false); }
ErrorCode DeleteRowsCmd::Change(TableModel* table) { return DeleteRowsOrColumns(this, table, true); }
ErrorCode DeleteColumnsCmd::Change(TableModel* table) { return DeleteRowsOrColumns(this, table, false); }

ErrorCode CopyPasteCellsCmd::Change(TableModel* table) {
  InterfacePtr<ITableCopyPasteData> data(this, IID_ITABLECOPYPASTEDATA);
  if (!data) return kFailure;
  // The item is the target; the data may name it again, or another table as the source.
  if (data->GetTargetTable().GetUID() != kInvalidUID && data->GetTargetTable() != ::GetUIDRef(table)) return kFailure;
  // Declared outside the conditional below so that another source table stays held until the copy
  // is finished.
  InterfacePtr<ITableModel> holder;
  TableModel* source =
      data->GetSourceTable().GetUID() == kInvalidUID ? table : TableOf(data->GetSourceTable(), &holder);
  if (source == nullptr) return kFailure;
  return table->CopyPasteCellArea(source, data->GetSourceArea(), data->GetTargetAnchor());
}

// The style UID is passed on unchecked; TableModel::ApplyCellStyle verifies that it is a cell
// style, and accepts kInvalidUID.
ErrorCode ApplyCellStyleCmd::Change(TableModel* table) {
  InterfacePtr<IGridAreaData> area(this, IID_IGRIDAREADATA);
  InterfacePtr<IUIDData> style(this, IID_IUIDDATA);
  if (!area || !style) return kFailure;
  return table->ApplyCellStyle(area->Get(), style->GetItemUID());
}

ErrorCode MergeCellsCmd::Change(TableModel* table) {
  InterfacePtr<IGridAreaData> area(this, IID_IGRIDAREADATA);
  return area ? table->MergeCells(area->Get()) : kFailure;
}

// Header rows lie at the top and footer rows at the bottom, so the rows between a converted row
// and the body become body rows too. With 10 rows, 2 header and 2 footer rows, converting rows 1
// to 8 leaves header 1 and footer 10 - 9 = 1. Converting row 0 alone leaves no header. An empty
// range or one inside the body changes neither count.
ErrorCode ConvertRowsToBodyCmd::Change(TableModel* table) {
  InterfacePtr<IRowColumnRangeData> range(this, IID_IROWCOLUMNRANGEDATA);
  if (!range) return kFailure;
  const RowRange rows = range->Get();
  const RowRange total = table->GetTotalRows();
  if (rows.start < 0 || rows.count < 0 || rows.End() > total.count) return kFailure;
  int32 header = table->GetHeaderRows().count, footer = table->GetFooterRows().count;
  if (rows.count > 0 && rows.start < header) header = rows.start;
  const int32 footerStart = total.count - footer;
  if (rows.count > 0 && rows.End() > footerStart) footer = total.count - std::max(rows.End(), footerStart);
  return table->SetHeaderFooterRows(header, footer);
}

namespace {
// Applying and clearing take the same data and differ only in the flag. Missing data or a null
// attribute list fails before a cell is touched.
ErrorCode ChangeCellOverrides(ICommand* command, TableModel* table, bool16 clear) {
  InterfacePtr<IGridAreaData> area(command, IID_IGRIDAREADATA);
  InterfacePtr<ICellOverridesData> data(command, IID_ICELLOVERRIDESDATA);
  if (!area || !data || !data->Get()) return kFailure;
  return table->ApplyCellAttributes(area->Get(), *data->Get(), clear);
}
}  // namespace

ErrorCode ApplyCellOverridesCmd::Change(TableModel* table) { return ChangeCellOverrides(this, table, kFalse); }
ErrorCode ClearCellOverridesCmd::Change(TableModel* table) { return ChangeCellOverrides(this, table, kTrue); }

// The story comes from the data, not from the item list. Without data, CreateTable is not called
// and the command fails.
void NewTableCmd::Do() {
  InterfacePtr<INewTableCmdData> data(this, IID_INEWTABLECMDDATA);
  const UIDRef story = data ? data->GetStoryRef() : UIDRef::gNull;
  const UID table = data ? TableModel::CreateTable(story.GetDataBase(), story.GetUID(), data->GetTextIndex(),
                                                   data->GetRows(), data->GetCols())
                         : kInvalidUID;
  // On failure the list becomes empty, so it no longer names the story and Broadcast would have
  // nothing to announce.
  SetItemList(table == kInvalidUID ? UIDList(story.GetDataBase()) : UIDList(UIDRef(story.GetDataBase(), table)));
  ErrorUtils::PMSetGlobalErrorCode(table == kInvalidUID ? kFailure : kSuccess);
}

// The first failure ends the loop with kFailure; the tables before it in the list have been
// deleted by then.
void DeleteTableCmd::Do() {
  const UIDList* items = GetItemList();
  if (items == nullptr || items->IsEmpty()) return ErrorUtils::PMSetGlobalErrorCode(kFailure);
  for (UID uid : items->GetUIDs()) {
    if (TableModel::DeleteTable(items->GetDataBase(), uid) != kSuccess)
      return ErrorUtils::PMSetGlobalErrorCode(kFailure);
  }
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

void DuplicateTableCmd::Do() {
  const UIDList* items = GetItemList();
  if (items == nullptr || items->IsEmpty()) return ErrorUtils::PMSetGlobalErrorCode(kFailure);
  // The copies are gathered apart, in the order of their sources, and replace the item list only
  // once all have succeeded. After a failure the list still names the sources.
  UIDList copies(items->GetDataBase());
  for (UID uid : items->GetUIDs()) {
    const UID copy = TableModel::DuplicateTable(items->GetDataBase(), uid);
    if (copy == kInvalidUID) return ErrorUtils::PMSetGlobalErrorCode(kFailure);
    copies.Append(copy);
  }
  SetItemList(copies);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}
