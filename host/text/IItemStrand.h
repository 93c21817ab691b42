#pragma once

#include <vector>

#include "host/db/UID.h"
#include "host/object/IPMUnknown.h"

// An owned item with the index it is bound to and its class.
struct OwnedItemAt {
  TextIndex index;
  UID uid;
  ClassID classID;
};

// The owned-item strand of a story: which object is bound to which character. An index has at most one
// owned item; binding kInvalidUID unbinds.
class IItemStrand : public IPMUnknown {
 public:
  // The owned item at the index, or kInvalidUID; with a class given, only an item of that class.
  virtual UID GetOwnedUID(TextIndex index, ClassID classID = kInvalidClass) const = 0;
  // Binds the object to the character at the index (kInvalidUID unbinds it); fails with 1 outside the
  // story, for a terminator, or for an object bound elsewhere already.
  virtual ErrorCode SetOwnedUID(TextIndex index, UID uid) = 0;
  // The index of the bound object, or -1.
  virtual TextIndex GetIndexOf(UID uid) const = 0;
  virtual int32 CountOwnedItems(TextIndex start, int32 length) const = 0;
  // Appends the owned items bound in [start, end), in text order: what GetOwnedUID answers index by index.
  virtual void CollectOwnedItems(TextIndex start, TextIndex end, std::vector<OwnedItemAt>* items) const = 0;
};
