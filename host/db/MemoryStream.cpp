/*
 * Handles what the inline transfers leave over: reads past the end, writes that outgrow mRoom, and
 * handing the bytes out. A written stream moves to mBytes when mRoom is full; from then on the
 * vector's size is the room, not the amount written. Settle therefore trims it before GetBytes or
 * TakeBytes lets it out.
 */
#include <algorithm>
#include <cstring>

#include "host/db/IPMStream.h"

MemoryStream::MemoryStream(std::vector<uint8> bytes) : mReading(kTrue), mBytes(std::move(bytes)) {
  mBegin = mBytes.data();
  mNext = mBytes.data();
  mLimit = mBytes.data() + mBytes.size();
}

MemoryStream::MemoryStream(const uint8* data, size_t size) : mReading(kTrue) {
  // Reading never writes through it.
  mBegin = data;
  mNext = const_cast<uint8*>(data);
  mLimit = size != 0 ? data + size : data;
}

void MemoryStream::XferBytesSlow(uint8* data, size_t count) {
  if (mReading) {
    // A request is met whole or not at all: with 3 bytes left, a read of 4 takes none.
    if (mState == kStreamStateFailed || count > GetRemaining()) {
      mState = kStreamStateFailed;
      return;
    }
    if (count != 0) std::memcpy(data, mNext, count);
    mNext += count;
    return;
  }
  if (count == 0) return;
  const size_t written = Written();
  if (count > static_cast<size_t>(mLimit - mNext)) {
    // The room grows by doubling; mBytes' size is the room, and only what was written counts.
    const size_t room = std::max({written + count, 2 * written, 2 * kRoom});
    // With 60 bytes written, 10 more give max(70, 120, 128) = 128.
    if (mOnHeap) {
      mBytes.resize(room);
    } else {
      std::vector<uint8> bytes(room);
      if (written != 0) std::memcpy(bytes.data(), mRoom, written);
      mBytes.swap(bytes);
      mOnHeap = true;
    }
    // Growing moves the bytes, so both pointers are rebuilt from the offset.
    mNext = mBytes.data() + written;
    mLimit = mBytes.data() + mBytes.size();
  }
  std::memcpy(mNext, data, count);
  mNext += count;
}

void MemoryStream::Settle() const {
  if (mReading) return;
  const size_t written = Written();
  if (mOnHeap) {
    mBytes.resize(written);
  } else {
    mBytes.assign(mRoom, mRoom + written);
    mOnHeap = true;
  }
  mNext = mBytes.data() + written;
  // No room is left, so the next write takes the slow path and grows mBytes again.
  mLimit = mNext;
}

const std::vector<uint8>& MemoryStream::GetBytes() const {
  if (mReading) {
    // Over bytes the caller keeps: a copy of them.
    if (mBytes.data() != mBegin) mBytes.assign(mBegin, mLimit);
    return mBytes;
  }
  Settle();
  return mBytes;
}

std::vector<uint8> MemoryStream::TakeBytes() {
  if (mReading) {
    std::vector<uint8> bytes = mBytes.data() == mBegin ? std::move(mBytes) : std::vector<uint8>(mBegin, mLimit);
    mBytes = std::vector<uint8>();
    mBegin = nullptr;
    mNext = nullptr;
    mLimit = nullptr;
    return bytes;
  }
  Settle();
  std::vector<uint8> bytes = std::move(mBytes);
  mBytes = std::vector<uint8>();
  mOnHeap = false;
  mNext = mRoom;
  mLimit = mRoom + kRoom;
  return bytes;
}

void MemoryStream::XferBool(bool16& value) {
  // Every true value is written as 1, since reading accepts only 0 and 1.
  int16 raw = value ? 1 : 0;
  XferLittleEndian(raw);
  if (!mReading || mState == kStreamStateFailed) return;
  if (raw != 0 && raw != 1) {
    mState = kStreamStateFailed;
    return;
  }
  value = raw;
}

void MemoryStream::XferRealNumber(PMReal& value) {
  int64 bits = 0;
  static_assert(sizeof(bits) == sizeof(value), "64-bit reals");
  // The bits travel as an int64 and so share its byte order.
  if (!mReading) std::memcpy(&bits, &value, sizeof(bits));
  XferLittleEndian(bits);
  if (mReading && mState == kStreamStateGood) std::memcpy(&value, &bits, sizeof(bits));
}
