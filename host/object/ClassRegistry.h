#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/object/HostIDs.h"

// Boss classes: each maps interface IDs to the implementations that serve them, and may inherit the
// map of a parent class.
class ClassRegistry {
 public:
  static ClassRegistry& Instance();

  // False when the class is defined already.
  bool DefineClass(ClassID id, const std::string& name, ClassID parent = kInvalidClass);
  // Adds or replaces the implementation of an interface on a class (also on a host class).
  bool AddInterface(ClassID id, PMIID interfaceID, ImplementationID implementation);

  bool IsDefined(ClassID id) const { return mClasses.count(id) != 0; }
  // Grows with every change of a definition, so that answers kept elsewhere can be checked.
  uint64 GetGeneration() const { return mGeneration; }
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

  std::map<ClassID, Definition> mClasses;
  // Answers of FindImplementation, keyed by class and interface; every query of an interface goes
  // through here, so the parent walk runs once per pair. Emptied whenever a definition changes.
  mutable std::unordered_map<uint64, ImplementationID> mFound;
  uint64 mGeneration = 1;
};
