#pragma once

#include "host/commands/Command.h"

// Deletes the whole span of each formula of its item list, start marker to end marker, from its story.
// What becomes of the marker objects is their owned items' and mementos' business.
class ZelcorDeleteFormulaCmd : public Command {
 public:
  explicit ZelcorDeleteFormulaCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override;
  void DoNotify() override {}
  PMString* CreateName() override;
};
