#pragma once

#include "host/object/CPMUnknown.h"
#include "host/text/IAttrReport.h"

// The report of the formula-marking attribute: text marked above 0 is drawn with the formula-text
// adornment. It holds no state.
class ZelcorFormulaAttrReport : public CPMUnknown<IAttrReport> {
 public:
  explicit ZelcorFormulaAttrReport(IPMUnknown* boss) : CPMUnknown<IAttrReport>(boss) {}

  bool16 IsParagraphAttribute() const override { return kFalse; }
  bool16 LastsThroughStyleChange() const override { return kTrue; }
  bool16 AutomaticContinuation() const override { return kFalse; }
  bool16 CanBeInStyle() const override { return kFalse; }
  int32 RequiresRecomposition() const override { return 2; }
  void TellComposition(ICompositionStyle* compositionStyle, IDrawingStyle* drawingStyle) const override;
  void AppendDescription(PMString* into, IDataBase* db, const AttributeBossList* attributes) const override;
};
