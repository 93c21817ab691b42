/*
 * Keeps story UIDs in the order they were added, marks the object dirty only when Add or Remove
 * really changes that list, and streams it as a count followed by the UIDs.
 */
#include "host/text/StoryList.h"

#include <algorithm>

#include "host/db/IPMStream.h"

namespace {
constexpr int32 kMaxStories = 1 << 20;
}  // namespace

// With three stories, 0 to 2 answer, and -1 or 3 gives kInvalidUID.
UID StoryList::GetNthTextModelUID(int32 n) const {
  return n < 0 || n >= GetAllTextModelCount() ? kInvalidUID : mStories[static_cast<size_t>(n)];
}

void StoryList::Add(UID story) {
  if (std::find(mStories.begin(), mStories.end(), story) != mStories.end()) return;
  PreDirty();
  mStories.push_back(story);
}

void StoryList::Remove(UID story) {
  auto found = std::find(mStories.begin(), mStories.end(), story);
  if (found == mStories.end()) return;
  PreDirty();
  // Later stories move down one place, so an index taken earlier may now name another story.
  mStories.erase(found);
}

void StoryList::ReadWrite(IPMStream* stream, ImplementationID) {
  int32 count = static_cast<int32>(mStories.size());
  stream->XferInt32(count);
  if (stream->IsWriting()) {
    for (UID& story : mStories) stream->XferObject(story);
    return;
  }
  if (stream->Failed()) return;
  if (count < 0 || count > kMaxStories) return stream->SetFailed();
  // Filled aside and swapped in at the end, so a failed read leaves the old list whole.
  std::vector<UID> stories;
  for (int32 i = 0; i < count && !stream->Failed(); ++i) {
    UID story;
    stream->XferObject(story);
    stories.push_back(story);
  }
  if (!stream->Failed()) mStories.swap(stories);
}
