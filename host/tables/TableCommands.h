#pragma once

#include "host/commands/Command.h"

class TableModel;

// The table commands. Each ends with the global error code 0 or 1 and, on success, broadcasts the tables
// it changed, made or deleted.
class TableCmd : public Command {
 public:
  explicit TableCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override;
  void DoNotify() override;
  // The change of the one table of the item list; commands that work on several items override Do.
  virtual ErrorCode Change(TableModel* table) = 0;
  void Broadcast(bool16 deleted);
};

#define HOST_TABLE_COMMAND(Name, Label)                             \
  class Name : public TableCmd {                                    \
   public:                                                          \
    explicit Name(IPMUnknown* boss) : TableCmd(boss) {}             \
                                                                    \
   protected:                                                       \
    ErrorCode Change(TableModel* table) override;                   \
    PMString* CreateName() override { return new PMString(Label); } \
  };

HOST_TABLE_COMMAND(InsertRowsCmd, "Insert Rows")
HOST_TABLE_COMMAND(InsertColumnsCmd, "Insert Columns")
HOST_TABLE_COMMAND(DeleteRowsCmd, "Delete Rows")
HOST_TABLE_COMMAND(DeleteColumnsCmd, "Delete Columns")
HOST_TABLE_COMMAND(CopyPasteCellsCmd, "Paste Cells")
HOST_TABLE_COMMAND(ApplyCellStyleCmd, "Apply Cell Style")
HOST_TABLE_COMMAND(MergeCellsCmd, "Merge Cells")
HOST_TABLE_COMMAND(ConvertRowsToBodyCmd, "Convert Rows")
HOST_TABLE_COMMAND(ApplyCellOverridesCmd, "Apply Cell Attributes")
HOST_TABLE_COMMAND(ClearCellOverridesCmd, "Clear Cell Attributes")
#undef HOST_TABLE_COMMAND

// Item list: the story (replaced by the new table on success). Data: INewTableCmdData.
class NewTableCmd : public TableCmd {
 public:
  explicit NewTableCmd(IPMUnknown* boss) : TableCmd(boss) {}

 protected:
  void Do() override;
  ErrorCode Change(TableModel*) override { return kFailure; }
  PMString* CreateName() override { return new PMString("New Table"); }
};

// Item list: the tables to delete.
class DeleteTableCmd : public TableCmd {
 public:
  explicit DeleteTableCmd(IPMUnknown* boss) : TableCmd(boss) {}

 protected:
  void Do() override;
  void DoNotify() override { Broadcast(kTrue); }
  ErrorCode Change(TableModel*) override { return kFailure; }
  PMString* CreateName() override { return new PMString("Delete Table"); }
};

// Item list: the tables to copy, replaced by the copies on success.
class DuplicateTableCmd : public TableCmd {
 public:
  explicit DuplicateTableCmd(IPMUnknown* boss) : TableCmd(boss) {}

 protected:
  void Do() override;
  ErrorCode Change(TableModel*) override { return kFailure; }
  PMString* CreateName() override { return new PMString("Duplicate Table"); }
};
