/*
 * Passes both strings by value, so editing a returned one takes effect only when it goes back
 * through its setter.
 */
#pragma once

#include "host/object/IPMUnknown.h"
#include "host/strings/PMString.h"
#include "src/common/ZelcorID.h"

// A named formula's name and comment.
class IZelcorName : public IPMUnknown {
 public:
  virtual void SetName(PMString name) = 0;
  virtual PMString GetName() = 0;
  virtual void SetComment(PMString comment) = 0;
  virtual PMString GetComment() = 0;
};
