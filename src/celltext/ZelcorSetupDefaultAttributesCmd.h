#pragma once

#include "host/commands/Command.h"

// Gives one workspace's text defaults, or one style, all fifteen number-format attributes with their
// built-in values. Its one argument is its item list of exactly one workspace or style.
class ZelcorSetupDefaultAttributesCmd : public Command {
 public:
  explicit ZelcorSetupDefaultAttributesCmd(IPMUnknown* boss) : Command(boss) {}

  // Undone and redone with the step before it: it only restores what that step expects.
  Undoability GetUndoability() const override { return kAutoUndo; }
  ~ZelcorSetupDefaultAttributesCmd() override = default;

 protected:
  void Do() override;
  PMString* CreateName() override;
};
