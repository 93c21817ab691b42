#pragma once

#include "host/db/UIDRef.h"
#include "host/object/IPMUnknown.h"

// The page-item tree: a spread's frames, a frame's text area. A parent owns its children.
class IHierarchy : public IPMUnknown {
 public:
  virtual UID GetParentUID() const = 0;
  // A counted hierarchy of the parent, or nil at the top.
  virtual IHierarchy* QueryParent() const = 0;
  virtual int32 GetChildCount() const = 0;
  // kInvalidUID when the index is out of range.
  virtual UID GetChildUID(int32 index) const = 0;
  virtual IHierarchy* QueryChild(int32 index) const = 0;
  // Makes the object a child of this one, at the end or before position.
  virtual void AddChild(UID child, int32 position = -1) = 0;
  // Takes the child off this object (it is not deleted); false when it is no child.
  virtual bool16 RemoveChild(UID child) = 0;
};
