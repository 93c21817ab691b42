#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/db/IPMPersist.h"
#include "host/object/CPMUnknown.h"
#include "host/object/ClassRegistry.h"
#include "host/object/InterfacePtr.h"
#include "host/text/AttributeBossList.h"
#include "host/text/BlockAllocator.h"
#include "host/text/IInsertTextsCmdData.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/OwnBoss.h"
#include "host/text/SlotIndex.h"
#include "host/text/SpanTree.h"

class IPMStream;
class UndoDelta;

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
  // The style UIDs a run's attributes name, read once; a copied or moved run reads them again.
  struct StyleMemo {
    StyleMemo() = default;
    // noexcept, so that runs move when their vector grows.
    StyleMemo(const StyleMemo&) noexcept {}
    StyleMemo& operator=(const StyleMemo&) noexcept {
      known = false;
      return *this;
    }
    mutable bool known = false;
    mutable UID charStyle;
    mutable UID paraStyle;
  };
  struct Run {
    Run(int32 runLength, AttributeBossList runAttributes) : attributes(std::move(runAttributes)), length(runLength) {}
    // The length beside the memo, in the list's padding: 40 bytes.
    AttributeBossList attributes;
    int32 length;
    StyleMemo styles;
  };
  // A thread's text without its terminator, with its runs.
  struct Content {
    WideString text;
    std::vector<Run> runs;
  };
  static constexpr int32 kPrimaryThread = 0;
  // A thread's characters, kept in small blocks like the thread.
  using Chars = std::basic_string<char32_t, std::char_traits<char32_t>, BlockAllocator<char32_t>>;

  explicit TextModel(IPMUnknown* boss);

  int32 TotalLength() const override { return static_cast<int32>(mSpans.Total()); }
  int32 GetPrimaryStoryThreadSpan() const override { return static_cast<int32>(mSlots.front().data->chars.size()); }
  UTF32TextChar GetChar(TextIndex index) const override;
  WideString GetText(TextIndex start, int32 length) const override;
  ITextStoryThread* QueryStoryThread(TextIndex index) const override;
  UID GetStoryThreadUID(TextIndex index) const override;
  IPMUnknown* QueryStrand(ClassID strandClass, PMIID interfaceID) const override;

  // Threads.
  int32 FindThread(TextIndex index) const;  // position in the thread list, -1 outside the story
  int32 FindThreadByID(int32 id) const;
  TextIndex GetThreadStart(int32 id) const;  // -1 for an unknown thread
  int32 GetThreadSpan(int32 id) const;       // 0 for an unknown thread
  // The same, trying first the slot the thread had when last asked; slot receives the one it has.
  TextIndex GetThreadStart(int32 id, size_t* slot) const;
  int32 GetThreadSpan(int32 id, size_t* slot) const;
  // The thread's characters, terminator included, and its start, in one lookup; nil for an unknown thread.
  // Valid until the story next changes.
  const Chars* GetThreadChars(int32 id, size_t* slot, TextIndex* start) const;
  // The thread's first paragraph in place, in the lookup of GetThreadChars, with the styles at its first
  // character key accepts (at its start when none) for count classes, as IComposeScanner::GetStylesFor
  // tells them; false for an unknown thread.
  bool ReadThreadText(int32 id, size_t* slot, bool (*key)(char32_t), const ClassID* classes, int32 count,
                      ThreadTextView* out) const;
  int32 GetThreadID(TextIndex index) const;  // -1 outside the story
  UID GetThreadOwner(int32 id) const;
  // A new empty thread (just its terminator) at the end of the story.
  int32 NewThread(UID owner);
  // The same for each owner in order, under one undo record; answers the first one's ID, the others
  // follow it, as their slots follow firstSlot's.
  int32 NewThreads(const std::vector<UID>& owners, size_t* firstSlot = nullptr);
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
  // Each text at its position of the text as it is before the call, the positions in ascending order, the
  // texts one after another in texts; changes nothing when one position or text would fail.
  ErrorCode InsertTexts(const std::vector<IInsertTextsCmdData::Insertion>& insertions, const WideString& texts);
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
  // The same, with the character and paragraph styles the overrides name (kInvalidUID: none).
  const AttributeBossList* GetAttributesAt(TextIndex index, UID* charStyle, UID* paraStyle) const;
  // The run boundaries, for the scanner and for checks: each run's length in order.
  std::vector<int32> GetRunLengths() const;

  // Owned-item strand.
  UID GetOwnedUID(TextIndex index) const;
  TextIndex GetIndexOf(UID uid) const;
  ErrorCode Bind(TextIndex index, UID uid);
  std::vector<std::pair<TextIndex, UID>> GetOwnedItems(TextIndex start, int32 length) const;
  // Whether GetOwnedItems would find one.
  bool HasOwnedItems(TextIndex start, int32 length) const;
  // Calls visit(index, uid) for each owned item in [start, end), in text order.
  template <class Visit>
  void ForEachOwnedItem(TextIndex start, int64 end, Visit visit) const;

  void ReadWrite(IPMStream* stream, ImplementationID id);

  // The story's boss, when the story's model and strand are the host's (as StoryModelCache asks).
  const IPMPersist* GetHostStory() const;

 private:
  class Delta;
  class ThreadDelta;
  class ThreadsDelta;
  class EditDelta;
  class TextsDelta;
  // Owned items by offset in their thread, in offset order.
  using Strand = std::vector<std::pair<int32, UID>, BlockAllocator<std::pair<int32, UID>>>;
  // A thread's runs, kept in small blocks like the thread.
  using Runs = std::vector<Run, BlockAllocator<Run>>;
  // One thread's own data; an edit touches only its thread's data.
  struct ThreadData {
    // Made one per cell, and kept in undo records: small blocks like the records.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);
    int32 id;
    UID owner;
    Chars chars;  // with the terminator
    Runs runs;    // over chars, adjacent runs differ
    Strand strand;
  };
  // Threads in story order, each in a slot; a removed thread leaves an empty slot behind, so that undo
  // can put it back in its place and slots never move.
  struct Slot {
    std::unique_ptr<ThreadData> data;
  };

  ThreadData* ThreadAt(TextIndex index, size_t* slot, TextIndex* start) const {
    // Queries come in bursts on one thread: the last one found answers while no span changed.
    if (mHit.generation != mSpans.Generation() || index < mHit.start || index >= mHit.end) {
      return FindThreadAt(index, slot, start);
    }
    if (slot != nullptr) *slot = mHit.slot;
    if (start != nullptr) *start = mHit.start;
    return mSlots[mHit.slot].data.get();
  }
  ThreadData* FindThreadAt(TextIndex index, size_t* slot, TextIndex* start) const;
  // The thread in the slot after the one found last, while that is valid; nil when that slot is empty.
  const ThreadData* NextOfHit() const;
  ThreadData* ThreadByID(int32 id, size_t* slot) const;
  TextIndex SlotStart(size_t slot) const;
  // The next slot after slot that holds a thread, or mSlots.size().
  size_t NextLive(size_t slot) const;
  // Records the thread's state before a change, for undo.
  void RecordThread(int32 id);
  void RecordDelta(int32 id, std::unique_ptr<ThreadData> state, TextIndex start);
  // Appends a new empty thread without recording it.
  void AppendThread(int32 id, UID owner);
  // Records for undo what an edit of the thread changes, in one call to the host: make gets the thread's
  // edit record when it is the newest change of this level (else nil) and answers the edit's own record,
  // or nil when that one takes the edit in. Answers false when undo is off or a whole state of the
  // thread recorded last takes the edit back.
  template <class Make>
  bool RecordEdit(int32 id, Make make);
  void RecordInsert(const ThreadData& thread, int32 offset, int32 count, size_t run);
  // resize: the run that shrinks by the removal, or -1 when the runs change otherwise; [from, to): the
  // thread's items in the range.
  void RecordRemove(const ThreadData& thread, int32 offset, int32 length, int32 resize, Strand::const_iterator from,
                    Strand::const_iterator to);
  // Records the thread's runs before a change of their attributes: answers the recorded list, taken
  // out of the thread, from which the caller builds the new runs and then adds fix to the length of
  // the run fixRun; nil when nothing was recorded and the runs stay. The list lives in the record, which
  // the database keeps while it records.
  Runs* RecordRuns(ThreadData* thread, uint32* fixRun, int32* fix);
  // found: the thread's first item at the offset or after it.
  void RecordBind(const ThreadData& thread, int32 offset, Strand::const_iterator found);
  static Strand::iterator StrandAt(Strand* strand, int32 offset);
  static Strand::const_iterator StrandAt(const Strand& strand, int32 offset);
  // Puts the state in as the thread's (nil: removes it) and answers the state it had (nil: none).
  std::unique_ptr<ThreadData> SwapThread(int32 id, std::unique_ptr<ThreadData> state, TextIndex start);
  void PlaceThread(size_t slot, std::unique_ptr<ThreadData> data);
  std::unique_ptr<ThreadData> TakeThread(size_t slot);
  void Rebuild(std::vector<std::unique_ptr<ThreadData>> threads);
  // The story's runs as one sequence: lengths with the attributes of each run's first piece.
  std::vector<std::pair<int32, AttributeBossList*>> MergedRuns() const;
  void AddSpan(size_t slot, int32 delta);

  // The styles the run's attributes name, read once.
  static void RunStyles(const Run& run, UID* charStyle, UID* paraStyle) {
    if (!run.styles.known) ReadRunStyles(run);
    *charStyle = run.styles.charStyle;
    *paraStyle = run.styles.paraStyle;
  }
  static void ReadRunStyles(const Run& run);
  // The run holding the offset; runStart receives where it starts.
  static size_t RunAt(const ThreadData& thread, int32 offset, int32* runStart = nullptr);
  static void SplitAt(ThreadData* thread, int32 offset);
  static void Normalize(ThreadData* thread);
  static void ShiftStrand(ThreadData* thread, int32 from, int32 delta);
  void TellOwnedItem(UID uid, UID story);
  // Takes characters out of one thread's text, unbinding the owned items bound there.
  // record: for undo, as an edit of its own.
  void RemoveChars(ThreadData* thread, size_t slot, int32 offset, int32 length, std::vector<UID>* unbound, bool record);
  template <class Change>
  void ChangeRuns(TextIndex start, int32 length, Change change);

  std::vector<Slot> mSlots;
  SpanTree mSpans;         // each slot's span
  SpanTree mLive;          // 1 for each slot that holds a thread
  SlotIndex mSlotOf;       // thread ID -> slot, the last one it had
  SlotIndex mOwnedThread;  // owned item UID -> its thread's slot
  int32 mNextThread = 1;
  // The thread ThreadAt found last, valid while mSpans has the generation.
  struct Hit {
    uint64 generation = ~uint64(0);
    size_t slot = 0;
    TextIndex start = 0;
    TextIndex end = 0;
  };
  mutable Hit mHit;
  OwnBoss mOwnBoss;
  // The attribute copies applied last, shared by the runs that take an equal value after them.
  AttributeBossList::Copies mCopies;
  // Whether the story's class has the host's strand, as of the class generation.
  mutable uint64 mHostStoryGeneration = ~uint64(0);
  mutable bool mHostStory = false;
};

