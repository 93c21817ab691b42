#pragma once

class IWaxRun;

// The marker adornment that both markers of a formula span put on the run of their character.
namespace ZelcorMarkerAdornment {
// Adds the adornment at the markers' draw priority unless the run carries it already.
void AddTo(IWaxRun* run);
}  // namespace ZelcorMarkerAdornment
