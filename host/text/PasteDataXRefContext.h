#pragma once

#include <map>

#include "host/db/UIDRef.h"

// The context of one transfer of text between databases (or within one): where the objects come from,
// where they go, and which new object is the copy of which source object. The host's references name
// the root of each database, the document.
class PasteDataXRefContext {
 public:
  PasteDataXRefContext(const UIDRef& source, const UIDRef& destination) : mSource(source), mDestination(destination) {}
  const UIDRef& GetSourceRef() const { return mSource; }
  const UIDRef& GetDestinationRef() const { return mDestination; }
  // Records that copy (in the destination) is the copy of source; a later record for source wins.
  void AddXRef(UID source, UID copy) { mCopies[source] = copy; }
  // The copy of a source object, or kInvalidUID when none was recorded.
  UID GetXRef(UID source) const {
    auto found = mCopies.find(source);
    return found == mCopies.end() ? kInvalidUID : found->second;
  }
  int32 GetXRefCount() const { return static_cast<int32>(mCopies.size()); }

 private:
  UIDRef mSource;
  UIDRef mDestination;
  std::map<UID, UID> mCopies;
};
