#pragma once

#include "host/commands/Command.h"

// Creates a formula span in a story: both markers, linked and bound to two new U+FEFF characters at the
// index of its IIntData, the formula set from the text of its IWideStringData, added to the document and,
// when the text is not empty, evaluated. Its item list is the story on entry and, on success, exactly
// the new formula; on failure it is empty.
class ZelcorInsertFormulaCmd : public Command {
 public:
  explicit ZelcorInsertFormulaCmd(IPMUnknown* boss) : Command(boss) {}
  ~ZelcorInsertFormulaCmd() override = default;

 protected:
  void Do() override;
  // The sub-commands announce their own changes.
  void DoNotify() override {}
  PMString* CreateName() override;

 private:
  // The new formula, or UIDRef::gNull (logged).
  UIDRef Insert();
};
