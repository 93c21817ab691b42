#pragma once

#include <functional>

#include "host/object/HostTypes.h"

// The identifier of an object in a document database. 0 is no object; 1 is the database's root.
class UID {
 public:
  constexpr UID() : mValue(0) {}
  constexpr explicit UID(uint32 value) : mValue(value) {}
  constexpr uint32 Get() const { return mValue; }
  constexpr bool operator==(UID other) const { return mValue == other.mValue; }
  constexpr bool operator!=(UID other) const { return mValue != other.mValue; }
  constexpr bool operator<(UID other) const { return mValue < other.mValue; }
  constexpr bool operator>(UID other) const { return mValue > other.mValue; }

 private:
  uint32 mValue;
};

constexpr UID kInvalidUID(0);
constexpr UID kRootUID(1);

namespace std {
template <>
struct hash<UID> {
  size_t operator()(UID uid) const noexcept { return std::hash<uint32>()(uid.Get()); }
};
}  // namespace std
