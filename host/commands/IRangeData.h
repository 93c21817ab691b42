#pragma once

#include "host/commands/RangeData.h"
#include "host/object/CPMUnknown.h"

// A text range on a command or on the object that made a text change.
class IRangeData : public IPMUnknown {
 public:
  virtual void Set(const RangeData& range) = 0;
  virtual const RangeData& Get() const = 0;
  TextIndex GetStart() const { return Get().Start(); }
  TextIndex GetEnd() const { return Get().End(); }
  int32 GetLength() const { return Get().Length(); }
};

// The in-memory implementation (kRangeDataImpl).
class RangeDataImpl : public CPMUnknown<IRangeData> {
 public:
  explicit RangeDataImpl(IPMUnknown* boss) : CPMUnknown<IRangeData>(boss) {}
  void Set(const RangeData& range) override { mRange = range; }
  const RangeData& Get() const override { return mRange; }

 private:
  RangeData mRange;
};
