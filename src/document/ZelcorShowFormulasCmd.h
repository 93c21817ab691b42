#pragma once

#include "host/commands/Command.h"

// Switches show formulas of one workspace (its one item) to the command's IBoolData, then has every
// formula of that workspace's document written anew for the new setting.
class ZelcorShowFormulasCmd : public Command {
 public:
  explicit ZelcorShowFormulasCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override;
  PMString* CreateName() override;
};
