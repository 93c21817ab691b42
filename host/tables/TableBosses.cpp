/*
 * Connects tables to the host's object system. RegisterTableBosses registers the factories of the
 * table implementations and then states which interfaces the table, cell and command bosses carry.
 * The local classes answer where a story's tables are and which table an index belongs to, and
 * they read or change cell overrides. The list, command and utility classes keep no fields; they
 * work from the other interfaces of their boss or from the model they are given. Override changes
 * are not made directly but handed to a command, whose data interfaces are the ones attached at
 * registration.
 */
#include "host/commands/CmdUtils.h"
#include "host/commands/CommandIDs.h"
#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/object/ClassRegistry.h"
#include "host/object/HostClassIDs.h"
#include "host/object/ImplementationFactory.h"
#include "host/object/InterfacePtr.h"
#include "host/tables/CellContent.h"
#include "host/tables/ITableCommands.h"
#include "host/tables/ITableModelList.h"
#include "host/tables/ITableUtils.h"
#include "host/tables/TableCmdData.h"
#include "host/tables/TableCommands.h"
#include "host/tables/TableHost.h"
#include "host/tables/TableIDs.h"
#include "host/tables/TableModel.h"
#include "host/text/COwnedItem.h"
#include "host/text/IItemStrand.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/TextIDs.h"
#include "host/text/TextModel.h"

namespace {

// A table is bound to its anchor character, so the anchor's index follows every edit of the story.
class TableOwnedItem : public COwnedItem {
 public:
  explicit TableOwnedItem(IPMUnknown* boss) : COwnedItem(boss) {}
};

// The list is built anew from the story on each call, so it follows edits without any notice. The
// price is a scan per call, and a number n may name another table once the story has changed.
class TableModelList : public CPMUnknown<ITableModelList> {
 public:
  explicit TableModelList(IPMUnknown* boss) : CPMUnknown<ITableModelList>(boss) {}
  int32 GetModelCount() const override { return static_cast<int32>(Tables().size()); }
  UID GetNthModelUID(int32 n) const override {
    const std::vector<UID> tables = Tables();
    // The range is tested on the signed value, before the cast to size_t would turn a negative n
    // into a huge index.
    return n < 0 || n >= static_cast<int32>(tables.size()) ? kInvalidUID : tables[static_cast<size_t>(n)];
  }
  // An n out of range reaches HostInstantiate as kInvalidUID; there is no separate test here.
  ITableModel* QueryNthModel(int32 n) const override {
    return static_cast<ITableModel*>(HostInstantiate(::GetDataBase(this), GetNthModelUID(n), IID_ITABLEMODEL));
  }

 private:
  // Scans the owned items of the primary text only, from index 0 over its whole span, so an anchor
  // in any other thread is not listed. Without a text model or a database the list is empty.
  std::vector<UID> Tables() const {
    std::vector<UID> tables;
    InterfacePtr<ITextModel> model(static_cast<ITextModel*>(QueryInterface(IID_ITEXTMODEL)));
    IDataBase* db = ::GetDataBase(this);
    if (!model || db == nullptr) return tables;
    auto* text = static_cast<TextModel*>(model.get());
    for (const auto& item : text->GetOwnedItems(0, text->GetPrimaryStoryThreadSpan())) {
      // Owned items may be of other classes; this test is what keeps the list to tables.
      if (db->GetClass(item.second) == kTableModelBoss) tables.push_back(item.second);
    }
    return tables;
  }
};

// Lives on the same boss as the table model, which is how QueryInterface finds the table and
// GetUIDRef names it.
class TableCommands : public CPMUnknown<ITableCommands> {
 public:
  explicit TableCommands(IPMUnknown* boss) : CPMUnknown<ITableCommands>(boss) {}
  boost::shared_ptr<AttributeBossList> GetCellOverrides(const GridAddress& cell, int32) const override {
    InterfacePtr<ITableModel> table(static_cast<ITableModel*>(QueryInterface(IID_ITABLEMODEL)));
    // With no table the content stays nil, and the next line then gives the same empty pointer as
    // for a cell without attributes.
    InterfacePtr<ICellContent> content(table ? table->QueryCellContent(cell) : nullptr);
    if (!content || content->GetCellAttributes()->CountBosses() == 0) return boost::shared_ptr<AttributeBossList>();
    // The caller gets a new list, so changing it does not touch the cell; ApplyCellOverrides is
    // the way to put it back.
    return boost::shared_ptr<AttributeBossList>(new AttributeBossList(*content->GetCellAttributes()));
  }
  ErrorCode ApplyCellOverrides(const GridArea& area, const boost::shared_ptr<AttributeBossList>& attributes) override {
    return Run(kApplyCellOverridesCmdBoss, area, attributes);
  }
  ErrorCode ClearCellOverrides(const GridArea& area, const boost::shared_ptr<AttributeBossList>& classes) override {
    return Run(kClearCellOverridesCmdBoss, area, classes);
  }

