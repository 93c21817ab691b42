#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "host/db/UIDRef.h"

class IPMStream;

// The UIDs of a list, read in place: iterated, indexed, compared with and copied into a vector.
class UIDSpan {
 public:
  using value_type = UID;
  using size_type = std::size_t;
  using const_iterator = const UID*;
  using iterator = const UID*;

  UIDSpan(const UID* begin, const UID* end) : mBegin(begin), mEnd(end) {}
  const UID* begin() const { return mBegin; }
  const UID* end() const { return mEnd; }
  const UID* data() const { return mBegin; }
  size_type size() const { return static_cast<size_type>(mEnd - mBegin); }
  bool empty() const { return mBegin == mEnd; }
  UID operator[](size_type index) const { return mBegin[index]; }
  UID front() const { return *mBegin; }
  UID back() const { return mEnd[-1]; }
  operator std::vector<UID>() const { return std::vector<UID>(mBegin, mEnd); }  // NOLINT: reads as the list

  bool operator==(const UIDSpan& other) const { return std::equal(mBegin, mEnd, other.mBegin, other.mEnd); }
  bool operator!=(const UIDSpan& other) const { return !(*this == other); }
  friend bool operator==(const UIDSpan& a, const std::vector<UID>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator==(const std::vector<UID>& a, const UIDSpan& b) { return b == a; }
  friend bool operator!=(const UIDSpan& a, const std::vector<UID>& b) { return !(a == b); }
  friend bool operator!=(const std::vector<UID>& a, const UIDSpan& b) { return !(b == a); }

 private:
  const UID* mBegin;
  const UID* mEnd;
};

// An ordered list of UIDs, bound to one database or to none. Lists of up to two UIDs, as commands
// mostly have, need no memory of their own.
class UIDList {
 public:
  UIDList() : mDataBase(nullptr) {}
  explicit UIDList(IDataBase* db) : mDataBase(db) {}
  explicit UIDList(const UIDRef& ref) : mDataBase(ref.GetDataBase()) {
    mInline[0] = ref.GetUID();
    mSize = 1;
  }
  UIDList(const UIDList& other) : mDataBase(other.mDataBase) {
    if (other.mCapacity <= kInline) {
      // Most lists hold their few UIDs in place: copied as they lie.
      std::memcpy(static_cast<void*>(mInline), static_cast<const void*>(other.mInline), sizeof(mInline));
      mSize = other.mSize;
      return;
    }
    CopyFrom(other);
  }
  UIDList(UIDList&& other) noexcept;
  UIDList& operator=(const UIDList& other) {
    if (other.mCapacity <= kInline && mCapacity <= kInline) {
      mDataBase = other.mDataBase;
      std::memmove(static_cast<void*>(mInline), static_cast<const void*>(other.mInline), sizeof(mInline));
      mSize = other.mSize;
      return *this;
    }
    if (this != &other) {
      mDataBase = other.mDataBase;
      CopyFrom(other);
    }
    return *this;
  }
  UIDList& operator=(UIDList&& other) noexcept;
  ~UIDList() {
    if (mCapacity > kInline) ::operator delete(mHeap);
  }

  IDataBase* GetDataBase() const { return mDataBase; }
  int32 Length() const { return static_cast<int32>(mSize); }
  bool16 IsEmpty() const { return mSize == 0; }
  UID At(int32 index) const {
    if (index < 0 || static_cast<uint32>(index) >= mSize) return kInvalidUID;
    return Data()[index];
  }
  UID operator[](int32 index) const { return At(index); }
  UIDRef GetRef(int32 index) const { return UIDRef(mDataBase, At(index)); }
  void Append(UID uid) {
    if (mSize == mCapacity) Grow(mSize + 1);
    Data()[mSize++] = uid;
  }
  void Append(const UIDRef& ref);
  void Insert(UID uid, int32 index = 0);
  void Remove(int32 index);
  void Clear() { mSize = 0; }
  // The index of the first entry equal to uid, or -1.
  int32 Location(UID uid) const;
  bool16 Contains(UID uid) const { return Location(uid) >= 0; }
  UIDSpan GetUIDs() const { return UIDSpan(Data(), Data() + mSize); }
  const UID* begin() const { return Data(); }
  const UID* end() const { return Data() + mSize; }

  // Stream form: an int32 count, then the UIDs. Reading replaces the list and stops at a failed read.
  void ReadWriteXferReference(IPMStream* stream);
  // The same form, the UIDs transferred as objects this list's owner owns.
  void ReadWriteXferObject(IPMStream* stream);

  bool operator==(const UIDList& other) const { return mDataBase == other.mDataBase && GetUIDs() == other.GetUIDs(); }

 private:
  static constexpr uint32 kInline = 2;
  UID* Data() { return mCapacity > kInline ? mHeap : mInline; }
  const UID* Data() const { return mCapacity > kInline ? mHeap : mInline; }
  // The other's UIDs in place of these.
  void CopyFrom(const UIDList& other);
  // Room for at least the count, keeping the entries.
  void Grow(uint32 count);
  void ReadWriteList(IPMStream* stream, bool16 owned);

  IDataBase* mDataBase;
  union {
    UID mInline[kInline];
    UID* mHeap;
  };
  uint32 mSize = 0;
  uint32 mCapacity = kInline;
};