template <class Visit>
void TextModel::ForEachOwnedItem(TextIndex start, int64 end, Visit visit) const {
  const TextIndex begin = start < 0 ? 0 : start;
  if (begin >= end) return;
  size_t slot = 0;
  TextIndex position = 0;
  if (ThreadAt(begin, &slot, &position) == nullptr) return;
  while (slot < mSlots.size() && position < end) {
    const ThreadData& thread = *mSlots[slot].data;
    for (auto it = StrandAt(thread.strand, begin - position); it != thread.strand.end() && position + it->first < end;
         ++it) {
      visit(position + it->first, it->second);
    }
    position += static_cast<TextIndex>(thread.chars.size());
    if (position < end) slot = NextLive(slot);
  }
}

// The text model of a story, kept by an object that asks for it often. The story's boss is held while
// kept; it is looked up again when the story or the asking object was deleted, the story asked for is
// another, or the class definitions changed. Nil when the object or the story is not in a database, or
// when the story's model or strand is not the host's.
class StoryModelCache {
 public:
  TextModel* Get(const IPMUnknown* owner, UID story) const {
    if (mModel != nullptr && story == mStory && mGeneration == ClassRegistry::GetGeneration() &&
        static_cast<const HostBoss*>(mStoryBoss.get())->GetHostDataBase() != nullptr && mOwner.InDataBase(owner)) {
      return mModel;
    }
    return Find(owner, story);
  }
  // Keeps the model the caller has for the story at hand, as the lookup would find it; keeps nothing
  // when the story's model or strand is not the host's.
  void Keep(TextModel* model, UID story) const;
  // Keeps what the other cache holds, if anything.
  void Keep(const StoryModelCache& other) const;

 private:
  TextModel* Find(const IPMUnknown* owner, UID story) const;

  mutable InterfacePtr<IPMPersist> mStoryBoss;
  OwnBoss mOwner;  // the asking object's own boss
  mutable TextModel* mModel = nullptr;
  mutable UID mStory;
  mutable uint64 mGeneration = 0;
};
