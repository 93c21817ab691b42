/*
 * Turns the formula mark on text into a drawing adornment during composition and supplies the
 * mark's translated description. Both methods work only from their arguments and the attribute's
 * own value, so they can be called in any order.
 */
#include "src/celltext/ZelcorFormulaAttrReport.h"

#include "host/layout/IDrawingStyle.h"
#include "host/object/InterfacePtr.h"
#include "host/strings/PMString.h"
#include "host/text/TextAttrValues.h"
#include "host/text/TextIDs.h"
#include "src/common/ZelcorID.h"
#include "src/common/ZelcorLog.h"

void ZelcorFormulaAttrReport::TellComposition(ICompositionStyle*, IDrawingStyle* drawingStyle) const {
  ZELCOR_CHECK_NIL(drawingStyle, );
  InterfacePtr<ITextAttrInt16> textAttrInt16(this, IID_ITEXTATTRINT16);
  ZELCOR_CHECK_NIL(textAttrInt16, );
  // Signed: a negative mark counts as none.
  const ClassID adornment = textAttrInt16->Get() > 0 ? kZelcorFormulaTextAdornmentBoss : kInvalidClass;
  // The call is made for unmarked text too, with kInvalidClass under the same attribute, rather
  // than skipped.
  drawingStyle->AddTextAdornment(kZelcorFormulaAttrBoss, adornment, nullptr);
}

void ZelcorFormulaAttrReport::AppendDescription(PMString* into, IDataBase*, const AttributeBossList*) const {
  ZELCOR_CHECK_NIL(into, );
  PMString description("zq14f6kZelcorFormulaAttributeDescriptionKey");
  description.Translate();
  into->Append(description);
}
