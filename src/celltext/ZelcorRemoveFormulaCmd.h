#pragma once

#include "host/commands/Command.h"

// Removes the formulas of its item list from the document's model, leaving the text alone: each one
// leaves the dependency lists of what it reads, its object is deleted and it goes off the formula list.
class ZelcorRemoveFormulaCmd : public Command {
 public:
  explicit ZelcorRemoveFormulaCmd(IPMUnknown* boss) : Command(boss) {}

  // Undone and redone with the step whose text change removed the formulas.
  Undoability GetUndoability() const override { return kAutoUndo; }
  ~ZelcorRemoveFormulaCmd() override = default;

 protected:
  void Do() override;
  void DoNotify() override;
  PMString* CreateName() override;
};
