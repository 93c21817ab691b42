#pragma once

#include <map>
#include <unordered_map>
#include <vector>

#include "host/object/IPMUnknown.h"

class IPMStream;

// How the host makes an implementation: a constructor on a boss and, for persistent implementations,
// the stream hook that writes and reads its data.
struct ImplementationFactory {
  using CreateFn = IPMUnknown* (*)(IPMUnknown* boss);
  using ReadWriteFn = void (*)(IPMUnknown* implementation, IPMStream* stream, ImplementationID id);

  ImplementationID id;
  CreateFn create;
  ReadWriteFn readWrite;  // nil for implementations without stored data
};

#define CREATE_PMINTERFACE(ClassName, ImplID)                                            \
  ImplementationFactory {                                                                \
    ImplID, [](IPMUnknown* boss) -> IPMUnknown* { return new ClassName(boss); }, nullptr \
  }

#define CREATE_PERSIST_PMINTERFACE(ClassName, ImplID)                            \
  ImplementationFactory {                                                        \
    ImplID, [](IPMUnknown* boss) -> IPMUnknown* { return new ClassName(boss); }, \
        [](IPMUnknown* impl, IPMStream* stream, ImplementationID id) {           \
          static_cast<ClassName*>(impl)->ReadWrite(stream, id);                  \
        }                                                                        \
  }

// Every implementation factory the host knows, host and plug-ins alike, by implementation ID.
class FactoryRegistry {
 public:
  static FactoryRegistry& Instance();
  // False when another factory already has the ID.
  bool Register(const ImplementationFactory& factory);
  const ImplementationFactory* Find(ImplementationID id) const;

 private:
  // Node based: callers keep pointers to the factories.
  std::unordered_map<ImplementationID, ImplementationFactory> mFactories;
};
