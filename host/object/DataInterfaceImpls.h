/*
 * Keeps single values as implementations of a boss, with a template flag choosing between a
 * memory-only and a persistent form. Setters of the persistent form skip an equal value and call
 * PreDirty before they change the member, while the memory form simply assigns. The ReadWrite
 * bodies here pass a copy through the stream and take it over only after a read that did not fail,
 * so a broken read leaves the old value.
 */
#pragma once

#include <utility>

#include "host/db/IPMStream.h"
#include "host/object/CPMUnknown.h"
#include "host/object/IDataInterfaces.h"

namespace HostData {
// One overload per value type lets ValueDataImpl::ReadWrite stay the same for every T; a new T
// needs its own overload.
inline void Transfer(IPMStream* s, int32& v) { s->XferInt32(v); }
inline void Transfer(IPMStream* s, int16& v) { s->XferInt16(v); }
inline void Transfer(IPMStream* s, PMReal& v) { s->XferRealNumber(v); }
inline void Transfer(IPMStream* s, PMString& v) { v.ReadWrite(s); }
inline void Transfer(IPMStream* s, WideString& v) { v.ReadWrite(s); }
inline void Transfer(IPMStream* s, UTF32TextChar& v) { v.ReadWriteUTF16(s); }
}  // namespace HostData

// A value held in memory (command data) or stored with its object (Persistent).
template <class T, bool Persistent>
class ValueDataImpl : public CPMUnknown<IValueData<T>> {
 public:
  explicit ValueDataImpl(IPMUnknown* boss) : CPMUnknown<IValueData<T>>(boss), mValue() {}
  void Set(const T& value) override {
    if (Persistent) {
      if (value == mValue) return;
      // This has to run while mValue still holds the old value. The this-> is needed because the
      // base class depends on T.
      this->PreDirty();
    }
    mValue = value;
  }
  void Take(T&& value) override {
    if (Persistent) {
      if (value == mValue) return;
      this->PreDirty();
    }
    mValue = std::move(value);
  }
  const T& Get() const override { return mValue; }
  void ReadWrite(IPMStream* stream, ImplementationID) {
    T value = mValue;
    HostData::Transfer(stream, value);
    if (stream->IsReading() && !stream->Failed()) mValue = value;
  }

 private:
  T mValue;
};

template <bool Persistent>
class BoolDataImpl : public CPMUnknown<IBoolData> {
 public:
  explicit BoolDataImpl(IPMUnknown* boss) : CPMUnknown<IBoolData>(boss) {}
  void Set(const bool16& value) override {
    // Any nonzero value becomes kTrue, so setting 5 over a held kTrue compares equal and dirties
    // nothing.
    const bool16 normal = value ? kTrue : kFalse;
    if (Persistent) {
      if (normal == mValue) return;
      PreDirty();
    }
    mValue = normal;
  }
  const bool16& Get() const override { return mValue; }
  void ReadWrite(IPMStream* stream, ImplementationID) {
    bool16 value = mValue;
    stream->XferBool(value);
    if (stream->IsReading() && !stream->Failed()) mValue = value;
  }

 private:
  bool16 mValue = kFalse;
};

// A stored UID data keeps the UID only; its database is the object's own.
template <bool Persistent>
class UIDDataImpl : public CPMUnknown<IUIDData> {
 public:
  explicit UIDDataImpl(IPMUnknown* boss) : CPMUnknown<IUIDData>(boss) {}
  void Set(const UIDRef& ref) override {
    if (Persistent) {
      if (ref == mRef) return;
      PreDirty();
    }
    mRef = ref;
  }
  const UIDRef& GetRef() const override { return mRef; }
  void ReadWrite(IPMStream* stream, ImplementationID);

 private:
  UIDRef mRef;
};
