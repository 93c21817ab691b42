#pragma once

#include "host/db/UID.h"
#include "host/object/IPMUnknown.h"
#include "host/strings/PMString.h"

// The value interfaces of text attributes. An attribute is a boss that holds one value in one of these;
// plug-ins define their attribute bosses with these interfaces and the generic implementations below.
template <class T>
class ITextAttrValue : public IPMUnknown {
 public:
  virtual void Set(const T& value) = 0;
  virtual const T& Get() const = 0;
};

using ITextAttrUID = ITextAttrValue<UID>;
using ITextAttrInt16 = ITextAttrValue<int16>;
using ITextAttrInt32 = ITextAttrValue<int32>;
using ITextAttrBoolean = ITextAttrValue<bool16>;
using ITextAttrString = ITextAttrValue<PMString>;
