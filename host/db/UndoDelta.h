#pragma once

#include <cstddef>
#include <memory>

#include "host/object/IPMUnknown.h"

// One recorded change of an implementation's data, kept instead of a copy of all of it, so that undo
// costs what the change touched. Applied to the implementation it was recorded for (in the state right
// after the change), it takes the change back and answers the delta that makes it again.
class UndoDelta {
 public:
  virtual ~UndoDelta() = default;
  virtual std::unique_ptr<UndoDelta> Apply(IPMUnknown* implementation) = 0;

  // Deltas pile up in the undo history and go together: small ones share blocks by size.
  static void* operator new(std::size_t size);
  static void operator delete(void* memory, std::size_t size);
};

// Whether a change of the implementation of the boss is recorded for undo now: false outside a
// database and while undo or redo is applied, so that a caller can skip building the delta.
bool HostIsRecordingUndo(const IPMUnknown* boss);
// Records the delta for the implementation of the boss and marks its document modified; called before
// or after the change, in place of PreDirty. Dropped when nothing is recorded.
void HostRecordUndoDelta(IPMUnknown* boss, const IPMUnknown* implementation, std::unique_ptr<UndoDelta> delta);
// The delta last recorded for the implementation when nothing else was recorded after it at the open
// transaction level: a change it covers already needs no delta of its own.
const UndoDelta* HostGetLastUndoDelta(const IPMUnknown* boss, const IPMUnknown* implementation);
// Records a change of the boss's implementation id in one call while undo is recorded: make gets the
// delta last recorded for the implementation at the open level (nil when something else came after it)
// and answers the change's own delta, or nil when that one takes the change in; the change counts either
// way. Answers false, without calling make, when nothing is recorded.
using UndoDeltaMaker = std::unique_ptr<UndoDelta> (*)(UndoDelta* last, void* context);
bool HostRecordUndoChange(IPMUnknown* boss, ImplementationID id, UndoDeltaMaker make, void* context);
