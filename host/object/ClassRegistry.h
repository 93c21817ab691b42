#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/object/HostIDs.h"

class IPMUnknown;
struct ImplementationFactory;

// What a boss of a class needs to answer its interfaces: the implementations of the class in slot order
// with their factories, and a table from interface to slot. Made once per class and generation.
struct ClassLayout {
  static constexpr int32 kEmptyFace = -1;  // an empty place of the table
  static constexpr int32 kBossSlot = -2;   // the interface the boss answers itself (IID_IPMPERSIST)
  struct Face {
    uint32 interfaceID;
    int32 slot;  // or kEmptyFace, kBossSlot
  };
  uint64 generation = 0;
  std::vector<ImplementationID> implementations;
  std::vector<const ImplementationFactory*> factories;  // per slot; nil when none is registered
  std::vector<ImplementationID> persistent;             // the implementations that have stored data
  // Where a boss keeps each implementation in its own memory (kNotPlaced: apart), and how much memory
  // that takes.
  static constexpr uint32 kNotPlaced = 0xFFFFFFFF;
  std::vector<uint32> offsets;
  uint32 placedSize = 0;
  // Per slot: how to make the implementation in the boss's memory; nil when it lives apart.
  struct Placing {
    IPMUnknown* (*place)(void* memory, IPMUnknown* boss);
    uint32 offset;
  };
  std::vector<Placing> placing;
  // What a boss needs of the layout, prepared by the first boss made with it: its memory size, where
  // its placed implementations start, and the implementation IDs of its slots. The IDs of each filling
  // stay where they are for the life of the layout, since bosses made before a change still use them.
  mutable uint32 bossSize = 0;
  mutable uint32 bossPlacedStart = 0;
  mutable uint32 bossImplementationsStart = 0;
  mutable uint32 slotCount = 0;  // implementations.size()
  mutable const ImplementationID* bossIDs = nullptr;
  mutable std::vector<std::unique_ptr<ImplementationID[]>> bossIDsMade;
  std::vector<Face> faces;  // open addressing, a power of two long
  uint32 shift = 32;
  uint32 mask = 0;                  // faces.size() - 1
  const Face* faceTable = nullptr;  // faces.data()

  // The slot that serves the interface; kBossSlot for the boss's own, kEmptyFace when the class lacks it.
  int32 FindSlot(PMIID interfaceID) const {
    const uint32 key = interfaceID.Get();
    for (uint32 i = (key * 0x9E3779B1u) >> shift;; i = (i + 1) & mask) {
      const Face& face = faceTable[i];
      if (face.interfaceID == key) return face.slot;  // an empty face of key 0 answers kEmptyFace too
      if (face.slot == kEmptyFace) return kEmptyFace;
    }
  }
};

// Boss classes: each maps interface IDs to the implementations that serve them, and may inherit the
// map of a parent class.
class ClassRegistry {
 public:
  static ClassRegistry& Instance() {
    static ClassRegistry registry;
    return registry;
  }

  // False when the class is defined already.
  bool DefineClass(ClassID id, const std::string& name, ClassID parent = kInvalidClass);
  // Adds or replaces the implementation of an interface on a class (also on a host class).
  bool AddInterface(ClassID id, PMIID interfaceID, ImplementationID implementation);

  // Classes are never removed: a class with a recent layout is defined.
  bool IsDefined(ClassID id) const {
    const RecentLayout& recent = mRecent[(id.Get() * 0x9E3779B1u) >> (32 - kRecentBits)];
    return (recent.layout != nullptr && recent.classID == id.Get()) || mClasses.count(id) != 0;
  }
  // Grows with every change of a definition and every factory registered, so that answers kept
  // elsewhere can be checked.
  static uint64 GetGeneration() { return sGeneration; }
  static void NextGeneration() { ++sGeneration; }
  // The layout of the class at the current generation; nil for an unknown class. It stays at its address
  // for the life of the registry, filled anew when the generation has moved.
  const ClassLayout* GetLayout(ClassID id) const {
    const uint32 at = (id.Get() * 0x9E3779B1u) >> (32 - kRecentBits);
    const RecentLayout* recent = &mRecent[at];
    if (recent->classID != id.Get()) recent = &mRecent[at ^ 1];
    if (recent->layout != nullptr && recent->classID == id.Get() && recent->layout->generation == sGeneration) {
      return recent->layout;
    }
    return FindLayout(id);
  }
  // The implementation that serves the interface on the class or its parents; kInvalidImpl when none.
  ImplementationID FindImplementation(ClassID id, PMIID interfaceID) const;
  // All implementations of the class with its parents' (each once, the class's own first).
  std::vector<ImplementationID> GetImplementations(ClassID id) const;
  std::vector<ClassID> GetClassesWith(PMIID interfaceID) const;
  std::string GetName(ClassID id) const;

  // Reads boss definitions. Lines: "class <id> <name> [<parent id>]" or "addin <id>" start a block;
  // the block's lines "<interface id> <implementation id>" follow; '#' starts a comment. Numbers are
  // decimal or 0x-hex. Returns false with a message on the first malformed line.
  bool ReadDefinitions(const std::string& text, std::string* error);

 private:
  struct Definition {
    std::string name;
    ClassID parent;
    std::vector<std::pair<PMIID, ImplementationID>> interfaces;
  };
  ImplementationID WalkImplementation(ClassID id, PMIID interfaceID) const;
  void FillLayout(ClassID id, ClassLayout* layout) const;
  // GetLayout past the recent layouts, or when the generation has moved.
  const ClassLayout* FindLayout(ClassID id) const;

  std::map<ClassID, Definition> mClasses;
  // Answers of FindImplementation, keyed by class and interface; every query of an interface goes
  // through here, so the parent walk runs once per pair. Emptied whenever a definition changes.
  mutable std::unordered_map<uint64, ImplementationID> mFound;
  mutable std::unordered_map<uint32, std::unique_ptr<ClassLayout>> mLayouts;
  // The layouts last asked for, by a hash of the class: bosses of a few classes are made again and again.
  // A class met by the hash of another waits next door.
  struct RecentLayout {
    uint32 classID;
    ClassLayout* layout;
  };
  static constexpr int kRecentBits = 6;
  mutable RecentLayout mRecent[1 << kRecentBits] = {};
  inline static uint64 sGeneration = 1;
};
