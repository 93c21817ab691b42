#pragma once

#include "host/commands/Command.h"

// Creates objects of a class in a database (its INewUIDCmdData) and hands them back as its item list.
// A failed command leaves an empty item list and creates nothing.
class NewUIDCmd : public Command {
 public:
  explicit NewUIDCmd(IPMUnknown* boss) : Command(boss) {}
  IDataBase* GetTargetDataBase() const override;

 protected:
  void Do() override;
  void DoNotify() override;
  PMString* CreateName() override { return new PMString("New object"); }
};
