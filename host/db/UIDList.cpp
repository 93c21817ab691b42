/*
 * Keeps the UIDs in mInline or in a heap block, with mCapacity alone telling which member of the
 * union is live. A change of storage must therefore update the union and mCapacity together. Grow
 * makes the step to the heap, and a move hands the block over, leaving the source empty and
 * inline.
 */
#include "host/db/UIDList.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "host/db/IPMStream.h"

void UIDList::CopyFrom(const UIDList& other) {
  // At size 0, Grow carries over no entries about to be replaced. Passing the list itself would
  // empty it, so operator= rules that out first.
  mSize = 0;
  if (other.mSize > mCapacity) Grow(other.mSize);
  std::copy(other.Data(), other.Data() + other.mSize, Data());
  mSize = other.mSize;
}

UIDList::UIDList(UIDList&& other) noexcept
    : mDataBase(other.mDataBase), mSize(other.mSize), mCapacity(other.mCapacity) {
  if (other.mCapacity > kInline) {
    mHeap = other.mHeap;
    // Back at kInline, the source's destructor no longer frees the block.
    other.mCapacity = kInline;
  } else {
    std::copy(other.mInline, other.mInline + other.mSize, mInline);
  }
  other.mSize = 0;
}

UIDList& UIDList::operator=(UIDList&& other) noexcept {
  if (this == &other) return *this;
  if (mCapacity > kInline) ::operator delete(mHeap);
  mDataBase = other.mDataBase;
  mSize = other.mSize;
  mCapacity = other.mCapacity;
  if (other.mCapacity > kInline) {
    mHeap = other.mHeap;
    other.mCapacity = kInline;
  } else {
    std::copy(other.mInline, other.mInline + other.mSize, mInline);
  }
  other.mSize = 0;
  return *this;
}

void UIDList::Grow(uint32 count) {
  if (count <= mCapacity) return;
  // From capacity 2, a request for 3 gives max(3, 4) = 4.
  const uint32 capacity = std::max(count, mCapacity * 2);
  auto* grown = static_cast<UID*>(::operator new(sizeof(UID) * capacity));
  std::copy(Data(), Data() + mSize, grown);
  if (mCapacity > kInline) ::operator delete(mHeap);
  // Set only after the copy, because mHeap overlays the inline entries.
  mHeap = grown;
  mCapacity = capacity;
}

void UIDList::Append(const UIDRef& ref) {
  // Only an empty, unbound list adopts the ref's database.
  if (mDataBase == nullptr && mSize == 0) mDataBase = ref.GetDataBase();
  Append(ref.GetUID());
}

void UIDList::Insert(UID uid, int32 index) {
  // In a list of 3, index -5 becomes 0 and 9 becomes 3, the end.
  index = std::max<int32>(0, std::min(index, Length()));
  if (mSize == mCapacity) Grow(mSize + 1);
  // Fetched after Grow, which may move the entries.
  UID* data = Data();
  std::copy_backward(data + index, data + mSize, data + mSize + 1);
  data[index] = uid;
  ++mSize;
}

void UIDList::Remove(int32 index) {
  if (index < 0 || index >= Length()) return;
  UID* data = Data();
  std::copy(data + index + 1, data + mSize, data + index);
  --mSize;
}

int32 UIDList::Location(UID uid) const {
  const UID* found = std::find(begin(), end(), uid);
  return found == end() ? -1 : static_cast<int32>(found - begin());
}

void UIDList::ReadWriteXferReference(IPMStream* stream) { ReadWriteList(stream, kFalse); }
void UIDList::ReadWriteXferObject(IPMStream* stream) { ReadWriteList(stream, kTrue); }

void UIDList::ReadWriteList(IPMStream* stream, bool16 owned) {
  if (stream->IsReading()) {
    int32 count = 0;
    stream->XferInt32(count);
    // A failed count stays 0 and a negative one runs no loop, so both leave an empty list.
    mSize = 0;
    for (int32 i = 0; i < count && !stream->Failed(); ++i) {
      UID uid;
      if (owned) {
        stream->XferObject(uid);
      } else {
        stream->XferReference(uid);
      }
      if (!stream->Failed()) Append(uid);
    }
  } else {
    int32 count = Length();
    stream->XferInt32(count);
    for (uint32 i = 0; i < mSize; ++i) {
      // The stream may not change the list it writes.
      UID uid = Data()[i];
      if (owned) {
        stream->XferObject(uid);
      } else {
        stream->XferReference(uid);
      }
    }
  }
}
