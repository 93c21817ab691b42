#pragma once

#include "host/commands/Command.h"

// Puts the document's formula list into reading order again after the layout changed. Its item list is
// the object that carries the list, the document root.
class ZelcorSortFormulaListCmd : public Command {
 public:
  explicit ZelcorSortFormulaListCmd(IPMUnknown* boss);

 protected:
  void Do() override;
  void DoNotify() override;
  // No name of its own: it is undone with the change of layout that made it.
  PMString* CreateName() override { return new PMString(); }
};
