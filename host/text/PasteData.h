#pragma once

#include "host/db/UIDRef.h"

// What is being copied: a range of a story's text.
class PasteData {
 public:
  PasteData(const UIDRef& story, TextIndex start, int32 length) : mStory(story), mStart(start), mLength(length) {}
  const UIDRef& GetStoryRef() const { return mStory; }
  TextIndex GetStart() const { return mStart; }
  int32 GetLength() const { return mLength; }

 private:
  UIDRef mStory;
  TextIndex mStart;
  int32 mLength;
};
