#pragma once

#include "host/db/UID.h"
#include "host/object/IPMUnknown.h"

class AttributeBossList;

// On a database's root: resolves a style through the styles it is based on.
class IStyleUnpacker : public IPMUnknown {
 public:
  // A new list of every attribute the style resolves to (its own winning over its parents'), which the
  // caller deletes; nil when the UID names no style.
  virtual AttributeBossList* UnpackStyle(UID style) const = 0;
};
