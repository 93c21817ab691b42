#pragma once

#include "host/db/UIDRef.h"
#include "host/object/IPMUnknown.h"

class IMultiColumnTextFrame;

// On a story: the text frames its text flows through, in threading order.
class IFrameList : public IPMUnknown {
 public:
  virtual int32 GetFrameCount() const = 0;
  // kInvalidUID when the index is out of range.
  virtual UID GetNthFrameUID(int32 index) const = 0;
  virtual IMultiColumnTextFrame* QueryNthFrame(int32 index) const = 0;
  virtual int32 GetFrameIndex(UID frame) const = 0;
  // Threads the frame at the end of the list or before position.
  virtual void AddFrame(UID frame, int32 position = -1) = 0;
  virtual bool16 RemoveFrame(UID frame) = 0;
};
