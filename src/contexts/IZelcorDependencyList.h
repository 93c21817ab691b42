#pragma once

#include "host/db/UID.h"
#include "host/object/IPMUnknown.h"
#include "src/common/ZelcorID.h"

class IPMStream;

// The formulas that read a cell or a named formula (IID_IZELCORDEPENDENCYLIST): their UIDs, each once, in
// the order they were added. The list has those formulas evaluated again when what they read changes.
class IZelcorDependencyList : public IPMUnknown {
 public:
  // Appends the formula unless it is listed already (then the list stays clean).
  virtual void AddDependency(UID formula) = 0;
  // Removes the formula when it is listed.
  virtual void RemoveDependency(UID formula) = 0;
  // Evaluates the listed cell formulas again and walks into the lists of the listed named formulas:
  // queued at priority 0 when schedule is nonzero, processed at once otherwise.
  virtual void UpdateDependents(int16 schedule) = 0;

  virtual void ReadWrite(IPMStream* stream, ImplementationID implementation) = 0;

  // Read access for the callers that show or check registrations.
  virtual int32 GetDependencyCount() const = 0;
  virtual UID GetNthDependency(int32 index) const = 0;
  virtual bool16 HasDependency(UID formula) const = 0;
};
