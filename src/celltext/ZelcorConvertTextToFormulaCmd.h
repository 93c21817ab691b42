#pragma once

#include "host/commands/Command.h"

// Replaces a range of a story's text (its IRangeData) by a formula whose source is that text. Its item
// list is the story on entry and, on success, exactly the new formula; on failure it is empty.
class ZelcorConvertTextToFormulaCmd : public Command {
 public:
  explicit ZelcorConvertTextToFormulaCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override;
  // The insert command and the commands it runs announce their own changes.
  void DoNotify() override {}
  PMString* CreateName() override;

 private:
  // False (logged) when the conversion fails; else the new formula is in the list.
  bool Convert(UIDList* formula);
};
