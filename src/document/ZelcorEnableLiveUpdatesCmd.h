#pragma once

#include "host/commands/Command.h"

// Switches live updates of one workspace (its one item) to the command's IBoolData. It re-evaluates
// nothing: results stay as they are until their formulas are evaluated again.
class ZelcorEnableLiveUpdatesCmd : public Command {
 public:
  explicit ZelcorEnableLiveUpdatesCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override;
  PMString* CreateName() override;
};
