#pragma once

#include <string>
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

// A stream over bytes in memory: writing appends to a buffer, reading consumes a copy of one.
class MemoryStream : public IPMStream {
 public:
  // A writing stream.
  MemoryStream();
  // A reading stream over the bytes.
  explicit MemoryStream(std::vector<uint8> bytes);

  bool16 IsReading() const override { return mReading; }
  bool16 IsWriting() const override { return !mReading; }
  StreamState GetStreamState() const override { return mState; }
  void SetFailed() override { mState = kStreamStateFailed; }

  void XferByte(uint8& value) override;
  void XferInt16(int16& value) override;
  void XferInt32(int32& value) override;
  void XferInt64(int64& value) override;
  void XferBool(bool16& value) override;
  void XferRealNumber(PMReal& value) override;

  // Reads or writes count raw bytes.
  void XferBytes(uint8* data, size_t count);

  const std::vector<uint8>& GetBytes() const { return mBytes; }
  std::vector<uint8> TakeBytes() { return std::move(mBytes); }
  size_t GetPosition() const { return mPosition; }
  size_t GetRemaining() const { return mReading ? mBytes.size() - mPosition : 0; }
  bool16 AtEnd() const { return mReading && mPosition >= mBytes.size(); }

 private:
  template <class T>
  void XferLittleEndian(T& value);

  bool16 mReading;
  StreamState mState = kStreamStateGood;
  std::vector<uint8> mBytes;
  size_t mPosition = 0;
};
