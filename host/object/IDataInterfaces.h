#pragma once

#include "host/db/UIDRef.h"
#include "host/object/IPMUnknown.h"
#include "host/strings/PMString.h"

// Single-value data interfaces that commands, attributes and settings carry.
template <class T>
class IValueData : public IPMUnknown {
 public:
  virtual void Set(const T& value) = 0;
  // Set from a value the caller gives up, which need not be copied.
  virtual void Take(T&& value) { Set(value); }
  virtual const T& Get() const = 0;
};

using IIntData = IValueData<int32>;
using IInt16Data = IValueData<int16>;
using IBoolData = IValueData<bool16>;
using IRealNumberData = IValueData<PMReal>;
using IStringData = IValueData<PMString>;
using IWideStringData = IValueData<WideString>;
using IUTF32TextCharData = IValueData<UTF32TextChar>;

// A reference to one object.
class IUIDData : public IPMUnknown {
 public:
  virtual void Set(const UIDRef& ref) = 0;
  void Set(IDataBase* db, UID uid) { Set(UIDRef(db, uid)); }
  virtual const UIDRef& GetRef() const = 0;
  UID GetItemUID() const { return GetRef().GetUID(); }
  IDataBase* GetItemDataBase() const { return GetRef().GetDataBase(); }
};
