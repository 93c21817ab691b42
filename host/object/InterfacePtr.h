#pragma once

#include <utility>

#include "host/db/UIDRef.h"
#include "host/object/IPMUnknown.h"

class IDataBase;
// Instantiates an interface of a stored object; defined with the database.
IPMUnknown* HostInstantiate(IDataBase* db, UID uid, PMIID interfaceID);

// Holds one reference to an interface and releases it when it goes.
template <class T>
class InterfacePtr {
 public:
  InterfacePtr() : mFace(nullptr) {}
  // Adopts a pointer that already carries a reference.
  explicit InterfacePtr(T* counted) : mFace(counted) {}
  InterfacePtr(const IPMUnknown* boss, PMIID interfaceID)
      : mFace(boss ? static_cast<T*>(boss->QueryInterface(interfaceID)) : nullptr) {}
  InterfacePtr(IDataBase* db, UID uid, PMIID interfaceID)
      : mFace(static_cast<T*>(HostInstantiate(db, uid, interfaceID))) {}
  InterfacePtr(const UIDRef& ref, PMIID interfaceID)
      : mFace(static_cast<T*>(HostInstantiate(ref.GetDataBase(), ref.GetUID(), interfaceID))) {}
  InterfacePtr(const InterfacePtr& other) : mFace(other.mFace) {
    if (mFace) mFace->AddRef();
  }
  InterfacePtr(InterfacePtr&& other) noexcept : mFace(other.mFace) { other.mFace = nullptr; }
  InterfacePtr& operator=(const InterfacePtr& other) {
    if (this != &other) {
      if (other.mFace) other.mFace->AddRef();
      reset(other.mFace);
    }
    return *this;
  }
  InterfacePtr& operator=(InterfacePtr&& other) noexcept {
    if (this != &other) {
      reset(other.mFace);
      other.mFace = nullptr;
    }
    return *this;
  }
  ~InterfacePtr() {
    if (mFace) mFace->Release();
  }

  T* get() const { return mFace; }
  T* operator->() const { return mFace; }
  operator T*() const { return mFace; }  // NOLINT: reads like the host's pointer
  explicit operator bool() const { return mFace != nullptr; }
  // Gives up the reference without releasing it.
  T* forget() {
    T* face = mFace;
    mFace = nullptr;
    return face;
  }
  // Releases the held reference and adopts the counted pointer.
  void reset(T* counted = nullptr) {
    T* old = mFace;
    mFace = counted;
    if (old) old->Release();
  }

 private:
  T* mFace;
};
