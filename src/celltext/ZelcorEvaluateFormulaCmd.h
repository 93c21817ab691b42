#pragma once

#include "host/commands/Command.h"

class IZelcorFormulaUtils;

// Writes the display text of the formulas of its item list between their markers: "=" and the source
// while the document shows formulas, else the formatted result. A span that already shows the new
// text is left alone unless the command's IBoolData forces the write.
class ZelcorEvaluateFormulaCmd : public Command {
 public:
  explicit ZelcorEvaluateFormulaCmd(IPMUnknown* boss) : Command(boss) {}

  // Undone and redone with the step before it, whose change it displays.
  Undoability GetUndoability() const override { return kAutoUndo; }

 protected:
  void Do() override;
  void DoNotify() override;
  PMString* CreateName() override;

 private:
  // False when the item fails, which ends the pass.
  bool EvaluateItem(const UIDRef& item, bool16 showFormulas, bool16 forceEvaluation, IZelcorFormulaUtils* formulaUtils);

  bool16 mTextReplaced = kFalse;
};
