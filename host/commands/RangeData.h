#pragma once

#include "host/object/HostTypes.h"

// A range of a story's text: the start index and the end index, the end exclusive. A caret (insertion
// point) has start equal to end. A range given backwards is kept in order.
class RangeData {
 public:
  RangeData() = default;
  RangeData(TextIndex start, TextIndex end) : mStart(start < end ? start : end), mEnd(start < end ? end : start) {}

  TextIndex Start() const { return mStart; }
  TextIndex End() const { return mEnd; }
  int32 Length() const { return mEnd - mStart; }
  bool16 IsInsertionPoint() const { return mStart == mEnd ? kTrue : kFalse; }

  bool operator==(const RangeData& other) const { return mStart == other.mStart && mEnd == other.mEnd; }
  bool operator!=(const RangeData& other) const { return !(*this == other); }

 private:
  TextIndex mStart = 0;
  TextIndex mEnd = 0;
};
