#include "src/celltext/ZelcorMarkerAdornment.h"

#include "host/layout/IWaxRun.h"
#include "host/layout/TextDrawPriority.h"
#include "src/common/ZelcorID.h"

void ZelcorMarkerAdornment::AddTo(IWaxRun* run) {
  if (run == nullptr || run->HasAdornment(kZelcorFormulaMarkerAdornmentBoss, nullptr, nullptr)) return;
  // Drawn just above the foreground pass, over the glyphs and the result's own adornment.
  run->AddAdornment(kZelcorFormulaMarkerAdornmentBoss, nullptr,
                    Text::ToDrawPriority(Text::kTAPassPriForeground + 0.52));
}