 private:
  // Shared by both changes, which differ only in the command class. It relies on the command boss
  // having both IID_IGRIDAREADATA and IID_ICELLOVERRIDESDATA, so a further class run through here
  // must be registered with the two.
  ErrorCode Run(ClassID commandClass, const GridArea& area, const boost::shared_ptr<AttributeBossList>& list) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
    if (!command) return kFailure;
    InterfacePtr<IGridAreaData> areaData(command, IID_IGRIDAREADATA);
    InterfacePtr<ICellOverridesData> listData(command, IID_ICELLOVERRIDESDATA);
    areaData->Set(area);
    listData->Set(list);
    // The command learns its table from the item list, so the list, like the area and the
    // attributes, must be set before ProcessCommand.
    command->SetItemList(UIDList(::GetUIDRef(this)));
    return CmdUtils::ProcessCommand(command);
  }
};

class TableUtils : public CPMUnknown<ITableUtils> {
 public:
  explicit TableUtils(IPMUnknown* boss) : CPMUnknown<ITableUtils>(boss) {}
  bool16 InsideTable(const ITextModel* model, TextIndex index) const override {
    if (model == nullptr) return kFalse;
    InterfacePtr<ITextStoryThread> thread(model->QueryStoryThread(index));
    // A cell's thread shares its boss with an ICellContent, so asking the thread for that
    // interface tells cell text from other text.
    InterfacePtr<ICellContent> cell(thread, IID_ICELLCONTENT);
    return cell ? kTrue : kFalse;
  }
  UIDRef GetTableModelRef(const ITextModel* model, TextIndex index) const override {
    if (model == nullptr) return UIDRef::gNull;
    InterfacePtr<ITextStoryThread> thread(model->QueryStoryThread(index));
    InterfacePtr<ICellContent> cell(thread, IID_ICELLCONTENT);
    // Cell text is settled first, through the cell's own link to its table. Only an index outside
    // the cells goes on to the owned-item strand, where it must be exactly that of an anchor
    // character.
    if (cell) return cell->GetTableRef();
    IDataBase* db = ::GetDataBase(model);
    InterfacePtr<IItemStrand> strand(
        static_cast<IItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IID_IITEMSTRAND)));
    const UID table = strand ? strand->GetOwnedUID(index, kTableModelBoss) : kInvalidUID;
    // A UID has meaning only within its database, so the model's database goes along with it.
    return table == kInvalidUID ? UIDRef::gNull : UIDRef(db, table);
  }
  TextIndex TableToPrimaryTextIndex(const ITableModel* table) const override {
    if (table == nullptr) return -1;
    // Goes the other way from GetTableModelRef: from the table to its story, whose strand is asked
    // for the index of the table's UID.
    InterfacePtr<IItemStrand> strand(table->GetTextModelRef(), IID_IITEMSTRAND);
    return strand ? strand->GetIndexOf(::GetUID(table)) : -1;
  }
};

}  // namespace

