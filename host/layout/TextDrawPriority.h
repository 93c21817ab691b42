#pragma once

#include <cmath>

#include "host/object/HostTypes.h"

namespace Text {
// The order text adornments draw in: a 16.16 fixed-point number, smaller first. Adornments below the text
// pass draw before the glyphs, the others after them.
using DrawPriority = int32;

// The pass priorities. The maximum pass priority is the numerically smallest: it draws first.
constexpr PMReal kTAMaxPassPri = -32768.0;
constexpr PMReal kTAPassPriBackground = -16384.0;
constexpr PMReal kTAPassPriText = 0.0;
constexpr PMReal kTAPassPriForeground = 16384.0;
constexpr PMReal kTAMinPassPri = 32767.99998;

// The fixed-point form of a pass priority, clamped to the pass range.
inline DrawPriority ToDrawPriority(PMReal priority) {
  if (kTAMaxPassPri - 1e-8 > priority) priority = kTAMaxPassPri;
  if (kTAMinPassPri + 1e-8 < priority) priority = kTAMinPassPri;
  return static_cast<DrawPriority>(std::floor(priority * 65536.0 + 0.5));
}
}  // namespace Text
