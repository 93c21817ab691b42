#pragma once

#include "host/object/IPMUnknown.h"

class AttributeBossList;

// The attributes a style or a workspace's text defaults hold.
class ITextAttributes : public IPMUnknown {
 public:
  virtual const AttributeBossList* GetAttributes() const = 0;
  // The counted value interface of the attribute of the class, or nil when none is held.
  virtual IPMUnknown* QueryByClassID(ClassID attrClass, PMIID interfaceID) const = 0;
  // Removes the attributes of the classes the list holds.
  virtual void ClearOverrides(const AttributeBossList* classes) = 0;
  // Afterwards the object holds every attribute of the list with the list's value.
  virtual void ApplyAttributes(const AttributeBossList* attributes) = 0;
};
