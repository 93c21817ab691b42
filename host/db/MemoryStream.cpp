#include <cstring>

#include "host/db/IPMStream.h"

MemoryStream::MemoryStream() : mReading(kFalse) {}

MemoryStream::MemoryStream(std::vector<uint8> bytes) : mReading(kTrue), mBytes(std::move(bytes)) {}

void MemoryStream::XferBytes(uint8* data, size_t count) {
  if (mReading) {
    if (mState == kStreamStateFailed || count > mBytes.size() - mPosition) {
      mState = kStreamStateFailed;
      return;
    }
    if (count != 0) std::memcpy(data, mBytes.data() + mPosition, count);
    mPosition += count;
  } else if (count != 0) {
    mBytes.insert(mBytes.end(), data, data + count);
  }
}

template <class T>
void MemoryStream::XferLittleEndian(T& value) {
  using Unsigned = std::make_unsigned_t<T>;
  uint8 raw[sizeof(T)];
  if (mReading) {
    XferBytes(raw, sizeof(T));
    if (mState == kStreamStateFailed) return;
    Unsigned bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<Unsigned>(static_cast<Unsigned>(raw[i]) << (8 * i));
    value = static_cast<T>(bits);
  } else {
    const auto bits = static_cast<Unsigned>(value);
    for (size_t i = 0; i < sizeof(T); ++i) raw[i] = static_cast<uint8>(bits >> (8 * i));
    XferBytes(raw, sizeof(T));
  }
}

void MemoryStream::XferByte(uint8& value) { XferBytes(&value, 1); }
void MemoryStream::XferInt16(int16& value) { XferLittleEndian(value); }
void MemoryStream::XferInt32(int32& value) { XferLittleEndian(value); }
void MemoryStream::XferInt64(int64& value) { XferLittleEndian(value); }

void MemoryStream::XferBool(bool16& value) {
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
  if (!mReading) std::memcpy(&bits, &value, sizeof(bits));
  XferLittleEndian(bits);
  if (mReading && mState == kStreamStateGood) std::memcpy(&value, &bits, sizeof(bits));
}
