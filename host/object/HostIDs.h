#pragma once

#include <cstddef>
#include <functional>

#include "host/object/HostTypes.h"

// Identifier spaces. Each space is a type of its own, so an interface ID cannot be passed where a class
// ID is expected although both are plain numbers underneath.
template <class Tag>
class HostID {
 public:
  constexpr HostID() : mValue(0) {}
  constexpr explicit HostID(uint32 value) : mValue(value) {}
  constexpr uint32 Get() const { return mValue; }
  constexpr bool IsValid() const { return mValue != 0; }
  constexpr bool operator==(HostID other) const { return mValue == other.mValue; }
  constexpr bool operator!=(HostID other) const { return mValue != other.mValue; }
  constexpr bool operator<(HostID other) const { return mValue < other.mValue; }
  constexpr bool operator>(HostID other) const { return mValue > other.mValue; }
  constexpr bool operator<=(HostID other) const { return mValue <= other.mValue; }
  constexpr bool operator>=(HostID other) const { return mValue >= other.mValue; }

 private:
  uint32 mValue;
};

struct ClassIDTag {};
struct InterfaceIDTag {};
struct ImplementationIDTag {};
struct ServiceIDTag {};
struct MessageIDTag {};

using ClassID = HostID<ClassIDTag>;
using PMIID = HostID<InterfaceIDTag>;
using ImplementationID = HostID<ImplementationIDTag>;
using ServiceID = HostID<ServiceIDTag>;
using MessageID = HostID<MessageIDTag>;

constexpr ClassID kInvalidClass(0);
constexpr PMIID kInvalidInterfaceID(0);
constexpr ImplementationID kInvalidImpl(0);
constexpr ServiceID kInvalidService(0);

// Error codes: 0 is success, 1 the generic failure; plug-ins add their own codes above their prefix.
class ErrorCode {
 public:
  constexpr ErrorCode() : mValue(0) {}
  constexpr explicit ErrorCode(int32 value) : mValue(value) {}
  constexpr int32 Get() const { return mValue; }
  constexpr bool operator==(ErrorCode other) const { return mValue == other.mValue; }
  constexpr bool operator!=(ErrorCode other) const { return mValue != other.mValue; }

 private:
  int32 mValue;
};

constexpr ErrorCode kSuccess(0);
constexpr ErrorCode kFailure(1);

namespace std {
template <class Tag>
struct hash<HostID<Tag>> {
  size_t operator()(HostID<Tag> id) const noexcept { return std::hash<uint32>()(id.Get()); }
};
}  // namespace std
