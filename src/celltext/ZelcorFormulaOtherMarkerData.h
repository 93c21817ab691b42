#pragma once

#include "host/object/CPMUnknown.h"
#include "src/celltext/IZelcorFormulaOtherMarkerData.h"

class IPMStream;

// The marker link, stored as one reference to the other marker object.
class ZelcorFormulaOtherMarkerData : public CPMUnknown<IZelcorFormulaOtherMarkerData> {
 public:
  explicit ZelcorFormulaOtherMarkerData(IPMUnknown* boss) : CPMUnknown<IZelcorFormulaOtherMarkerData>(boss) {}

  void SetOtherMarkerUID(UID other) override;
  UID GetOtherMarkerUID() const override { return mOtherMarker; }
  void ReadWrite(IPMStream* stream, ImplementationID implementation);

 private:
  UID mOtherMarker = kInvalidUID;
};
