#pragma once

#include <map>
#include <unordered_map>
#include <vector>

#include "host/object/CPMUnknown.h"
#include "host/text/AttributeBossList.h"
#include "host/text/ITextModel.h"

class IPMStream;

// The story's stored data: characters, threads, character attribute runs and the owned-item strand. The
// edits below check their ranges and change nothing when they fail; the text commands and the tables
// call them, and callers outside the host go through those.
class TextModel : public CPMUnknown<ITextModel> {
 public:
  struct Thread {
    int32 id;
    int32 span;  // with the terminator
    UID owner;   // the boss that carries the thread; kInvalidUID for the story's primary thread
  };
  struct Run {
    int32 length;
    AttributeBossList attributes;
  };
  // A thread's text without its terminator, with its runs.
  struct Content {
    WideString text;
    std::vector<Run> runs;
  };
  static constexpr int32 kPrimaryThread = 0;

  explicit TextModel(IPMUnknown* boss);

  int32 TotalLength() const override { return static_cast<int32>(mChars.size()); }
  int32 GetPrimaryStoryThreadSpan() const override { return mThreads.front().span; }
  UTF32TextChar GetChar(TextIndex index) const override;
  WideString GetText(TextIndex start, int32 length) const override;
  ITextStoryThread* QueryStoryThread(TextIndex index) const override;
  IPMUnknown* QueryStrand(ClassID strandClass, PMIID interfaceID) const override;

  // Threads.
  int32 FindThread(TextIndex index) const;  // position in the thread list, -1 outside the story
  int32 FindThreadByID(int32 id) const;
  TextIndex GetThreadStart(int32 id) const;  // -1 for an unknown thread
  int32 GetThreadSpan(int32 id) const;       // 0 for an unknown thread
  int32 GetThreadID(TextIndex index) const;  // -1 outside the story
  UID GetThreadOwner(int32 id) const;
  // A new empty thread (just its terminator) at the end of the story.
  int32 NewThread(UID owner);
  // Takes the thread's characters and terminator out of the story; the owned items bound there are unbound
  // and appended to unbound.
  ErrorCode RemoveThread(int32 id, std::vector<UID>* unbound);
  Content GetThreadContent(int32 id) const;
  // Replaces the thread's text (keeping its terminator) with the content.
  ErrorCode SetThreadContent(int32 id, const Content& content, std::vector<UID>* unbound);

  // Text. A range is valid when it lies in the text of one thread, its terminator excluded; an insertion
  // point may be a thread's terminator (appending to that thread).
  bool16 IsValidRange(TextIndex start, int32 length) const;
  bool16 IsValidInsertion(TextIndex position) const;
  ErrorCode InsertText(TextIndex position, const WideString& text);
  // Refuses (1) a range that holds a table's anchor. Owned items bound in the range are unbound.
  ErrorCode DeleteText(TextIndex start, int32 length, std::vector<UID>* unbound);

  // Attributes.
  ErrorCode ApplyAttributes(TextIndex start, int32 length, const AttributeBossList& attributes);
  // Removes the overrides of the classes in the list, or with no list every override but the styles.
  ErrorCode ClearOverrides(TextIndex start, int32 length, const AttributeBossList* classes);
  // A paragraph style covers whole paragraphs: the range grows to the paragraphs it touches.
  ErrorCode ApplyStyle(TextIndex start, int32 length, UID style, bool16 paragraphStyle);
  // The overrides (styles included) of the character; nil outside the story.
  const AttributeBossList* GetAttributesAt(TextIndex index) const;
  // The run boundaries, for the scanner and for checks: each run's length in order.
  std::vector<int32> GetRunLengths() const;

  // Owned-item strand.
  UID GetOwnedUID(TextIndex index) const;
  TextIndex GetIndexOf(UID uid) const;
  ErrorCode Bind(TextIndex index, UID uid);
  std::vector<std::pair<TextIndex, UID>> GetOwnedItems(TextIndex start, int32 length) const;

  void ReadWrite(IPMStream* stream, ImplementationID id);

 private:
  size_t RunAt(TextIndex index) const;  // the run that holds the index
  void SplitAt(TextIndex index);
  void Normalize();
  void ShiftStrand(TextIndex from, int32 delta);
  void TellOwnedItem(UID uid, UID story);
  void RemoveChars(TextIndex start, int32 length, std::vector<UID>* unbound);

  std::u32string mChars;
  std::vector<Thread> mThreads;
  std::vector<Run> mRuns;
  std::map<TextIndex, UID> mStrand;
  // The strand by UID, made again on the first lookup after the strand changed: owned items are found
  // by UID far more often than the strand changes.
  mutable std::unordered_map<UID, TextIndex> mStrandIndex;
  mutable bool mStrandIndexValid = false;
  int32 mNextThread = 1;
};
