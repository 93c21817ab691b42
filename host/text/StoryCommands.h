#pragma once

#include "host/commands/Command.h"

// Makes a story in the document named by its one item (the document root) and hands it back as its item
// list. Broadcasts on the IID_ISTORYLIST protocol.
class NewStoryCmd : public Command {
 public:
  explicit NewStoryCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override;
  void DoNotify() override;
  PMString* CreateName() override { return new PMString("New Story"); }
};

// Deletes the stories of its item list with everything they own (tables, owned items).
class DeleteStoryCmd : public Command {
 public:
  explicit DeleteStoryCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override;
  void DoNotify() override;
  PMString* CreateName() override { return new PMString("Delete Story"); }
};
