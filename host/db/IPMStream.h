#pragma once

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "host/db/UID.h"
#include "host/object/HostIDs.h"

// A persistence stream. Every transfer writes the value when writing and overwrites the variable when
// reading. A read past the end or of a malformed value puts the stream into the failed state and leaves
// the variable unchanged; once failed, every later read fails too.
class IPMStream {
 public:
  enum StreamState { kStreamStateGood = 0, kStreamStateFailed = 1 };

  virtual ~IPMStream() = default;

  virtual bool16 IsReading() const = 0;
  virtual bool16 IsWriting() const = 0;
  virtual StreamState GetStreamState() const = 0;
  virtual void SetFailed() = 0;

  virtual void XferByte(uint8& value) = 0;
  virtual void XferInt16(int16& value) = 0;
  virtual void XferInt32(int32& value) = 0;
  virtual void XferInt64(int64& value) = 0;
  virtual void XferBool(bool16& value) = 0;
  virtual void XferRealNumber(PMReal& value) = 0;
  void XferID(ClassID& value) { XferTypedID(value); }
  void XferID(ImplementationID& value) { XferTypedID(value); }
  void XferID(PMIID& value) { XferTypedID(value); }
  // A UID that refers to another object.
  virtual void XferReference(UID& value) { XferUID(value); }
  // A UID of an object that this one owns: deleting the owner deletes it too.
  virtual void XferObject(UID& value) { XferUID(value); }

  bool16 Failed() const { return GetStreamState() == kStreamStateFailed; }

 protected:
  void XferUID(UID& value) {
    int32 raw = static_cast<int32>(value.Get());
    XferInt32(raw);
    if (IsReading() && !Failed()) value = UID(static_cast<uint32>(raw));
  }
  template <class ID>
  void XferTypedID(ID& value) {
    int32 raw = static_cast<int32>(value.Get());
    XferInt32(raw);
    if (IsReading() && !Failed()) value = ID(static_cast<uint32>(raw));
  }
};

// A stream over bytes in memory: writing appends to a buffer, reading consumes a copy of one (or bytes
// the caller keeps). A short write stays in the stream's own room and needs no heap.
class MemoryStream : public IPMStream {
 public:
  // A writing stream.
  MemoryStream() = default;
  // A reading stream over the bytes.
  explicit MemoryStream(std::vector<uint8> bytes);
  // A reading stream over bytes that stay valid and unchanged while it reads.
  MemoryStream(const uint8* data, size_t size);
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  bool16 IsReading() const override { return mReading; }
  bool16 IsWriting() const override { return !mReading; }
  StreamState GetStreamState() const override { return mState; }
  void SetFailed() override { mState = kStreamStateFailed; }

  void XferByte(uint8& value) override { XferBytes(&value, 1); }
  void XferInt16(int16& value) override { XferLittleEndian(value); }
  void XferInt32(int32& value) override { XferLittleEndian(value); }
  void XferInt64(int64& value) override { XferLittleEndian(value); }
  void XferBool(bool16& value) override;
  void XferRealNumber(PMReal& value) override;

  // Reads or writes count raw bytes.
  void XferBytes(uint8* data, size_t count) {
    if (count <= static_cast<size_t>(mLimit - mNext) && mState == kStreamStateGood) {
      if (count != 0) {
        if (mReading) {
          std::memcpy(data, mNext, count);
        } else {
          std::memcpy(mNext, data, count);
        }
        mNext += count;
      }
      return;
    }
    XferBytesSlow(data, count);
  }

  // Written: the bytes so far. Read: all the bytes.
  const std::vector<uint8>& GetBytes() const;
  std::vector<uint8> TakeBytes();
  // The same bytes as GetBytes without copying them: valid until the stream changes.
  const uint8* GetData() const { return mReading ? mBegin : WriteStart(); }
  size_t GetSize() const { return mReading ? static_cast<size_t>(mLimit - mBegin) : Written(); }
  size_t GetPosition() const { return mReading ? static_cast<size_t>(mNext - mBegin) : 0; }
  size_t GetRemaining() const { return mReading ? static_cast<size_t>(mLimit - mNext) : 0; }
  bool16 AtEnd() const { return mReading && mNext >= mLimit; }

 private:
  template <class T>
  void XferLittleEndian(T& value) {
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
  // A read past the end or of a failed stream, or a write that needs more room.
  void XferBytesSlow(uint8* data, size_t count);
  const uint8* WriteStart() const { return mOnHeap ? mBytes.data() : mRoom; }
  size_t Written() const { return static_cast<size_t>(mNext - WriteStart()); }
  // Writing: mBytes holds exactly what was written, and the next write moves on from there.
  void Settle() const;

  static constexpr size_t kRoom = 64;
  bool16 mReading = kFalse;
  StreamState mState = kStreamStateGood;
  // Reading: [mBegin, mLimit) are the bytes and mNext the next to read; a failed stream reads nothing.
  // Writing: bytes go to mRoom until it is full, then to mBytes, whose size runs ahead of what was
  // written; mNext is where the next byte goes and mLimit the end of the room.
  mutable uint8* mNext = mRoom;
  mutable const uint8* mLimit = mRoom + kRoom;
  const uint8* mBegin = nullptr;
  mutable bool mOnHeap = false;
  mutable std::vector<uint8> mBytes;
  uint8 mRoom[kRoom];
};
