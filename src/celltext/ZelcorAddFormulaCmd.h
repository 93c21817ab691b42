#pragma once

#include "host/commands/Command.h"

// Makes the new formulas of its item list known to the document: records each one's context (the table
// whose text holds its start marker, or the document root), registers it in the dependency lists of
// what it reads and enters it into the document's formula list.
class ZelcorAddFormulaCmd : public Command {
 public:
  explicit ZelcorAddFormulaCmd(IPMUnknown* boss) : Command(boss) {}

  // Undone and redone with the step that created the formulas.
  Undoability GetUndoability() const override { return kAutoUndo; }

 protected:
  void Do() override;
  void DoNotify() override;
  PMString* CreateName() override;
};
