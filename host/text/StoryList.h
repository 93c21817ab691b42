/*
 * Holds the story UIDs behind IStoryList; Add and Remove belong to the class itself, so the story
 * commands cast the interface to StoryList to change it.
 */
#pragma once

#include <vector>

#include "host/object/CPMUnknown.h"
#include "host/text/IStoryList.h"

class IPMStream;

class StoryList : public CPMUnknown<IStoryList> {
 public:
  explicit StoryList(IPMUnknown* boss) : CPMUnknown<IStoryList>(boss) {}
  int32 GetAllTextModelCount() const override { return static_cast<int32>(mStories.size()); }
  UID GetNthTextModelUID(int32 n) const override;
  void Add(UID story);
  void Remove(UID story);
  void ReadWrite(IPMStream* stream, ImplementationID id);

 private:
  std::vector<UID> mStories;
};
