#pragma once

#include <utility>
#include <vector>

#include "host/object/InterfacePtr.h"
#include "host/text/BlockAllocator.h"

class IPMStream;

// A set of text attributes, at most one per attribute class, ordered by class. The list holds its own
// copies: applying an attribute copies its value, so that the caller's object stays the caller's.
class AttributeBossList {
 public:
  AttributeBossList() = default;
  AttributeBossList(const AttributeBossList& other);
  AttributeBossList& operator=(const AttributeBossList& other);
  // A list that holds the very attribute objects of the other, for a copy that is kept as it is (an undo
  // record): cheaper than a copy, and as good while nobody changes an attribute of a list in place.
  static AttributeBossList Sharing(const AttributeBossList& other);
  // Moving hands the attributes over without copying them.
  AttributeBossList(AttributeBossList&& other) noexcept : mBosses(std::move(other.mBosses)) { other.mBosses.clear(); }
  AttributeBossList& operator=(AttributeBossList&& other) noexcept {
    if (this != &other) {
      AttributeBossList old(std::move(*this));
      mBosses.swap(other.mBosses);
    }
    return *this;
  }
  // A list moved from holds nothing to release.
  ~AttributeBossList() {
    if (!mBosses.empty()) ClearAllOverrides();
  }

  // Adds a copy of the attribute, replacing one of the same class; kInvalidClass takes the attribute's own
  // class. A nil attribute or an undefined class is ignored.
  void ApplyAttribute(const IPMUnknown* attribute, ClassID classID = kInvalidClass);
  // Adds every attribute of the other list, its values winning.
  void ApplyAttributes(const AttributeBossList* other);
  class Copies;
  // The same, sharing the copy made before of the same source object while its value is still equal.
  void ApplyAttributes(const AttributeBossList* other, Copies* copies);
  void ClearOverride(ClassID classID);
  void ClearAllOverrides();
  // Removes every attribute whose class the other list holds.
  void ClearOverrides(const AttributeBossList* classes);

  int32 CountBosses() const { return static_cast<int32>(mBosses.size()); }
  bool16 ContainsAttribute(ClassID classID) const { return Find(classID) >= 0; }
  // Whether the list holds an attribute of any of count classes.
  bool ContainsAnyOf(const ClassID* classes, int32 count) const;
  ClassID GetClassN(int32 n) const;
  // Counted interfaces of the attribute, or nil.
  IPMUnknown* QueryBossN(int32 n, PMIID interfaceID) const;
  IPMUnknown* QueryByClassID(ClassID classID, PMIID interfaceID) const;

  // Equal classes and equal stored values.
  bool operator==(const AttributeBossList& other) const;
  bool operator!=(const AttributeBossList& other) const { return !(*this == other); }

  // Stream form: an int32 count, then per attribute its class and, per persistent implementation, the
  // implementation ID, an int32 byte count and the bytes. A class the host does not know fails the stream.
  void ReadWrite(IPMStream* stream);

  // The stored bytes of one attribute's value (every persistent implementation, in class order).
  static std::vector<uint8> ValueBytes(const IPMUnknown* attribute);

  // Copies one implementation's value from one attribute's implementation to another's, as a write and a
  // read of its stream form would.
  using ValueCopy = void (*)(const IPMUnknown* from, IPMUnknown* to);
  // Whether two of the implementation's values are equal.
  using ValueEqual = bool (*)(const IPMUnknown* one, const IPMUnknown* other);
  // Lets copies of the implementation go without a stream while the factory registered now for the ID
  // stays the one found. Registered after the factory. With equal, copies of the implementation's
  // attributes can be shared.
  static void RegisterValueCopy(ImplementationID id, ValueCopy copy, ValueEqual equal = nullptr);

 private:
  int32 Find(ClassID classID) const;
  void Insert(ClassID classID, IPMUnknown* held);
  using Entry = std::pair<ClassID, IPMUnknown*>;
  std::vector<Entry, BlockAllocator<Entry>> mBosses;  // each holds one reference
};

// The copies the lists of one owner made last, one for each of a few classes: the next apply of an
// equal value of the class shares that copy instead of making another. Only for lists whose attributes
// are never changed in place (a story's runs, whose undo records share them already). Holds its copies;
// kept only for classes whose one stored value compares directly, and dropped when the class
// definitions or the registered copies change.
class AttributeBossList::Copies {
 public:
  Copies() = default;
  Copies(const Copies&) = delete;
  Copies& operator=(const Copies&) = delete;
  ~Copies() { Clear(); }
  void Clear();
  // A counted copy of the source as an attribute of the class: the kept one when its value is the source's.
  IPMUnknown* Take(const IPMUnknown* source, ClassID classID);

 private:
  struct Entry {
    ClassID classID;
    IPMUnknown* copy = nullptr;         // held
    const IPMUnknown* value = nullptr;  // the copy's stored value
    ImplementationID id;
    ValueEqual equal = nullptr;
  };
  void Keep(Entry* entry, ClassID classID, IPMUnknown* copy);
  static void Drop(Entry* entry);

  static constexpr size_t kEntries = 4;
  Entry mEntries[kEntries];
  size_t mNext = 0;  // the entry to replace next
  uint64 mClasses = ~uint64(0);
  uint64 mCopies = ~uint64(0);
};
