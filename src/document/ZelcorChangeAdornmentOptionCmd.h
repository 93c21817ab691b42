#pragma once

#include "host/commands/Command.h"

// Sets the label option of a workspace (the first item) to the command's own IID_IZELCORLABELOPTIONS value.
class ZelcorChangeAdornmentOptionCmd : public Command {
 public:
  explicit ZelcorChangeAdornmentOptionCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override;
  // Nothing in the plug-in draws by the label option, so there is nobody to tell.
  void DoNotify() override {}
  PMString* CreateName() override;
};
