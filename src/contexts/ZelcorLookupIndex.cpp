#include "src/contexts/ZelcorLookupIndex.h"

ZelcorLookupIndex::ZelcorLookupIndex(bool16 caseSensitive) : mFirst(NameLess{caseSensitive}) {}

uint64& ZelcorLookupIndex::CurrentGeneration() {
  static uint64 generation = 1;
  return generation;
}

void ZelcorLookupIndex::Invalidate() { ++CurrentGeneration(); }

void ZelcorLookupIndex::Clear() {
  mFirst.clear();
  mBroken = -1;
  mBuilt = false;
}

void ZelcorLookupIndex::Add(const WideString& name, int32 position) { mFirst.emplace(name, position); }

void ZelcorLookupIndex::Finish() {
  mGeneration = CurrentGeneration();
  mBuilt = true;
}

int32 ZelcorLookupIndex::Find(const WideString& name) const {
  auto found = mFirst.find(name);
  return found == mFirst.end() ? -1 : found->second;
}