namespace TableHost {

// Factories come first, then the classes that refer to them by implementation ID. kTextStoryBoss
// and kUtilsBoss only gain an interface here; this function does not define them.
void RegisterTableBosses() {
  FactoryRegistry& factories = FactoryRegistry::Instance();
  // The persist macro is for implementations whose state is streamed, such as CellContent and
  // CellStoryThread with their ReadWrite methods.
  factories.Register(CREATE_PERSIST_PMINTERFACE(TableModel, kTableModelImpl));
  factories.Register(CREATE_PERSIST_PMINTERFACE(TableOwnedItem, kTableOwnedItemImpl));
  factories.Register(CREATE_PERSIST_PMINTERFACE(CellContent, kCellContentImpl));
  factories.Register(CREATE_PERSIST_PMINTERFACE(CellStoryThread, kCellStoryThreadImpl));
  factories.Register(CREATE_PMINTERFACE(TableUtils, kTableUtilsImpl));
  factories.Register(CREATE_PMINTERFACE(TableModelList, kTableModelListImpl));
  factories.Register(CREATE_PMINTERFACE(RowColumnRangeData, kRowColumnRangeDataImpl));
  factories.Register(CREATE_PMINTERFACE(NewTableCmdData, kNewTableCmdDataImpl));
  factories.Register(CREATE_PMINTERFACE(TableCopyPasteData, kTableCopyPasteDataImpl));
  factories.Register(CREATE_PMINTERFACE(GridAreaData, kGridAreaDataImpl));
  factories.Register(CREATE_PMINTERFACE(GridAddressData, kGridAddressDataImpl));
  factories.Register(CREATE_PMINTERFACE(NewTableCmd, kNewTableCmdImpl));
  factories.Register(CREATE_PMINTERFACE(DeleteTableCmd, kDeleteTableCmdImpl));
  factories.Register(CREATE_PMINTERFACE(DuplicateTableCmd, kDuplicateTableCmdImpl));
  factories.Register(CREATE_PMINTERFACE(InsertRowsCmd, kInsertRowsCmdImpl));
  factories.Register(CREATE_PMINTERFACE(InsertColumnsCmd, kInsertColumnsCmdImpl));
  factories.Register(CREATE_PMINTERFACE(DeleteRowsCmd, kDeleteRowsCmdImpl));
  factories.Register(CREATE_PMINTERFACE(DeleteColumnsCmd, kDeleteColumnsCmdImpl));
  factories.Register(CREATE_PMINTERFACE(CopyPasteCellsCmd, kCopyPasteCellsCmdImpl));
  factories.Register(CREATE_PMINTERFACE(ApplyCellStyleCmd, kApplyCellStyleCmdImpl));
  factories.Register(CREATE_PMINTERFACE(MergeCellsCmd, kMergeCellsCmdImpl));
  factories.Register(CREATE_PMINTERFACE(ConvertRowsToBodyCmd, kConvertRowsToBodyCmdImpl));
  factories.Register(CREATE_PMINTERFACE(ApplyCellOverridesCmd, kApplyCellOverridesCmdImpl));
  factories.Register(CREATE_PMINTERFACE(ClearCellOverridesCmd, kClearCellOverridesCmdImpl));
  factories.Register(CREATE_PMINTERFACE(CellOverridesData, kCellOverridesDataImpl));
  factories.Register(CREATE_PMINTERFACE(TableCommands, kTableCommandsImpl));

  ClassRegistry& classes = ClassRegistry::Instance();
  classes.DefineClass(kTableModelBoss, "kTableModelBoss");
  classes.AddInterface(kTableModelBoss, IID_ITABLEMODEL, kTableModelImpl);
  classes.AddInterface(kTableModelBoss, IID_IOWNEDITEM, kTableOwnedItemImpl);
  classes.DefineClass(kCellContentBoss, "kCellContentBoss");
  classes.AddInterface(kCellContentBoss, IID_ICELLCONTENT, kCellContentImpl);
  // The thread must stay on the same boss as the cell content: TableUtils steps from one to the
  // other by interface query.
  classes.AddInterface(kCellContentBoss, IID_ITEXTSTORYTHREAD, kCellStoryThreadImpl);
  classes.DefineClass(kCellStyleAttrBoss, "kCellStyleAttrBoss");
  classes.AddInterface(kCellStyleAttrBoss, IID_ITEXTATTRUID, kTextAttrUIDImpl);
  classes.AddInterface(kTextStoryBoss, IID_ITABLEMODELLIST, kTableModelListImpl);
  classes.AddInterface(kUtilsBoss, IID_ITABLEUTILS, kTableUtilsImpl);
  // One row for each command: its class, its implementation, and one data interface with the
  // implementation behind it. A second data interface does not fit in a row and is added after the
  // loop.
  struct CommandBoss {
    ClassID id;
    ImplementationID impl;
    PMIID data;
    ImplementationID dataImpl;
  };
  // A new command needs a row here and a factory registered above for each implementation the row
  // names.
  const CommandBoss commands[] = {
      {kNewTableCmdBoss, kNewTableCmdImpl, IID_INEWTABLECMDDATA, kNewTableCmdDataImpl},
      {kDeleteTableCmdBoss, kDeleteTableCmdImpl, kInvalidInterfaceID, kInvalidImpl},
      {kDuplicateTableCmdBoss, kDuplicateTableCmdImpl, kInvalidInterfaceID, kInvalidImpl},
      {kInsertRowsCmdBoss, kInsertRowsCmdImpl, IID_IROWCOLUMNRANGEDATA, kRowColumnRangeDataImpl},
      {kInsertColumnsCmdBoss, kInsertColumnsCmdImpl, IID_IROWCOLUMNRANGEDATA, kRowColumnRangeDataImpl},
      {kDeleteRowsCmdBoss, kDeleteRowsCmdImpl, IID_IROWCOLUMNRANGEDATA, kRowColumnRangeDataImpl},
      {kDeleteColumnsCmdBoss, kDeleteColumnsCmdImpl, IID_IROWCOLUMNRANGEDATA, kRowColumnRangeDataImpl},
      {kCopyPasteCellsCmdBoss, kCopyPasteCellsCmdImpl, IID_ITABLECOPYPASTEDATA, kTableCopyPasteDataImpl},
      {kApplyCellStyleCmdBoss, kApplyCellStyleCmdImpl, IID_IGRIDAREADATA, kGridAreaDataImpl},
      {kMergeCellsCmdBoss, kMergeCellsCmdImpl, IID_IGRIDAREADATA, kGridAreaDataImpl},
      {kConvertRowsToBodyCmdBoss, kConvertRowsToBodyCmdImpl, IID_IROWCOLUMNRANGEDATA, kRowColumnRangeDataImpl},
      {kApplyCellOverridesCmdBoss, kApplyCellOverridesCmdImpl, IID_IGRIDAREADATA, kGridAreaDataImpl},
      {kClearCellOverridesCmdBoss, kClearCellOverridesCmdImpl, IID_IGRIDAREADATA, kGridAreaDataImpl},
  };
  for (const CommandBoss& command : commands) {
    // The command classes all get this one name, so only the ID tells them apart.
    classes.DefineClass(command.id, "kTableCmdBoss");
    classes.AddInterface(command.id, IID_ICOMMAND, command.impl);
    // Rows with kInvalidInterfaceID, those for deleting and duplicating a table, get no data
    // interface.
    if (command.data.IsValid()) classes.AddInterface(command.id, command.data, command.dataImpl);
  }
  // The side of an insertion: 1 puts the new rows or columns after the given one.
  classes.AddInterface(kInsertRowsCmdBoss, IID_IINTDATA, kIntDataImpl);
  classes.AddInterface(kInsertColumnsCmdBoss, IID_IINTDATA, kIntDataImpl);
  // The style command takes a UID beside the area it got in the loop.
  classes.AddInterface(kApplyCellStyleCmdBoss, IID_IUIDDATA, kUIDDataImpl);
  // TableCommands::Run fetches this interface from both override commands and sets the list on it.
  classes.AddInterface(kApplyCellOverridesCmdBoss, IID_ICELLOVERRIDESDATA, kCellOverridesDataImpl);
  classes.AddInterface(kClearCellOverridesCmdBoss, IID_ICELLOVERRIDESDATA, kCellOverridesDataImpl);
  // Placed on the table's boss because TableCommands looks there for its ITableModel.
  classes.AddInterface(kTableModelBoss, IID_ITABLECOMMANDS, kTableCommandsImpl);
}

}  // namespace TableHost
