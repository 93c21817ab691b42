#pragma once

#include "host/commands/Command.h"

// Deletes the objects of its item list and every object they own. Fails, deleting nothing, when an item
// names no object or the root.
class DeleteUIDCmd : public Command {
 public:
  explicit DeleteUIDCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override;
  void DoNotify() override;
  PMString* CreateName() override { return new PMString("Delete object"); }
};
