#pragma once

#include "host/db/IPMStream.h"
#include "host/object/CPMUnknown.h"
#include "host/text/TextAttrValues.h"

// The generic value of a text attribute. Attributes live outside databases, so Set marks nothing dirty;
// the stream form is what attribute lists store and compare.
template <class T>
class TextAttrValueImpl : public CPMUnknown<ITextAttrValue<T>> {
 public:
  explicit TextAttrValueImpl(IPMUnknown* boss) : CPMUnknown<ITextAttrValue<T>>(boss), mValue() {}
  void Set(const T& value) override { mValue = value; }
  const T& Get() const override { return mValue; }
  void ReadWrite(IPMStream* stream, ImplementationID) {
    T value = mValue;
    Transfer(stream, value);
    if (stream->IsReading() && !stream->Failed()) mValue = value;
  }

 private:
  static void Transfer(IPMStream* s, UID& v) { s->XferReference(v); }
  static void Transfer(IPMStream* s, int16& v) { s->XferInt16(v); }
  static void Transfer(IPMStream* s, int32& v) { s->XferInt32(v); }
  static void Transfer(IPMStream* s, PMString& v) { v.ReadWrite(s); }
  T mValue;
};

// bool16 is an int16 underneath; a boolean stores as one.
class TextAttrBooleanImpl : public CPMUnknown<ITextAttrBoolean> {
 public:
  explicit TextAttrBooleanImpl(IPMUnknown* boss) : CPMUnknown<ITextAttrBoolean>(boss) {}
  void Set(const bool16& value) override { mValue = value ? kTrue : kFalse; }
  const bool16& Get() const override { return mValue; }
  void ReadWrite(IPMStream* stream, ImplementationID) {
    bool16 value = mValue;
    stream->XferBool(value);
    if (stream->IsReading() && !stream->Failed()) mValue = value ? kTrue : kFalse;
  }

 private:
  bool16 mValue = kFalse;
};
