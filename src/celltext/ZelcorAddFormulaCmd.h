#pragma once

#include "host/commands/Command.h"
#include "host/object/HostTypes.h"

class IDataBase;
class ITextModel;

// Makes the new formulas of its item list known to the document: records each one's context (the table
// whose text holds its start marker, or the document root), registers it in the dependency lists of
// what it reads and enters it into the document's formula list.
class ZelcorAddFormulaCmd : public Command {
 public:
  explicit ZelcorAddFormulaCmd(IPMUnknown* boss) : Command(boss) {}

  // Undone and redone with the step that created the formulas.
  Undoability GetUndoability() const override { return kAutoUndo; }

  // The context of a formula whose start marker stands at the index: the table whose cell text holds it,
  // or the document root. The table, or kInvalidUID, goes to *table when asked for.
  static UID ContextAt(IDataBase* db, ITextModel* textModel, TextIndex start, UID* table = nullptr);

 protected:
  void Do() override;
  void DoNotify() override;
  PMString* CreateName() override;
};
