/*
 * Maps names to list positions, with one generation counter shared by all indexes. The owner calls
 * Clear, then Add in list order, then Finish; after any Invalidate, IsCurrent stays false until
 * that sequence runs again.
 */
#include "src/contexts/ZelcorLookupIndex.h"

#include "host/strings/UnicodeClass.h"

ZelcorLookupIndex::ZelcorLookupIndex(bool16 caseSensitive) : mCaseSensitive(caseSensitive) {}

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

// emplace keeps an existing entry: without case, "Tax" at 0 followed by "TAX" at 2 leaves 0.
void ZelcorLookupIndex::Add(const WideString& name, int32 position) { mFirst.emplace(KeyOf(name), position); }

void ZelcorLookupIndex::Finish() {
  mGeneration = CurrentGeneration();
  mBuilt = true;
}

int32 ZelcorLookupIndex::Find(const WideString& name) const {
  auto found = mFirst.find(KeyOf(name));
  return found == mFirst.end() ? -1 : found->second;
}

std::u32string ZelcorLookupIndex::KeyOf(const WideString& name) const {
  std::u32string key = name.GetChars();
  if (!mCaseSensitive) {
    for (char32_t& c : key) c = static_cast<char32_t>(UnicodeClass::FoldCase(UTF32TextChar(c)).GetValue());
  }
  return key;
}
