#pragma once

#include "host/commands/Command.h"

// Registers (boolean data true) or removes (false) the dependencies of every formula of one context. Its
// item list is the context, a table context being its table model.
class ZelcorUpdateDependenciesCmd : public Command {
 public:
  explicit ZelcorUpdateDependenciesCmd(IPMUnknown* boss) : Command(boss) {}

  // Only follows the table change that made it necessary.
  Undoability GetUndoability() const override { return kAutoUndo; }

 protected:
  void Do() override;
  PMString* CreateName() override;
};
