#pragma once

#include <string>
#include <unordered_map>

#include "host/object/HostTypes.h"
#include "host/strings/WideString.h"

// The answers of a walk over named entries (contexts, named formulas) in list order, kept so that a
// lookup by name need not instantiate and name every entry again: the position of the first entry of
// each name, and the position where the walk stopped at an entry that could not be had.
//
// Names change through a few setters and through undo, which re-reads stored data; each of them calls
// Invalidate, which starts a new generation. An index built under an older generation is stale and
// is built again before it answers.
class ZelcorLookupIndex {
 public:
  // caseSensitive false matches names as the host's comparison without case does.
  explicit ZelcorLookupIndex(bool16 caseSensitive);

  // Called by everything that changes a name, a list of names or a registration.
  static void Invalidate();
  // Other caches of such walks compare this with the generation they were built under.
  static uint64 GetGeneration() { return CurrentGeneration(); }

  bool16 IsCurrent() const { return mBuilt && mGeneration == CurrentGeneration(); }
  void Clear();
  // Records the position for the name unless an earlier entry holds an equal name.
  void Add(const WideString& name, int32 position);
  void SetBroken(int32 position) { mBroken = position; }
  // Ends a build. The generation is taken now, not at Clear: instantiating entries while building may
  // load their stored data, which invalidates, but what was read already reflects it.
  void Finish();

  // The position of the first entry with the name, or -1.
  int32 Find(const WideString& name) const;
  // The position of the first entry that could not be had, or -1.
  int32 GetBroken() const { return mBroken; }

 private:
  static uint64& CurrentGeneration();
  // The name as the index keys it: folded when names match without case.
  std::u32string KeyOf(const WideString& name) const;

  bool16 mCaseSensitive;
  std::unordered_map<std::u32string, int32> mFirst;
  uint64 mGeneration = 0;
  int32 mBroken = -1;
  bool mBuilt = false;
};
