#pragma once

#include <map>
#include <new>
#include <unordered_map>
#include <vector>

#include "host/object/IPMUnknown.h"

class IPMStream;

// How the host makes an implementation: a constructor on a boss and, for persistent implementations,
// the stream hook that writes and reads its data. A factory that can also construct in place lets the
// boss keep the implementation in its own memory.
struct ImplementationFactory {
  using CreateFn = IPMUnknown* (*)(IPMUnknown* boss);
  using ReadWriteFn = void (*)(IPMUnknown* implementation, IPMStream* stream, ImplementationID id);
  using PlaceFn = IPMUnknown* (*)(void* memory, IPMUnknown* boss);

  ImplementationID id;
  CreateFn create;
  ReadWriteFn readWrite;    // nil for implementations without stored data
  PlaceFn place = nullptr;  // constructs in memory of size and alignment below; nil when it cannot
  uint32 size = 0;
  uint32 alignment = 0;
};

#define CREATE_PMINTERFACE(ClassName, ImplID)                                                                          \
  ImplementationFactory {                                                                                              \
    ImplID, [](IPMUnknown* boss) -> IPMUnknown* { return new ClassName(boss); }, nullptr,                              \
        [](void* memory, IPMUnknown* boss) -> IPMUnknown* { return new (memory) ClassName(boss); }, sizeof(ClassName), \
        alignof(ClassName)                                                                                             \
  }

// For an implementation that few bosses of its classes ever make: made apart when asked for, so that it
// takes no room in the memory of every boss.
#define CREATE_APART_PMINTERFACE(ClassName, ImplID)                                      \
  ImplementationFactory {                                                                \
    ImplID, [](IPMUnknown* boss) -> IPMUnknown* { return new ClassName(boss); }, nullptr \
  }

#define CREATE_PERSIST_PMINTERFACE(ClassName, ImplID)                                                                  \
  ImplementationFactory {                                                                                              \
    ImplID, [](IPMUnknown* boss) -> IPMUnknown* { return new ClassName(boss); },                                       \
        [](IPMUnknown* impl, IPMStream* stream, ImplementationID id) {                                                 \
          static_cast<ClassName*>(impl)->ReadWrite(stream, id);                                                        \
        },                                                                                                             \
        [](void* memory, IPMUnknown* boss) -> IPMUnknown* { return new (memory) ClassName(boss); }, sizeof(ClassName), \
        alignof(ClassName)                                                                                             \
  }

// Every implementation factory the host knows, host and plug-ins alike, by implementation ID.
class FactoryRegistry {
 public:
  static FactoryRegistry& Instance() {
    static FactoryRegistry registry;
    return registry;
  }
  // False when another factory already has the ID.
  bool Register(const ImplementationFactory& factory);
  const ImplementationFactory* Find(ImplementationID id) const;

 private:
  // Node based: callers keep pointers to the factories.
  std::unordered_map<ImplementationID, ImplementationFactory> mFactories;
};
