/*
 * Keeps a story as threads in slots, each with its characters, attribute runs and owned items by
 * offsets of its own, so that an edit touches one thread and story indexes come from the summed
 * spans. A lookup remembers the thread found last in mHit, good while the span generation matches.
 * An edit checks its input, records what undo needs and keeps characters, run lengths, strand and
 * span in step. The Delta classes take changes back and answer the inverse. ReadWrite stores the
 * threads as one story and rebuilds the slots from it.
 */
#include "host/text/TextModel.h"

#include <algorithm>
#include <type_traits>

#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/db/IPMStream.h"
#include "host/db/UndoDelta.h"
#include "host/object/ClassRegistry.h"
#include "host/object/HostBoss.h"
#include "host/object/HostClassIDs.h"
#include "host/object/InterfacePtr.h"
#include "host/object/SmallBlocks.h"
#include "host/tables/TableIDs.h"
#include "host/text/COwnedItem.h"
#include "host/text/IOwnedItem.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/TextAttrValues.h"
#include "host/text/TextIDs.h"

namespace {
// Bounds that keep damaged data from asking for absurd allocations.
constexpr int32 kMaxThreads = 1 << 20;
// Each thread ends with this carriage return, which counts in its span; a thread is therefore at
// least one character long, even when it holds no text.
const char32_t kTerminator = static_cast<char32_t>(kTextChar_CR.GetValue());
static_assert(std::is_nothrow_move_constructible<TextModel::Run>::value,
              "runs move, never copy, as their vector grows");
static_assert(sizeof(TextModel::Run) <= 40, "runs stay small");
// Edit records are the most numerous undo records: they stay within a small block of this size.
constexpr size_t kEditDeltaSize = 64;
}  // namespace

// Every delta recorded for the model is one of these: only the model records for its implementation. A
// delta of several threads has the ID -1, which no thread has.
class TextModel::Delta : public UndoDelta {
 public:
  Delta(int32 threadID, bool whole) : id(threadID), wholeThread(whole) {}
  const int32 id;
  const bool wholeThread;  // not an EditDelta
};

// The state of one thread before a change (nil: the thread did not exist), with the story's next thread
// ID then and where the thread starts.
class TextModel::ThreadDelta final : public Delta {
 public:
  ThreadDelta(int32 id, std::unique_ptr<ThreadData> state, int32 nextThread, TextIndex start)
      : Delta(id, true), mState(std::move(state)), mNextThread(nextThread), mStart(start) {}
  std::unique_ptr<UndoDelta> Apply(IPMUnknown* implementation) override {
    auto* model = static_cast<TextModel*>(implementation);
    size_t slot = 0;
    // The start and the next ID are read before SwapThread changes them, since the inverse must
    // describe the story as it stands now. A thread that does not exist has no start, so the
    // recorded one is passed on.
    const TextIndex start = model->ThreadByID(id, &slot) != nullptr ? model->SlotStart(slot) : mStart;
    const int32 next = model->mNextThread;
    // A nil mState takes the thread out. A thread that was absent answers nil here, so the inverse
    // removes again what this call puts back.
    std::unique_ptr<ThreadData> current = model->SwapThread(id, std::move(mState), mStart);
    model->mNextThread = mNextThread;
    return std::make_unique<ThreadDelta>(id, std::move(current), next, start);
  }

 private:
  std::unique_ptr<ThreadData> mState;
  int32 mNextThread;
  TextIndex mStart;
};

// The states of several threads before a change (nil: the thread did not exist), each with where it
// starts, and the story's next thread ID then. Applied, the later threads go first and come back last.
class TextModel::ThreadsDelta final : public Delta {
 public:
  struct State {
    int32 id;
    TextIndex start;
    std::unique_ptr<ThreadData> data;
  };
  ThreadsDelta(std::vector<State> states, int32 nextThread)
      : Delta(-1, true), mStates(std::move(states)), mNextThread(nextThread) {}
  // New threads: count threads from first on, the first at start and each of one character, none there
  // before; the states are made when applied.
  ThreadsDelta(int32 first, int32 count, TextIndex start)
      : Delta(-1, true), mNextThread(first), mFirst(first), mCount(count), mStart(start) {}
  std::unique_ptr<UndoDelta> Apply(IPMUnknown* implementation) override {
    auto* model = static_cast<TextModel*>(implementation);
    // The short form that NewThreads records is spelt out here. With first 4, count 3 and start 50
    // it gives thread 4 at 50, thread 5 at 51 and thread 6 at 52, each with nil data, so that
    // applying it removes all three and the next thread ID goes back to 4.
    if (mCount > 0) {
      mStates.reserve(static_cast<size_t>(mCount));
      for (int32 i = 0; i < mCount; ++i) mStates.push_back(State{mFirst + i, mStart + i, nullptr});
      mCount = 0;
    }
    std::vector<State> inverse;
    inverse.reserve(mStates.size());
    // Walked backwards, with the inverse built in that order: threads 4, 5 and 6 leave as 6, 5, 4,
    // and the inverse, walked backwards in its turn, returns them as 4, 5, 6. Each start is read
    // while the threads before it are still in place, so it holds again when the thread comes
    // back.
    for (auto it = mStates.rbegin(); it != mStates.rend(); ++it) {
      size_t slot = 0;
      const TextIndex start = model->ThreadByID(it->id, &slot) != nullptr ? model->SlotStart(slot) : it->start;
      inverse.push_back(State{it->id, start, model->SwapThread(it->id, std::move(it->data), it->start)});
    }
    const int32 next = model->mNextThread;
    model->mNextThread = mNextThread;
    return std::make_unique<ThreadsDelta>(std::move(inverse), next);
  }

 private:
  std::vector<State> mStates;
  int32 mNextThread;
  int32 mFirst = 0;
  int32 mCount = 0;
  TextIndex mStart = 0;
};

// One edit of a thread, taken back in place: the count characters at offset give way to the characters
// the edit took out, the owned items at offset up to itemSpan give way to the items there before, and
// the runs get back one run's length or their whole list. Applied, it answers the edit made again.
class TextModel::EditDelta final : public Delta {
 public:
  EditDelta(int32 threadID, int32 next, int32 at) : Delta(threadID, false), nextThread(next), offset(at) {}
  std::unique_ptr<UndoDelta> Apply(IPMUnknown* implementation) override {
    auto* model = static_cast<TextModel*>(implementation);
    size_t slot = 0;
    ThreadData* thread = model->ThreadByID(id, &slot);
    if (thread == nullptr) return nullptr;
    const int32 restored = static_cast<int32>(chars.size());
    // The inverse will find the restored characters at offset and must put back the count
    // characters that go now. Its item range is the same stretch after the change of length: with
    // count 2, itemSpan 3 and one character restored it is 1 + 3 - 2 = 2.
    auto inverse = std::make_unique<EditDelta>(id, model->mNextThread, offset);
    inverse->count = restored;
    inverse->itemSpan = restored + itemSpan - count;
    inverse->chars.Assign(thread->chars, static_cast<size_t>(offset), static_cast<size_t>(count));
    Strand& strand = thread->strand;
    const auto first = StrandAt(&strand, offset), last = StrandAt(&strand, offset + itemSpan);
    if (first != last) inverse->More().items.assign(first, last);
    for (auto it = first; it != last; ++it) {
      // An entry is dropped only while it still names this slot, so an item entered for another
      // thread keeps its entry.
      if (model->mOwnedThread.Find(it->second.Get()) == slot) model->mOwnedThread.Erase(it->second.Get());
    }
    // The items behind the range move before the erase, after which last no longer marks them.
    for (auto it = last; it != strand.end(); ++it) it->first += restored - count;
    const auto at = strand.erase(first, last);
    if (extra != nullptr) {
      strand.insert(at, extra->items.begin(), extra->items.end());
      for (const auto& item : extra->items) model->mOwnedThread.Set(item.second.Get(), slot);
    }
    thread->chars.replace(static_cast<size_t>(offset), static_cast<size_t>(count), chars.data(), chars.size());
    if (wholeRuns) {
      inverse->wholeRuns = true;
      // The lists change hands without a copy: the inverse takes the thread's present runs and the
      // thread gets the recorded ones.
      inverse->More().runs = std::move(thread->runs);
      thread->runs = std::move(More().runs);
    } else {
      // The index fits the run list only as this edit left it, so the records of a thread have to
      // be applied newest first.
      thread->runs[run].length += resize;
      inverse->run = run;
      inverse->resize = -resize;
    }
    model->AddSpan(slot, restored - count);
    model->mNextThread = nextThread;
    return inverse;
  }

  bool wholeRuns = false;  // first, in the padding of the base
  int32 nextThread;
  int32 offset;
  int32 count = 0;
  int32 itemSpan = 0;  // count or more
  uint32 run = 0;      // without wholeRuns: the run that takes resize
  int32 resize = 0;
  // The characters an edit took out: two in place, more in a small block of their own (most records
  // take out none).
  class Chars {
   public:
    Chars() = default;
    Chars(const Chars&) = delete;
    Chars& operator=(const Chars&) = delete;
    ~Chars() { Free(); }
    size_t size() const { return mSize; }
    const char32_t* data() const { return mSize <= kInPlace ? mInPlace : mHeap; }
    // Takes up to count characters from at on, clipped to what the source holds. The old block is
    // freed first, while mSize still tells its size; mSize is set last, as it decides which member
    // of the union is in use.
    void Assign(const TextModel::Chars& from, size_t at, size_t count) {
      const size_t size = std::min(count, from.size() - std::min(at, from.size()));
      Free();
      char32_t* target = mInPlace;
      // More from the small blocks, like the record.
      if (size > kInPlace) target = mHeap = static_cast<char32_t*>(SmallBlocks::Take(size * sizeof(char32_t)));
      std::copy_n(from.data() + at, size, target);
      mSize = static_cast<uint32>(size);
    }

   private:
    void Free() {
      // mSize tells both that there is a block and how large it was when taken; Give needs the
      // same size as Take got.
      if (mSize > kInPlace) SmallBlocks::Give(mHeap, mSize * sizeof(char32_t));
      mSize = 0;
    }
    static constexpr size_t kInPlace = 2;
    uint32 mSize = 0;
    union {
      char32_t mInPlace[kInPlace] = {};
      char32_t* mHeap;
    };
  };

  // What few edits need, apart: most records keep neither items nor runs.
  struct Extra {
    static void* operator new(size_t size) { return SmallBlocks::Take(size); }
    static void operator delete(void* block, size_t size) { SmallBlocks::Give(block, size); }
    Strand items;  // the owned items at offset before the edit, within chars and what follows to itemSpan
    Runs runs;     // with wholeRuns: the runs before the edit
  };
  Extra& More() {
    if (extra == nullptr) extra.reset(new Extra);
    return *extra;
  }

  Chars chars;  // the characters at offset before the edit
  std::unique_ptr<Extra> extra;
};

// Texts put into threads by one call, each piece taken out in place, or put back: count characters at
// offset of the thread, which grew or shrank its run as much. The pieces to put back keep their
// characters one after another in one string. Applied, the later pieces go first.
class TextModel::TextsDelta final : public Delta {
 public:
  struct Piece {
    int32 id;
    int32 offset;
    uint32 run;
    int32 count;
  };
  // chars: empty when the pieces are to be taken out.
  TextsDelta(std::vector<Piece> pieces, std::u32string chars, int32 nextThread)
      : Delta(-1, true), mPieces(std::move(pieces)), mChars(std::move(chars)), mNextThread(nextThread) {}
  std::unique_ptr<UndoDelta> Apply(IPMUnknown* implementation) override {
    auto* model = static_cast<TextModel*>(implementation);
    // InsertTexts makes no piece for an empty text, so an empty mChars can only mean that the
    // pieces are to be taken out.
    const bool putBack = !mChars.empty();
    std::vector<Piece> inverse;
    inverse.reserve(mPieces.size());
    std::u32string back;  // the characters of the inverse's pieces, in the inverse's order
    size_t end = mChars.size();
    // InsertTexts lists the pieces from the last position to the first. Say "c" went in at offset
    // 5 and then "ab" at offset 2, which moved "c" to 7. Walked backwards, "ab" comes out at 2
    // first, "c" falls back to 5 and comes out there, so each recorded offset fits when its turn
    // comes.
    for (auto it = mPieces.rbegin(); it != mPieces.rend(); ++it) {
      const auto at = static_cast<size_t>(it->offset), count = static_cast<size_t>(it->count);
      // This moves before the thread is looked up, so that a piece whose thread is gone is skipped
      // without misplacing the characters of the pieces still to come.
      if (putBack) end -= count;
      size_t slot = 0;
      ThreadData* thread = model->ThreadByID(it->id, &slot);
      if (thread == nullptr) continue;
      if (!putBack) {
        // No item is bound in characters that were put in by the edit this takes back.
        back.append(std::u32string_view(thread->chars).substr(at, count));
        thread->chars.erase(at, count);
        thread->runs[it->run].length -= it->count;
        // Items behind the piece sit at offset + count or later, so the shift starts there. When a
        // piece is put back the shift starts at offset itself, because the character there moves
        // too.
        ShiftStrand(thread, it->offset + it->count, -it->count);
        model->AddSpan(slot, -it->count);
      } else {
        thread->chars.insert(at, mChars.data() + end, count);
        thread->runs[it->run].length += it->count;
        ShiftStrand(thread, it->offset, it->count);
        model->AddSpan(slot, it->count);
      }
      inverse.push_back(*it);
    }
    const int32 next = model->mNextThread;
    model->mNextThread = mNextThread;
    return std::make_unique<TextsDelta>(std::move(inverse), std::move(back), next);
  }

 private:
  std::vector<Piece> mPieces;
  std::u32string mChars;
  int32 mNextThread;
};

void* TextModel::ThreadData::operator new(size_t size) { return SmallBlocks::Take(size); }
void TextModel::ThreadData::operator delete(void* block, size_t size) { SmallBlocks::Give(block, size); }

// A new story starts with its primary thread, holding just the terminator in one run without
// attributes. The invalid owner stands for the story itself, as QueryStoryThread and
// GetStoryThreadUID read it.
TextModel::TextModel(IPMUnknown* boss) : CPMUnknown<ITextModel>(boss) {
  std::vector<std::unique_ptr<ThreadData>> threads;
  threads.push_back(std::unique_ptr<ThreadData>(
      new ThreadData{kPrimaryThread, kInvalidUID, Chars(1, kTerminator), {Run{1, AttributeBossList()}}, {}}));
  Rebuild(std::move(threads));
}

// Numbers the slots anew from the given threads, in story order and without gaps, and refills the
// spans, the live counts and the lookups by thread ID and by owned item. Slot numbers from before
// mean nothing afterwards, so a caller that kept one must check the thread ID in it.
void TextModel::Rebuild(std::vector<std::unique_ptr<ThreadData>> threads) {
  mSlots.clear();
  mSpans.Clear();
  mLive.Clear();
  mSlotOf.Clear();
  mOwnedThread.Clear();
  for (auto& thread : threads) {
    const size_t slot = mSlots.size();
    mSlotOf.Set(static_cast<uint32>(thread->id), slot);
    for (const auto& item : thread->strand) mOwnedThread.Set(item.second.Get(), slot);
    mSpans.Append(static_cast<int64>(thread->chars.size()));
    mLive.Append(1);
    mSlots.push_back(Slot{std::move(thread)});
  }
}

// Answers the thread that holds the index, with its slot and the index where it starts, or null
// outside the story. The terminator belongs to its thread: with spans 5 and 3, index 4 is still in
// the first thread and index 5 starts the second. The result stays in mHit, stamped with the
// generation of the spans.
TextModel::ThreadData* TextModel::FindThreadAt(TextIndex index, size_t* slot, TextIndex* start) const {
  if (index < 0 || index >= TotalLength()) return nullptr;
  const ThreadData* next = NextOfHit();
  if (next != nullptr && index >= mHit.end && index < mHit.end + static_cast<TextIndex>(next->chars.size())) {
    // A walk through the threads in story order: the one after the thread found last.
    mHit.start = mHit.end;
    mHit.end += static_cast<TextIndex>(next->chars.size());
    ++mHit.slot;
  } else {
    int64 before = 0;
    mHit.slot = mSpans.Find(index, &before);
    mHit.start = static_cast<TextIndex>(before);
    mHit.end = mHit.start + static_cast<TextIndex>(mSlots[mHit.slot].data->chars.size());
    mHit.generation = mSpans.Generation();
  }
  if (slot != nullptr) *slot = mHit.slot;
  if (start != nullptr) *start = mHit.start;
  return mSlots[mHit.slot].data.get();
}

// Null when the hit is out of date, is in the last slot or is followed by the empty slot of a
// removed thread. The callers then go through mSpans instead.
const TextModel::ThreadData* TextModel::NextOfHit() const {
  if (mHit.generation != mSpans.Generation() || mHit.slot + 1 >= mSlots.size()) return nullptr;
  return mSlots[mHit.slot + 1].data.get();
}

// Tries the hit, then the slot after it, whose start is the hit's end, and last the sum of the
// spans before the slot. An empty slot has a start as well, its span being zero, but it does not
// become the hit, which stands for a thread with characters.
TextIndex TextModel::SlotStart(size_t slot) const {
  if (mHit.generation == mSpans.Generation() && mHit.slot == slot) return mHit.start;
  if (slot == mHit.slot + 1) {
    if (const ThreadData* next = NextOfHit()) {
      mHit.start = mHit.end;
      mHit.end += static_cast<TextIndex>(next->chars.size());
      mHit.slot = slot;
      return mHit.start;
    }
  }
  const TextIndex start = static_cast<TextIndex>(mSpans.Prefix(slot));
  if (const ThreadData* thread = mSlots[slot].data.get()) {
    mHit = Hit{mSpans.Generation(), slot, start, start + static_cast<TextIndex>(thread->chars.size())};
  }
  return start;
}

// The ID of a removed thread stays in mSlotOf so that undo can return the thread to its slot. A
// thread therefore counts as found only when the slot is filled and the ID in it agrees.
TextModel::ThreadData* TextModel::ThreadByID(int32 id, size_t* slot) const {
  const size_t found = mSlotOf.Find(static_cast<uint32>(id));
  if (found == SlotIndex::kNone) return nullptr;
  ThreadData* thread = mSlots[found].data.get();
  if (thread == nullptr || thread->id != id) return nullptr;
  if (slot != nullptr) *slot = found;
  return thread;
}

// The next slot that holds a thread, or mSlots.size() when none follows. With slots live, empty,
// empty, live, the call for slot 0 counts one live slot up to slot 1, and Find(1) leads to slot 3.
size_t TextModel::NextLive(size_t slot) const {
  if (slot + 1 < mSlots.size() && mSlots[slot + 1].data != nullptr) return slot + 1;
  // Through the counts of live slots, so that the empty slots of removed threads cost nothing to skip.
  const int64 before = mLive.Prefix(slot + 1);
  return before < mLive.Total() ? mLive.Find(before, nullptr) : mSlots.size();
}

void TextModel::AddSpan(size_t slot, int32 delta) {
  if (delta == 0) return;
  // The thread found last stays found: an edit moves only the threads after its own.
  const bool kept = mHit.generation == mSpans.Generation();
  // Whether the hit was current has to be known before this call, which moves the generation on.
  // With the hit in slot 2 at 10 to 20, three characters more in slot 1 make it 13 to 23, and
  // three more in slot 2 itself make it 10 to 23.
  mSpans.Add(slot, delta);
  if (!kept) return;
  if (mHit.slot > slot) mHit.start += delta;
  if (mHit.slot >= slot) mHit.end += delta;
  mHit.generation = mSpans.Generation();
}

// The slot must exist and be empty: the span and the live count are added to what is there, not
// set. The thread's items are entered for the slot along with it.
void TextModel::PlaceThread(size_t slot, std::unique_ptr<ThreadData> data) {
  mSlotOf.Set(static_cast<uint32>(data->id), slot);
  for (const auto& item : data->strand) mOwnedThread.Set(item.second.Get(), slot);
  mSpans.Add(slot, static_cast<int64>(data->chars.size()));
  mLive.Add(slot, 1);
  mSlots[slot].data = std::move(data);
}

// Empties the slot but leaves it in place with a span of zero, so that the other slots keep their
// numbers and SwapThread can fill it again. The slot must hold a thread.
std::unique_ptr<TextModel::ThreadData> TextModel::TakeThread(size_t slot) {
  std::unique_ptr<ThreadData> data = std::move(mSlots[slot].data);
  for (const auto& item : data->strand) {
    if (mOwnedThread.Find(item.second.Get()) == slot) mOwnedThread.Erase(item.second.Get());
  }
  mSpans.Add(slot, -static_cast<int64>(data->chars.size()));
  mLive.Add(slot, -1);
  return data;
}

// Puts state in place of the thread's present one and answers the latter; nil on either side means
// that the thread is absent. A present thread gives way in its own slot, and a removed one returns
// to its old slot while that is still empty. The start matters only when that slot is gone.
std::unique_ptr<TextModel::ThreadData> TextModel::SwapThread(int32 id, std::unique_ptr<ThreadData> state,
                                                             TextIndex start) {
  size_t slot = 0;
  std::unique_ptr<ThreadData> current;
  if (ThreadByID(id, &slot) != nullptr) {
    current = TakeThread(slot);
  } else if (state != nullptr) {
    const size_t found = mSlotOf.Find(static_cast<uint32>(id));
    if (found != SlotIndex::kNone && mSlots[found].data == nullptr) {
      slot = found;
    } else {
      // The slot went when the story was read anew: put the thread back where it started.
      std::vector<std::unique_ptr<ThreadData>> threads;
      TextIndex position = 0;
      bool placed = false;
      for (Slot& entry : mSlots) {
        if (entry.data == nullptr) continue;
        // The thread goes before the first one that starts at or after its old start, but not
        // before the primary thread, which has to stay first. With threads of 5, 4 and 6
        // characters and a start of 9 it lands between the second and the third.
        if (!placed && position >= start && entry.data->id != kPrimaryThread) {
          threads.push_back(std::move(state));
          placed = true;
        }
        position += static_cast<TextIndex>(entry.data->chars.size());
        threads.push_back(std::move(entry.data));
      }
      if (!placed) threads.push_back(std::move(state));
      Rebuild(std::move(threads));
      return current;
    }
  }
  if (state != nullptr) PlaceThread(slot, std::move(state));
  return current;
}

// Stores mNextThread as it is now, so a caller that hands out an ID must record before it counts
// the ID up.
void TextModel::RecordDelta(int32 id, std::unique_ptr<ThreadData> state, TextIndex start) {
  HostRecordUndoDelta(mBoss, this, std::make_unique<ThreadDelta>(id, std::move(state), mNextThread, start));
}

// Offers the change to the undo recording, which calls back with the newest change of the level.
// When that is an edit of the same thread, make gets it and may fold the new edit into it,
// answering null; otherwise make gets null and answers a record of its own. Nothing is made when
// the newest change already holds the thread's whole state.
template <class Make>
bool TextModel::RecordEdit(int32 id, Make make) {
  static_assert(sizeof(EditDelta) <= kEditDeltaSize, "edit records stay small");
  struct Context {
    int32 id;
    Make* make;
    bool taken;
  } context{id, &make, false};
  const bool recorded = HostRecordUndoChange(
      mBoss, kTextModelImpl,
      [](UndoDelta* last, void* data) -> std::unique_ptr<UndoDelta> {
        auto* context = static_cast<Context*>(data);
        auto* newest = static_cast<Delta*>(last);
        // When the newest change of this level is the thread's, a whole state it takes back undoes this
        // edit too, and an edit may take this one in.
        if (newest == nullptr || newest->id != context->id) return (*context->make)(nullptr);
        if (newest->wholeThread) {
          context->taken = true;
          return nullptr;
        }
        // Records of several threads have the ID -1 and do not get this far, and a record of one
        // thread without wholeThread is an EditDelta, which makes the cast valid.
        return (*context->make)(static_cast<EditDelta*>(newest));
      },
      &context);
  return recorded && !context.taken;
}

void TextModel::RecordThread(int32 id) {
  size_t slot = 0;
  const ThreadData* thread = ThreadByID(id, &slot);
  if (thread == nullptr) return;
  // The copy is made inside the callback, so nothing is copied when the newest change already
  // holds the thread's whole state.
  RecordEdit(id, [&](EditDelta*) -> std::unique_ptr<UndoDelta> {
    // The record shares the runs' attribute objects: the model replaces attributes, never changes them.
    std::unique_ptr<ThreadData> copy(new ThreadData{thread->id, thread->owner, thread->chars, {}, thread->strand});
    copy->runs.reserve(thread->runs.size());
    for (const Run& run : thread->runs)
      copy->runs.push_back(Run{run.length, AttributeBossList::Sharing(run.attributes)});
    return std::make_unique<ThreadDelta>(id, std::move(copy), mNextThread, SlotStart(slot));
  });
}

// Taking back an insertion needs no characters: count says how many go at offset, and the negative
// resize takes them off the run again. Two characters put in at offset 5 and then one at offset 7
// end up in one record with count 3 and resize -3.
void TextModel::RecordInsert(const ThreadData& thread, int32 offset, int32 count, size_t run) {
  RecordEdit(thread.id, [&](EditDelta* last) -> std::unique_ptr<UndoDelta> {
    // The new text must lie within or touch what the last edit put in. A record can resize one run
    // only, so the run must be the same unless the record has the whole list or no resize so far.
    // An insertion where text was just deleted folds in too: 3 characters out of a run and 5 into
    // it leave resize at 3 - 5 = -2.
    if (last != nullptr && offset >= last->offset && offset <= last->offset + last->count &&
        (last->wholeRuns || last->run == run || last->resize == 0)) {
      // Text added to the text the last edit put in goes with it.
      last->count += count;
      last->itemSpan += count;
      if (!last->wholeRuns) {
        if (last->resize == 0) last->run = static_cast<uint32>(run);
        last->resize -= count;
      }
      return nullptr;
    }
    auto delta = std::make_unique<EditDelta>(thread.id, mNextThread, offset);
    delta->count = count;
    delta->itemSpan = count;
    delta->run = static_cast<uint32>(run);
    delta->resize = -count;
    return delta;
  });
}

// Has to run before the thread changes, as it copies the characters, items and runs that are about
// to go. Here resize is the index of the one run that shrinks, or negative when the run list
// changes its shape; the first case needs just a length to add back, the second the whole list.
void TextModel::RecordRemove(const ThreadData& thread, int32 offset, int32 length, int32 resize,
                             Strand::const_iterator from, Strand::const_iterator to) {
  RecordEdit(thread.id, [&](EditDelta*) -> std::unique_ptr<UndoDelta> {
    auto delta = std::make_unique<EditDelta>(thread.id, mNextThread, offset);
    delta->chars.Assign(thread.chars, static_cast<size_t>(offset), static_cast<size_t>(length));
    if (from != to) delta->More().items.assign(from, to);
    if (resize >= 0) {
      delta->run = static_cast<uint32>(resize);
      delta->resize = length;
    } else {
      delta->wholeRuns = true;
      Runs& runs = delta->More().runs;
      runs.reserve(thread.runs.size());
      for (const Run& run : thread.runs) runs.push_back(Run{run.length, AttributeBossList::Sharing(run.attributes)});
    }
    return delta;
  });
}

// Moves the thread's runs into the undo record and leaves the thread without any; the caller must
// build the new ones from the list returned. Null means that nothing was taken, for instance
// because an older list or the whole thread is recorded already; then the runs are still in the
// thread, to be changed in place.
TextModel::Runs* TextModel::RecordRuns(ThreadData* thread, uint32* fixRun, int32* fix) {
  Runs* taken = nullptr;
  *fix = 0;
  RecordEdit(thread->id, [&](EditDelta* last) -> std::unique_ptr<UndoDelta> {
    if (last != nullptr && last->wholeRuns) return nullptr;  // the runs it puts back are older still
    // The record takes the runs as they are; the caller builds the thread's new ones from them.
    std::unique_ptr<EditDelta> delta;
    EditDelta* record = last;
    if (record != nullptr) {
      // The last edit resized one run of these: that run's length before takes both back.
      *fixRun = last->run;
      *fix = last->resize;
      // The whole list now does what the resize did, so keeping both would apply the change of
      // length twice. The caller adds fix to the recorded run instead, once it has read the
      // present lengths.
      last->resize = 0;
    } else {
      // In a fresh record count and itemSpan stay 0, so that applying it leaves characters and
      // items alone and gives back just the runs.
      delta = std::make_unique<EditDelta>(thread->id, mNextThread, 0);
      record = delta.get();
    }
    record->wholeRuns = true;
    taken = &record->More().runs;
    *taken = std::move(thread->runs);
    // A list that was moved from has no stated content, so the thread gets a fresh empty one to
    // build on.
    thread->runs = Runs();
    return delta;
  });
  return taken;
}

void TextModel::RecordBind(const ThreadData& thread, int32 offset, Strand::const_iterator found) {
  RecordEdit(thread.id, [&](EditDelta* last) -> std::unique_ptr<UndoDelta> {
    // Within the last edit's item range that record already puts back the items from before, so a
    // further change there needs no record.
    if (last != nullptr && offset >= last->offset && offset < last->offset + last->itemSpan) return nullptr;
    const bool bound = found != thread.strand.end() && found->first == offset;
    // Say the last edit put 3 characters in at offset 5, so count and itemSpan are 3. Binding at
    // offset 8 widens itemSpan to 4, and an item held at 8 is kept with the offset 8 - 3 + 0 = 5,
    // its place before that insertion.
    if (last != nullptr && offset == last->offset + last->itemSpan) {
      // Right after the last edit's items: they take this one in, at its offset before that edit.
      ++last->itemSpan;
      if (bound)
        last->More().items.emplace_back(offset - last->count + static_cast<int32>(last->chars.size()), found->second);
      return nullptr;
    }
    auto delta = std::make_unique<EditDelta>(thread.id, mNextThread, offset);
    // The range is one offset wide and no characters change. Without a kept item, applying the
    // record leaves the offset empty.
    delta->itemSpan = 1;
    if (bound) delta->More().items.push_back(*found);
    return delta;
  });
}

// The strand is sorted by offset with one item at most per offset, so a binary search finds the
// first item at or after the offset, or the end. Two such calls bound the items of a range.
TextModel::Strand::iterator TextModel::StrandAt(Strand* strand, int32 offset) {
  return std::lower_bound(strand->begin(), strand->end(), offset,
                          [](const std::pair<int32, UID>& item, int32 at) { return item.first < at; });
}

TextModel::Strand::const_iterator TextModel::StrandAt(const Strand& strand, int32 offset) {
  return std::lower_bound(strand.begin(), strand.end(), offset,
                          [](const std::pair<int32, UID>& item, int32 at) { return item.first < at; });
}

UTF32TextChar TextModel::GetChar(TextIndex index) const {
  TextIndex start = 0;
  const ThreadData* thread = ThreadAt(index, nullptr, &start);
  if (thread == nullptr) return UTF32TextChar(0);
  return UTF32TextChar(static_cast<uint32>(thread->chars[static_cast<size_t>(index - start)]));
}

// Clips the range to the story. The end counts from the start as given, so start -2 with length 5
// reads the indexes 0 to 2; a negative length gives an empty text. Terminators in the range are
// part of the text.
WideString TextModel::GetText(TextIndex start, int32 length) const {
  const TextIndex begin = std::max<TextIndex>(0, start);
  // In 64 bits: a long length from a late start must clip, not wrap.
  const TextIndex end =
      static_cast<TextIndex>(std::min<int64>(TotalLength(), length < 0 ? begin : static_cast<int64>(start) + length));
  if (end <= begin) return WideString();
  size_t slot = 0;
  TextIndex position = 0;
  ThreadAt(begin, &slot, &position);
  const Chars& first = mSlots[slot].data->chars;
  if (end <= position + static_cast<TextIndex>(first.size())) {
    // Within one thread, as most reads are: the text in one go.
    return WideString(std::u32string(first.data() + (begin - position), static_cast<size_t>(end - begin)));
  }
  std::u32string text;
  text.reserve(static_cast<size_t>(end - begin));
  while (slot < mSlots.size() && position < end) {
    const Chars& chars = mSlots[slot].data->chars;
    const TextIndex threadEnd = position + static_cast<TextIndex>(chars.size());
    const TextIndex from = std::max(begin, position), to = std::min(end, threadEnd);
    if (to > from) text.append(chars, static_cast<size_t>(from - position), static_cast<size_t>(to - from));
    position = threadEnd;
    // The slot must hold a thread at the top of the loop, so the empty slots of removed threads
    // are skipped here.
    if (position < end) slot = NextLive(slot);
  }
  return WideString(std::move(text));
}

// A thread without an owner is the story's primary one, and the story answers the interface
// itself. For the other threads it comes from the owner object in the story's database.
ITextStoryThread* TextModel::QueryStoryThread(TextIndex index) const {
  const ThreadData* thread = ThreadAt(index, nullptr, nullptr);
  if (thread == nullptr) return nullptr;
  if (thread->owner == kInvalidUID) return static_cast<ITextStoryThread*>(QueryInterface(IID_ITEXTSTORYTHREAD));
  return static_cast<ITextStoryThread*>(
      HostInstantiate(mOwnBoss.GetDataBase(this), thread->owner, IID_ITEXTSTORYTHREAD));
}

UID TextModel::GetStoryThreadUID(TextIndex index) const {
  const ThreadData* thread = ThreadAt(index, nullptr, nullptr);
  if (thread == nullptr) return kInvalidUID;
  return thread->owner == kInvalidUID ? ::GetUID(this) : thread->owner;
}

// The owned items are reached through an interface of the story itself, so the class only selects
// the strand; for other strand classes the answer is null.
IPMUnknown* TextModel::QueryStrand(ClassID strandClass, PMIID interfaceID) const {
  if (strandClass != kOwnedItemStrandBoss) return nullptr;
  return QueryInterface(interfaceID);
}

// Slot numbers count the empty slots of removed threads too, so a thread's place in the list is
// the number of live slots before its own.
int32 TextModel::FindThread(TextIndex index) const {
  size_t slot = 0;
  if (ThreadAt(index, &slot, nullptr) == nullptr) return -1;
  return static_cast<int32>(mLive.Prefix(slot));
}

int32 TextModel::FindThreadByID(int32 id) const {
  size_t slot = 0;
  return ThreadByID(id, &slot) == nullptr ? -1 : static_cast<int32>(mLive.Prefix(slot));
}

TextIndex TextModel::GetThreadStart(int32 id) const {
  size_t slot = 0;
  return ThreadByID(id, &slot) == nullptr ? -1 : SlotStart(slot);
}

// The slot is a hint that the caller keeps between calls: while it holds the thread with this ID
// no lookup is needed, and otherwise the slot is found again and written back. Any starting value
// will do, as it is checked against the slot count first.
TextIndex TextModel::GetThreadStart(int32 id, size_t* slot) const {
  if (*slot >= mSlots.size() || mSlots[*slot].data == nullptr || mSlots[*slot].data->id != id) {
    if (ThreadByID(id, slot) == nullptr) return -1;
  }
  return SlotStart(*slot);
}

int32 TextModel::GetThreadSpan(int32 id, size_t* slot) const {
  if (*slot >= mSlots.size() || mSlots[*slot].data == nullptr || mSlots[*slot].data->id != id) {
    if (ThreadByID(id, slot) == nullptr) return 0;
  }
  return static_cast<int32>(mSlots[*slot].data->chars.size());
}

// Points at the thread's own characters, terminator included, so the pointer is good only until
// the thread is next edited or removed.
const TextModel::Chars* TextModel::GetThreadChars(int32 id, size_t* slot, TextIndex* start) const {
  if (*slot >= mSlots.size() || mSlots[*slot].data == nullptr || mSlots[*slot].data->id != id) {
    if (ThreadByID(id, slot) == nullptr) return nullptr;
  }
  *start = SlotStart(*slot);
  return &mSlots[*slot].data->chars;
}

int32 TextModel::GetThreadSpan(int32 id) const {
  const ThreadData* thread = ThreadByID(id, nullptr);
  return thread == nullptr ? 0 : static_cast<int32>(thread->chars.size());
}

int32 TextModel::GetThreadID(TextIndex index) const {
  const ThreadData* thread = ThreadAt(index, nullptr, nullptr);
  return thread == nullptr ? -1 : thread->id;
}

UID TextModel::GetThreadOwner(int32 id) const {
  const ThreadData* thread = ThreadByID(id, nullptr);
  return thread == nullptr ? kInvalidUID : thread->owner;
}

// The record is made before the ID is counted up, so that undo hands the same ID out again. The
// nil state says that the thread did not exist, and the total length is where it will start, since
// new threads go at the end.
int32 TextModel::NewThread(UID owner) {
  const int32 id = mNextThread;
  if (HostIsRecordingUndo(mBoss)) RecordDelta(id, nullptr, TotalLength());
  ++mNextThread;
  AppendThread(id, owner);
  return id;
}

// The threads get consecutive IDs from the one returned and consecutive slots from firstSlot, in
// the order of the owners, with a single undo record for all. Without owners the ID returned names
// no thread yet.
int32 TextModel::NewThreads(const std::vector<UID>& owners, size_t* firstSlot) {
  const int32 first = mNextThread;
  if (firstSlot != nullptr) *firstSlot = mSlots.size();
  if (owners.empty()) return first;
  if (HostIsRecordingUndo(mBoss)) {
    HostRecordUndoDelta(mBoss, this,
                        std::make_unique<ThreadsDelta>(first, static_cast<int32>(owners.size()), TotalLength()));
  }
  mSlots.reserve(mSlots.size() + owners.size());
  mSlotOf.Reserve(owners.size());
  for (UID owner : owners) AppendThread(mNextThread++, owner);
  return first;
}

// The slot number is read before the push. The spans and the live counts grow by one entry along
// with mSlots; they must stay equally long, because one slot number indexes all three.
void TextModel::AppendThread(int32 id, UID owner) {
  mSlotOf.Set(static_cast<uint32>(id), mSlots.size());
  mSpans.Append(1);
  mLive.Append(1);
  std::unique_ptr<ThreadData> thread(new ThreadData{id, owner, Chars(1, kTerminator), {}, {}});
  thread->runs.reserve(1);
  thread->runs.emplace_back(1, AttributeBossList());
  mSlots.push_back(Slot{std::move(thread)});
}

// The items bound in the thread are told that they have no story any more and are listed in
// unbound, which may be null. Nothing here deletes them; that is left to the caller.
ErrorCode TextModel::RemoveThread(int32 id, std::vector<UID>* unbound) {
  size_t slot = 0;
  ThreadData* thread = ThreadByID(id, &slot);
  if (thread == nullptr || slot == 0) return kFailure;  // the primary thread stays
  const TextIndex start = SlotStart(slot);
  // The owned items are told first; the thread goes into the undo record as it was, items and all.
  for (const auto& item : thread->strand) {
    TellOwnedItem(item.second, kInvalidUID);
    if (unbound != nullptr) unbound->push_back(item.second);
  }
  // The start was read above because the thread's span leaves the story's sums here.
  std::unique_ptr<ThreadData> removed = TakeThread(slot);
  if (HostIsRecordingUndo(mBoss)) RecordDelta(id, std::move(removed), start);
  return kSuccess;
}

// Leaves the terminator out of both text and runs: 6 characters in runs of 4 and 2 give 5
// characters in runs of 4 and 1. A last run that holds just the terminator drops out, so the run
// lengths add up to the text, as SetThreadContent demands.
TextModel::Content TextModel::GetThreadContent(int32 id) const {
  Content content;
  const ThreadData* thread = ThreadByID(id, nullptr);
  if (thread == nullptr) return content;
  const int32 length = static_cast<int32>(thread->chars.size()) - 1;
  content.text = WideString(std::u32string(thread->chars.data(), static_cast<size_t>(length)));
  TextIndex position = 0;
  for (const Run& run : thread->runs) {
    const int32 to = std::min(position + run.length, length);
    if (to > position) content.runs.push_back(Run{to - position, run.attributes});
    position += run.length;
  }
  return content;
}

ErrorCode TextModel::SetThreadContent(int32 id, const Content& content, std::vector<UID>* unbound) {
  size_t slot = 0;
  ThreadData* thread = ThreadByID(id, &slot);
  if (thread == nullptr) return kFailure;
  int32 covered = 0;
  for (const Run& run : content.runs) covered += run.length;
  if (covered != content.text.CharCount()) return kFailure;
  // One record of the whole thread covers the removal and the insertion below, which is why
  // RemoveChars is told not to record.
  RecordThread(id);
  const int32 old = static_cast<int32>(thread->chars.size()) - 1;
  if (old > 0) RemoveChars(thread, slot, 0, old, unbound, false);
  const int32 count = content.text.CharCount();
  if (count == 0) return kSuccess;
  thread->chars.insert(0, content.text.GetChars());
  AddSpan(slot, count);
  ShiftStrand(thread, 0, count);
  // The terminator kept its run through the removal, so the new runs go before that one, and
  // Normalize joins the last of them to it when their attributes are equal.
  thread->runs.insert(thread->runs.begin(), content.runs.begin(), content.runs.end());
  Normalize(thread);
  return kSuccess;
}

// The range must lie in one thread and end no later than its terminator. For a thread of 5
// characters starting at 10 the terminator is at 14: start 12 with length 2 is valid, with length
// 3 it is not. An empty range at the terminator is valid.
bool16 TextModel::IsValidRange(TextIndex start, int32 length) const {
  if (start < 0 || length < 0) return kFalse;
  TextIndex threadStart = 0;
  const ThreadData* thread = ThreadAt(start, nullptr, &threadStart);
  if (thread == nullptr) return kFalse;
  const TextIndex terminator = threadStart + static_cast<TextIndex>(thread->chars.size()) - 1;
  return static_cast<int64>(start) + length <= terminator ? kTrue : kFalse;
}

// The terminator's index counts as well: text inserted there goes at the end of the thread's text.
bool16 TextModel::IsValidInsertion(TextIndex position) const {
  return ThreadAt(position, nullptr, nullptr) != nullptr ? kTrue : kFalse;
}

namespace {
// Stored text is UTF-16: a lone surrogate or a value beyond Unicode could not be read back.
bool IsStorable(const WideString& text) {
  for (char32_t c : text.GetChars()) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
  }
  return true;
}
}  // namespace

ErrorCode TextModel::InsertText(TextIndex position, const WideString& text) {
  size_t slot = 0;
  TextIndex threadStart = 0;
  ThreadData* thread = ThreadAt(position, &slot, &threadStart);
  if (thread == nullptr) return kFailure;
  const int32 count = text.CharCount();
  if (count == 0) return kSuccess;
  if (!IsStorable(text)) return kFailure;
  const int32 offset = position - threadStart;
  // New text takes the attributes of the character before it within its thread.
  const size_t run = RunAt(*thread, offset > 0 ? offset - 1 : offset);
  // Every refusal lies above, so a failed call leaves neither a change nor an undo record.
  RecordInsert(*thread, offset, count, run);
  // The run lengths of a thread add up to its characters, and the strand and the span follow them,
  // so the four changes belong together. At offset 0 there is no character before, and the first
  // run grows.
  thread->runs[run].length += count;
  thread->chars.insert(static_cast<size_t>(offset), text.GetChars());
  AddSpan(slot, count);
  ShiftStrand(thread, offset, count);
  return kSuccess;
}

// Takes the texts one after another in a single string, with positions that do not descend and
// that are counted before any text is in. All insertions are checked before the first change, so a
// failure leaves the story as it was; the lengths must add up to the string.
ErrorCode TextModel::InsertTexts(const std::vector<IInsertTextsCmdData::Insertion>& insertions,
                                 const WideString& texts) {
  if (!IsStorable(texts)) return kFailure;
  // Each text's thread and offset, found once: putting the texts in from the last moves none of them.
  struct Place {
    size_t slot;
    int32 offset;
  };
  std::vector<Place> places;
  places.reserve(insertions.size());
  TextIndex before = 0;
  int64 shared = 0;
  for (const IInsertTextsCmdData::Insertion& insertion : insertions) {
    Place place{0, 0};
    TextIndex threadStart = 0;
    if (insertion.length < 0 || insertion.position < before ||
        ThreadAt(insertion.position, &place.slot, &threadStart) == nullptr) {
      return kFailure;
    }
    place.offset = insertion.position - threadStart;
    places.push_back(place);
    before = insertion.position;
    shared += insertion.length;
  }
  if (shared != texts.CharCount()) return kFailure;
  const bool record = HostIsRecordingUndo(mBoss);
  // Recorded together, as the pieces to take out again.
  std::vector<TextsDelta::Piece> pieces;
  if (record) pieces.reserve(insertions.size());
  const char32_t* chars = texts.GetChars().data();
  size_t end = texts.GetChars().size();
  // The spans change together after the texts are in: nothing below reads them.
  std::vector<std::pair<size_t, int64>> spans;
  spans.reserve(insertions.size());
  // Backwards, so that no text moves the place of one still to come. Texts for the same position
  // keep their order: the later one goes in first and the earlier one then lands in front of it.
  for (size_t i = insertions.size(); i-- > 0;) {
    const int32 count = insertions[i].length;
    end -= static_cast<size_t>(count);
    if (count == 0) continue;
    const Place& place = places[i];
    ThreadData* thread = mSlots[place.slot].data.get();
    // As InsertText: the new text takes the attributes of the character before it within its thread.
    const size_t run = RunAt(*thread, place.offset > 0 ? place.offset - 1 : place.offset);
    thread->runs[run].length += count;
    thread->chars.insert(static_cast<size_t>(place.offset), chars + end, static_cast<size_t>(count));
    spans.emplace_back(place.slot, count);
    ShiftStrand(thread, place.offset, count);
    if (record) pieces.push_back(TextsDelta::Piece{thread->id, place.offset, static_cast<uint32>(run), count});
  }
  mSpans.AddEach(spans);
  if (!pieces.empty())
    HostRecordUndoDelta(mBoss, this, std::make_unique<TextsDelta>(std::move(pieces), std::u32string(), mNextThread));
  return kSuccess;
}

// The terminator cannot be deleted, and neither can a range that reaches from one thread into the
// next.
ErrorCode TextModel::DeleteText(TextIndex start, int32 length, std::vector<UID>* unbound) {
  if (start < 0 || length < 0) return kFailure;
  // The thread is found once: a valid range lies in it, before its terminator.
  size_t slot = 0;
  TextIndex threadStart = 0;
  ThreadData* thread = ThreadAt(start, &slot, &threadStart);
  if (thread == nullptr ||
      static_cast<int64>(start) + length > threadStart + static_cast<TextIndex>(thread->chars.size()) - 1) {
    return kFailure;
  }
  if (length == 0) return kSuccess;
  const int32 offset = start - threadStart;
  // A table's anchor does not go with its text.
  const auto from = StrandAt(thread->strand, offset), to = StrandAt(thread->strand, offset + length);
  if (from != to) {
    // This is settled before anything changes, so one table anchor in the range refuses the whole
    // deletion.
    if (IDataBase* db = mOwnBoss.GetDataBase(this)) {
      for (auto it = from; it != to; ++it) {
        if (db->GetClass(it->second) == kTableModelBoss) return kFailure;
      }
    }
  }
  RemoveChars(thread, slot, offset, length, unbound, true);
  return kSuccess;
}

// Expects a range that is checked already: within the thread and short of its terminator. The
// record, when asked for, comes first, while characters, items and runs are as they were.
void TextModel::RemoveChars(ThreadData* thread, size_t slot, int32 offset, int32 length, std::vector<UID>* unbound,
                            bool record) {
  // Within one run that keeps some of its characters, the runs keep their shape and that run shrinks.
  int32 runStart = 0;
  const size_t first = RunAt(*thread, offset, &runStart);
  // In a run of 8 that starts at offset 4, removing 3 at offset 6 ends at 9, within 12, and leaves
  // the run 5 long. Removing all 8 does not count as within, since it would leave an empty run
  // behind.
  const bool within = offset + length <= runStart + thread->runs[first].length && length < thread->runs[first].length;
  Strand& strand = thread->strand;
  const auto from = StrandAt(&strand, offset), to = StrandAt(&strand, offset + length);
  if (record) RecordRemove(*thread, offset, length, within ? static_cast<int32>(first) : -1, from, to);
  for (auto it = from; it != to; ++it) {
    const UID uid = it->second;
    mOwnedThread.Erase(uid.Get());
    TellOwnedItem(uid, kInvalidUID);
    if (unbound != nullptr) unbound->push_back(uid);
  }
  for (auto it = strand.erase(from, to); it != strand.end(); ++it) it->first -= length;
  thread->chars.erase(static_cast<size_t>(offset), static_cast<size_t>(length));
  AddSpan(slot, -length);
  if (within) {
    thread->runs[first].length -= length;
    return;
  }
  // The runs still have their old lengths although the characters are gone, so the old offsets
  // apply. Removing 4 at offset 3 from runs of 5 and 5 splits them into 3, 2, 2 and 3, and the
  // middle two are erased. Normalize then joins the outer ones if their attributes are equal.
  SplitAt(thread, offset);
  SplitAt(thread, offset + length);
  const size_t begin = RunAt(*thread, offset);
  int32 removed = 0;
  size_t end = begin;
  while (end < thread->runs.size() && removed < length) removed += thread->runs[end++].length;
  thread->runs.erase(thread->runs.begin() + static_cast<std::ptrdiff_t>(begin),
                     thread->runs.begin() + static_cast<std::ptrdiff_t>(end));
  Normalize(thread);
}

// Calls change on the attributes of the runs in a range that the caller has checked, cut so that
// the characters outside keep theirs. With the old list from RecordRuns the new runs are built
// from it; without it the thread's own runs are split and changed in place. Either way no empty
// runs and no equal neighbours remain.
template <class Change>
void TextModel::ChangeRuns(TextIndex start, int32 length, Change change) {
  TextIndex threadStart = 0;
  ThreadData* thread = ThreadAt(start, nullptr, &threadStart);
  const int32 from = start - threadStart, to = from + length;
  uint32 fixRun = 0;
  int32 fix = 0;
  if (Runs* old = RecordRuns(thread, &fixRun, &fix)) {
    // The new runs in one pass over the recorded ones, as the splits, the change and Normalize below
    // would leave them.
    Runs& runs = thread->runs;
    // Cutting at the two ends of the range adds at most two runs.
    runs.reserve(old->size() + 2);
    auto add = [&runs](int32 count, AttributeBossList&& attributes) {
      if (!runs.empty() && runs.back().attributes == attributes) {
        runs.back().length += count;
      } else {
        runs.emplace_back(count, std::move(attributes));
      }
    };
    int32 position = 0;
    for (const Run& run : *old) {
      const int32 end = position + run.length;
      // The parts of this run before, in and after the range; a part that is zero or negative does
      // not exist. For a range 3 to 7, a run from 0 to 10 gives 3, 4 and 3, while a run from 8 to
      // 12 gives -5, -1 and 4, so all of it lies after.
      const int32 before = std::min(end, from) - position, within = std::min(end, to) - std::max(position, from),
                  after = end - std::max(position, to);
      if (before > 0) add(before, AttributeBossList::Sharing(run.attributes));
      if (within > 0) {
        // The recorded run must keep its attributes for undo, so change works on a separate list.
        // Sharing the attribute objects is enough, as an edit replaces them and does not alter
        // them.
        AttributeBossList changed = AttributeBossList::Sharing(run.attributes);
        change(&changed);
        add(within, std::move(changed));
      }
      if (after > 0) add(after, AttributeBossList::Sharing(run.attributes));
      position = end;
    }
    // Comes last because the loop needs the present lengths. After an insertion of 2 into a run of
    // 5 the list says 7 and fix is -2, so the record ends up with the 5 from before both edits.
    if (fix != 0) (*old)[fixRun].length += fix;
    return;
  }
  if (thread->runs.capacity() < thread->runs.size() + 2) thread->runs.reserve(thread->runs.size() + 2);
  SplitAt(thread, from);
  SplitAt(thread, to);
  int32 position = 0;
  for (Run& run : thread->runs) {
    if (position >= from && position < to) {
      change(&run.attributes);
      // The style UIDs kept with the run were read from its old attributes and have to be read
      // again.
      run.styles.known = false;
    }
    position += run.length;
  }
  Normalize(thread);
}

ErrorCode TextModel::ApplyAttributes(TextIndex start, int32 length, const AttributeBossList& attributes) {
  if (!IsValidRange(start, length)) return kFailure;
  if (length == 0 || attributes.CountBosses() == 0) return kSuccess;
  ChangeRuns(start, length, [&](AttributeBossList* run) { run->ApplyAttributes(&attributes, &mCopies); });
  return kSuccess;
}

// With classes given, each run's list clears its overrides by them. With null, everything goes
// except the applied character and paragraph styles, which are gathered into a fresh list that
// replaces the run's own.
ErrorCode TextModel::ClearOverrides(TextIndex start, int32 length, const AttributeBossList* classes) {
  if (!IsValidRange(start, length)) return kFailure;
  if (length == 0) return kSuccess;
  ChangeRuns(start, length, [&](AttributeBossList* run) {
    if (classes != nullptr) {
      run->ClearOverrides(classes);
      return;
    }
    AttributeBossList styles;
    for (ClassID style : {kCharStyleAttrBoss, kParaStyleAttrBoss}) {
      InterfacePtr<IPMUnknown> held(run->QueryByClassID(style, IID_IPMPERSIST));
      if (held) styles.ApplyAttribute(held, style);
    }
    *run = styles;
  });
  return kSuccess;
}

// The pointer leads into the thread's run list, so it must not be kept across an edit of the
// story.
const AttributeBossList* TextModel::GetAttributesAt(TextIndex index) const {
  TextIndex start = 0;
  const ThreadData* thread = ThreadAt(index, nullptr, &start);
  if (thread == nullptr) return nullptr;
  return &thread->runs[RunAt(*thread, index - start)].attributes;
}

const AttributeBossList* TextModel::GetAttributesAt(TextIndex index, UID* charStyle, UID* paraStyle) const {
  TextIndex start = 0;
  const ThreadData* thread = ThreadAt(index, nullptr, &start);
  if (thread == nullptr) return nullptr;
  const Run& run = thread->runs[RunAt(*thread, index - start)];
  RunStyles(run, charStyle, paraStyle);
  return &run.attributes;
}

// Looks up both style attributes once and keeps their UIDs in the run; a run without such an
// attribute gets the invalid UID. Whoever changes a run's attributes in place must reset known, as
// ChangeRuns does.
void TextModel::ReadRunStyles(const Run& run) {
  auto styleIn = [&](ClassID styleAttr) {
    InterfacePtr<ITextAttrUID> style(
        static_cast<ITextAttrUID*>(run.attributes.QueryByClassID(styleAttr, IID_ITEXTATTRUID)));
    return style ? style->Get() : kInvalidUID;
  };
  run.styles.charStyle = styleIn(kCharStyleAttrBoss);
  run.styles.paraStyle = styleIn(kParaStyleAttrBoss);
  run.styles.known = true;
}

// Describes the thread's text up to its first carriage return or its terminator, without copying
// it. The first character that key accepts picks the run that gives the styles, and offset 0
// serves when key accepts none. The slot is a hint, checked and written back by GetThreadChars.
bool TextModel::ReadThreadText(int32 id, size_t* slot, bool (*key)(char32_t), const ClassID* classes, int32 count,
                               ThreadTextView* out) const {
  TextIndex start = -1;
  if (GetThreadChars(id, slot, &start) == nullptr) return false;
  const ThreadData& thread = *mSlots[*slot].data;
  const char32_t* chars = thread.chars.data();
  const size_t length = thread.chars.empty() ? 0 : thread.chars.size() - 1;
  size_t end = 0;
  // Until a character is accepted this holds length, an offset the loop does not reach, so the
  // first accepted one stays.
  size_t keyOffset = length;
  for (; end < length && chars[end] != U'\r'; ++end) {
    if (keyOffset == length && key(chars[end])) keyOffset = end;
  }
  if (keyOffset == length) keyOffset = 0;
  // These are the thread's own characters, so the view goes stale with the next edit of the
  // thread.
  out->chars = chars;
  out->length = end;
  out->start = start;
  out->span = static_cast<int32>(thread.chars.size());
  out->model = const_cast<TextModel*>(this);
  out->keyOffset = keyOffset;
  // The styles as GetAttributesAt names them at that character, which lies in this thread.
  out->styled = kFalse;
  if (thread.runs.empty()) return true;
  const Run& run =
      thread.runs.size() == 1 ? thread.runs.front() : thread.runs[RunAt(thread, static_cast<int32>(keyOffset))];
  RunStyles(run, &out->charStyle, &out->paraStyle);
  // styled says that the run has none of the given attribute classes on top of its styles.
  out->styled = run.attributes.ContainsAnyOf(classes, count) ? kFalse : kTrue;
  return true;
}

std::vector<std::pair<int32, AttributeBossList*>> TextModel::MergedRuns() const {
  // Runs are kept per thread; equal neighbours across a thread's end make one run.
  std::vector<std::pair<int32, AttributeBossList*>> merged;
  // Each entry points to the attributes of the first run it joined and sums the lengths. Runs A 4
  // and B 3 in one thread and B 2 and C 5 in the next come out as 4, 5 and 5. The pointers are
  // good until the runs change.
  for (const Slot& slot : mSlots) {
    if (slot.data == nullptr) continue;
    for (Run& run : slot.data->runs) {
      if (!merged.empty() && *merged.back().second == run.attributes) {
        merged.back().first += run.length;
      } else {
        merged.emplace_back(run.length, &run.attributes);
      }
    }
  }
  return merged;
}

std::vector<int32> TextModel::GetRunLengths() const {
  std::vector<int32> lengths;
  for (const auto& run : MergedRuns()) lengths.push_back(run.first);
  return lengths;
}

UID TextModel::GetOwnedUID(TextIndex index) const {
  TextIndex start = 0;
  const ThreadData* thread = ThreadAt(index, nullptr, &start);
  if (thread == nullptr) return kInvalidUID;
  const auto found = StrandAt(thread->strand, index - start);
  return found == thread->strand.end() || found->first != index - start ? kInvalidUID : found->second;
}

// mOwnedThread gives only the slot; the offset is searched for in that thread's strand, which is
// sorted by offset and not by UID. In return, an edit that shifts items has nothing to change in
// mOwnedThread.
TextIndex TextModel::GetIndexOf(UID uid) const {
  if (uid == kInvalidUID) return -1;
  const size_t slot = mOwnedThread.Find(uid.Get());
  if (slot == SlotIndex::kNone) return -1;
  const ThreadData* thread = mSlots[slot].data.get();
  if (thread == nullptr) return -1;
  for (const auto& entry : thread->strand) {
    if (entry.second == uid) return SlotStart(slot) + entry.first;
  }
  return -1;
}

// Puts an item at a character in place of the one there, or takes that one away when uid is
// invalid. An item has one place: binding it where it is already succeeds without a change, and
// binding it while it is elsewhere or in another story fails. Refusals come before the undo
// record.
ErrorCode TextModel::Bind(TextIndex index, UID uid) {
  // The thread is found once: the check of the range, the record and the change take it.
  size_t slot = 0;
  TextIndex start = 0;
  ThreadData* thread = index >= 0 ? ThreadAt(index, &slot, &start) : nullptr;
  // Not the terminator: it takes no item.
  if (thread == nullptr || index - start >= static_cast<TextIndex>(thread->chars.size()) - 1) return kFailure;
  const int32 offset = index - start;
  InterfacePtr<IOwnedItem> item;
  if (uid != kInvalidUID) {
    item.reset(static_cast<IOwnedItem*>(HostInstantiate(mOwnBoss.GetDataBase(this), uid, IID_IOWNEDITEM)));
    if (!item) return kFailure;
    const TextIndex bound = GetIndexOf(uid);
    if (bound == index) return kSuccess;
    if (bound >= 0 || item->GetTextModelUID() != kInvalidUID) return kFailure;
  }
  auto at = StrandAt(&thread->strand, offset);
  const bool held = at != thread->strand.end() && at->first == offset;
  if (uid == kInvalidUID && !held) return kSuccess;
  RecordBind(*thread, offset, at);
  UID old;
  if (held) {
    old = at->second;
    // The erase answers the place where the new item belongs, so the strand stays sorted.
    at = thread->strand.erase(at);
    mOwnedThread.Erase(old.Get());
  }
  if (uid != kInvalidUID) {
    // Reserving makes the old position invalid, so it is taken again; a strand without capacity is
    // empty, and its beginning is the right place.
    if (thread->strand.capacity() == 0) {
      thread->strand.reserve(2);  // a thread with an item often has two
      at = thread->strand.begin();
    }
    thread->strand.insert(at, {offset, uid});
    mOwnedThread.Set(uid.Get(), slot);
  }
  // The items are told only now, when the strand and mOwnedThread agree again, so that one which
  // asks the model back sees the finished change.
  if (old != kInvalidUID) TellOwnedItem(old, kInvalidUID);
  if (item) {
    const UID story = ::GetUID(this);
    // The host's items keep their story's model, found here already.
    const COwnedItem::Binding binding{item.get(), uid, this};
    // Points at a local object, so it is set for this one call and cleared right after it.
    COwnedItem::sBinding = &binding;
    item->SetTextModelUID(story);
    COwnedItem::sBinding = nullptr;
  }
  return kSuccess;
}

std::vector<std::pair<TextIndex, UID>> TextModel::GetOwnedItems(TextIndex start, int32 length) const {
  std::vector<std::pair<TextIndex, UID>> items;
  ForEachOwnedItem(start, static_cast<int64>(start) + length,
                   [&](TextIndex index, UID uid) { items.emplace_back(index, uid); });
  return items;
}

// Within one thread the first item at or after the beginning decides: it lies before the end, or
// the range has none. A negative start is clipped to 0, while the end still counts from the start
// as given.
bool TextModel::HasOwnedItems(TextIndex start, int32 length) const {
  const TextIndex begin = start < 0 ? 0 : start;
  const int64 end = static_cast<int64>(start) + length;
  TextIndex position = 0;
  const ThreadData* thread = begin < end ? ThreadAt(begin, nullptr, &position) : nullptr;
  if (thread == nullptr) return false;
  // Past its thread the walk of GetOwnedItems answers.
  if (end > position + static_cast<int64>(thread->chars.size())) return !GetOwnedItems(start, length).empty();
  const auto found = StrandAt(thread->strand, begin - position);
  return found != thread->strand.end() && position + found->first < end;
}

void TextModel::TellOwnedItem(UID uid, UID story) {
  InterfacePtr<IOwnedItem> item(mOwnBoss.GetDataBase(this), uid, IID_IOWNEDITEM);
  if (item) item->SetTextModelUID(story);
}

// The thread must have a run, or size() - 1 would wrap. The last run answers for whatever offset
// the others do not hold, even one past the end. With runs of 3 and 4, offset 2 gives run 0, and
// offset 3 gives run 1 with a runStart of 3.
size_t TextModel::RunAt(const ThreadData& thread, int32 offset, int32* runStart) {
  int32 position = 0;
  const size_t last = thread.runs.size() - 1;
  for (size_t i = 0; i < last; ++i) {
    if (offset < position + thread.runs[i].length) {
      if (runStart != nullptr) *runStart = position;
      return i;
    }
    position += thread.runs[i].length;
  }
  if (runStart != nullptr) *runStart = position;
  return last;
}

// Makes a run start at the offset. Nothing happens where one starts already or at the end of the
// runs. A run of 10 split at 4 becomes 4 and 6; the halves are equal neighbours, so Normalize has
// to follow once the caller has made its change.
void TextModel::SplitAt(ThreadData* thread, int32 offset) {
  Runs& runs = thread->runs;
  int32 position = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (offset == position) return;
    if (offset < position + runs[i].length) {
      // The halves share the attribute objects: an edit of a run's attributes replaces them.
      Run tail{position + runs[i].length - offset, AttributeBossList::Sharing(runs[i].attributes)};
      runs[i].length = offset - position;
      runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
      return;
    }
    position += runs[i].length;
  }
}

void TextModel::Normalize(ThreadData* thread) {
  // In place: empty runs go, equal neighbours join; the attributes move, never copy.
  Runs& runs = thread->runs;
  // Counts the finished runs at the front; each later run is dropped, joined to the last of them
  // or moved down behind it. A 3, B 0 and A 2 become a single A 5, as the empty run no longer
  // stands between its neighbours.
  size_t kept = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (runs[i].length <= 0) continue;
    if (kept > 0 && runs[kept - 1].attributes == runs[i].attributes) {
      runs[kept - 1].length += runs[i].length;
    } else {
      if (kept != i) runs[kept] = std::move(runs[i]);
      ++kept;
    }
  }
  runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(kept), runs.end());
}

// An item exactly at from moves as well, since its character does. All of them move by the same
// amount, so the strand stays sorted.
void TextModel::ShiftStrand(ThreadData* thread, int32 from, int32 delta) {
  if (delta == 0) return;
  // Only the items after the edit in this thread move.
  for (auto it = StrandAt(&thread->strand, from); it != thread->strand.end(); ++it) it->first += delta;
}

// Both directions pass the same order: text, next thread ID, thread list, runs, owned items. A
// change to one branch needs its match in the other. The empty slots of removed threads are not
// stored, so reading numbers the slots anew.
void TextModel::ReadWrite(IPMStream* stream, ImplementationID) {
  if (stream->IsWriting()) {
    // The stored form is the story's as one: all text, the thread list, runs merged across threads and
    // the strand by story index.
    std::u32string chars;
    chars.reserve(static_cast<size_t>(TotalLength()));
    int32 items = 0;
    for (const Slot& slot : mSlots) {
      if (slot.data == nullptr) continue;
      chars += slot.data->chars;
      items += static_cast<int32>(slot.data->strand.size());
    }
    WideString text{std::move(chars)};
    text.ReadWrite(stream);
    int32 next = mNextThread, threads = static_cast<int32>(mLive.Total());
    stream->XferInt32(next);
    stream->XferInt32(threads);
    for (const Slot& slot : mSlots) {
      if (slot.data == nullptr) continue;
      const ThreadData& thread = *slot.data;
      int32 id = thread.id, span = static_cast<int32>(thread.chars.size());
      UID owner = thread.owner;
      stream->XferInt32(id);
      stream->XferInt32(span);
      // A thread's owner goes as a mere reference, unlike the bound items further down, which go
      // as objects that belong to the story.
      stream->XferReference(owner);
    }
    std::vector<std::pair<int32, AttributeBossList*>> merged = MergedRuns();
    int32 runs = static_cast<int32>(merged.size());
    stream->XferInt32(runs);
    for (auto& run : merged) {
      stream->XferInt32(run.first);
      run.second->ReadWrite(stream);
    }
    stream->XferInt32(items);
    TextIndex start = 0;
    for (const Slot& slot : mSlots) {
      if (slot.data == nullptr) continue;
      for (auto& entry : slot.data->strand) {
        int32 index = start + entry.first;
        UID uid = entry.second;
        stream->XferInt32(index);
        // The story owns what is bound in it: deleting the story deletes its owned items and tables.
        stream->XferObject(uid);
      }
      start += static_cast<TextIndex>(slot.data->chars.size());
    }
    return;
  }
  // Read everything aside and take it only when it is complete and consistent.
  WideString text;
  text.ReadWrite(stream);
  int32 next = -1, threads = -1;
  stream->XferInt32(next);
  stream->XferInt32(threads);
  // Checked before the loop, as the count comes from the stream. The starting values of -1 fail
  // here too if the stream leaves them untouched.
  if (stream->Failed() || threads < 1 || threads > kMaxThreads || next < 1) return stream->SetFailed();
  const int64 length = text.CharCount();
  std::vector<Thread> threadList;
  int64 spans = 0;
  for (int32 i = 0; i < threads && !stream->Failed(); ++i) {
    Thread thread{-1, 0, kInvalidUID};
    stream->XferInt32(thread.id);
    stream->XferInt32(thread.span);
    stream->XferReference(thread.owner);
    // A thread has at least its terminator and an ID below the next one to hand out, and the
    // primary thread stands first and nowhere else.
    if (thread.span < 1 || thread.id < 0 || thread.id >= next || (i == 0) != (thread.id == kPrimaryThread)) {
      stream->SetFailed();
    }
    spans += thread.span;
    threadList.push_back(thread);
  }
  int32 runs = -1;
  stream->XferInt32(runs);
  // The spans must cover the text exactly, and since a run has at least one character there cannot
  // be more runs than characters. The items below are bounded likewise, with one at most per
  // index.
  if (stream->Failed() || spans != length || runs < 1 || runs > length) return stream->SetFailed();
  std::vector<Run> runList;
  int64 covered = 0;
  for (int32 i = 0; i < runs && !stream->Failed(); ++i) {
    Run run{0, AttributeBossList()};
    stream->XferInt32(run.length);
    run.attributes.ReadWrite(stream);
    if (run.length < 1) stream->SetFailed();
    covered += run.length;
    runList.push_back(std::move(run));
  }
  int32 items = -1;
  stream->XferInt32(items);
  if (stream->Failed() || covered != length || items < 0 || items > length) return stream->SetFailed();
  std::map<TextIndex, UID> strand;
  for (int32 i = 0; i < items && !stream->Failed(); ++i) {
    int32 index = -1;
    UID uid;
    stream->XferInt32(index);
    stream->XferObject(uid);
    if (index < 0 || index >= length || uid == kInvalidUID || !strand.emplace(index, uid).second) stream->SetFailed();
  }
  if (stream->Failed()) return;
  std::unordered_map<int32, bool> ids;
  std::unordered_map<uint32, bool> uids;
  // The spans are known to add up to the text's length, so each terminator index computed here
  // lies within the text.
  for (size_t i = 0, start = 0; i < threadList.size(); start += static_cast<size_t>(threadList[i].span), ++i) {
    const size_t terminator = start + static_cast<size_t>(threadList[i].span) - 1;
    if (text.GetChars()[terminator] != kTerminator) return stream->SetFailed();
    // A thread ID names one thread, and an object is bound at one place only.
    if (!ids.emplace(threadList[i].id, true).second) return stream->SetFailed();
  }
  for (const auto& entry : strand) {
    if (!uids.emplace(entry.second.Get(), true).second) return stream->SetFailed();
  }
  // Split the story's runs and strand at the threads' ends.
  std::vector<std::unique_ptr<ThreadData>> threadData;
  size_t run = 0;
  int32 runLeft = runList.front().length;
  auto item = strand.begin();
  TextIndex start = 0;
  for (const Thread& thread : threadList) {
    std::unique_ptr<ThreadData> data(new ThreadData{
        thread.id, thread.owner, Chars(text.GetChars().data() + start, static_cast<size_t>(thread.span)), {}, {}});
    // Story runs of 4 and 5 over threads of 6 and 3 characters give the first thread pieces of 4
    // and 2 and the second the remaining 3. The runs cover the text exactly, as checked above, so
    // they last until the final thread is filled.
    for (int32 left = thread.span; left > 0;) {
      const int32 piece = std::min(left, runLeft);
      data->runs.push_back(Run{piece, runList[run].attributes});
      left -= piece;
      runLeft -= piece;
      if (runLeft == 0 && ++run < runList.size()) runLeft = runList[run].length;
    }
    for (; item != strand.end() && item->first < start + thread.span; ++item) {
      data->strand.emplace_back(item->first - start, item->second);
    }
    Normalize(data.get());  // the edits keep a thread's neighbouring runs different
    start += thread.span;
    threadData.push_back(std::move(data));
  }
  // Nothing fails from here on; up to this point the model has kept its old threads and next ID.
  mNextThread = next;
  Rebuild(std::move(threadData));
}

// An invalid style UID is accepted and applied as it is; any other must name a style object in the
// story's database.
ErrorCode TextModel::ApplyStyle(TextIndex start, int32 length, UID style, bool16 paragraphStyle) {
  if (!IsValidRange(start, length)) return kFailure;
  IDataBase* db = mOwnBoss.GetDataBase(this);
  if (style != kInvalidUID && (db == nullptr || db->GetClass(style) != kStyleBoss)) return kFailure;
  TextIndex from = start, to = start + length;
  if (paragraphStyle) {
    // Grow to whole paragraphs of the thread; a paragraph ends with its carriage return.
    TextIndex threadStart = 0;
    const ThreadData* thread = ThreadAt(start, nullptr, &threadStart);
    const Chars& chars = thread->chars;
    const TextIndex threadEnd = threadStart + static_cast<TextIndex>(chars.size()) - 1;
    // With the text "ab", a return, "cd" and the terminator, start 4 and length 0 grow to the
    // range 3 to 5, which is "cd". The test for to == from lets an empty range at the start of a
    // paragraph grow as well. The terminator itself stays outside, as ApplyAttributes demands.
    auto at = [&](TextIndex index) { return chars[static_cast<size_t>(index - threadStart)]; };
    while (from > threadStart && at(from - 1) != kTerminator) --from;
    while (to < threadEnd && (to == from || at(to - 1) != kTerminator)) ++to;
  }
  if (to == from) return kSuccess;
  IPMUnknown* attribute = CreateObject(paragraphStyle ? kParaStyleAttrBoss : kCharStyleAttrBoss, IID_ITEXTATTRUID);
  if (attribute == nullptr) return kFailure;
  static_cast<ITextAttrUID*>(attribute)->Set(style);
  AttributeBossList list;
  list.ApplyAttribute(attribute);
  attribute->Release();
  return ApplyAttributes(from, to - from, list);
}

// Answers the story's boss when the registry gives its class this model and this item strand, and
// null otherwise. The verdict is kept until the registry's generation changes, because the classes
// may then have other implementations.
const IPMPersist* TextModel::GetHostStory() const {
  const IPMPersist* boss = mOwnBoss.Get(this);
  if (boss == nullptr) return nullptr;
  const ClassRegistry& classes = ClassRegistry::Instance();
  if (mHostStoryGeneration != classes.GetGeneration()) {
    const ClassID storyClass = ::GetClass(this);
    mHostStory = classes.FindImplementation(storyClass, IID_ITEXTMODEL) == kTextModelImpl &&
                 classes.FindImplementation(storyClass, IID_IITEMSTRAND) == kItemStrandImpl;
    mHostStoryGeneration = classes.GetGeneration();
  }
  return mHostStory ? boss : nullptr;
}

// Takes over a model that the caller has at hand, without a lookup. A story with another
// implementation, without a database or without a UID is not kept. The reference added here passes
// to mStoryBoss, which holds the story, while mModel is a plain pointer into it.
void StoryModelCache::Keep(TextModel* model, UID story) const {
  const IPMPersist* boss = model->GetHostStory();
  if (boss == nullptr || boss->GetDataBase() == nullptr || story == kInvalidUID) return;
  boss->AddRef();
  mStoryBoss.reset(const_cast<IPMPersist*>(boss));
  mModel = model;
  mStory = story;
  mGeneration = ClassRegistry::Instance().GetGeneration();
}

// An empty cache has nothing to give, so this one keeps what it has.
void StoryModelCache::Keep(const StoryModelCache& other) const {
  if (other.mModel == nullptr) return;
  mStoryBoss = other.mStoryBoss;
  mModel = other.mModel;
  mStory = other.mStory;
  mGeneration = other.mGeneration;
}

// Looks the story up in the owner's database and keeps it. The old entry goes before the lookups,
// so that a failed one leaves the cache empty. The class is checked before the object is made: a
// story with another model or strand implementation answers null and is not cast to TextModel.
TextModel* StoryModelCache::Find(const IPMUnknown* owner, UID story) const {
  const IPMPersist* self = mOwner.Get(owner);
  if (self == nullptr) return nullptr;
  // Read before the lookups, so that the entry is stamped with the registry's state from before
  // them.
  const uint64 generation = ClassRegistry::Instance().GetGeneration();
  mModel = nullptr;
  mStoryBoss.reset();
  IDataBase* db = self->GetDataBase();
  if (db == nullptr || story == kInvalidUID) return nullptr;
  const ClassID storyClass = db->GetClass(story);
  const ClassRegistry& classes = ClassRegistry::Instance();
  if (classes.FindImplementation(storyClass, IID_ITEXTMODEL) != kTextModelImpl ||
      classes.FindImplementation(storyClass, IID_IITEMSTRAND) != kItemStrandImpl) {
    return nullptr;
  }
  mStoryBoss.reset(static_cast<IPMPersist*>(HostInstantiate(db, story, IID_IPMPERSIST)));
  if (!mStoryBoss) return nullptr;
  IPMUnknown* model = mStoryBoss->QueryInterface(IID_ITEXTMODEL);
  if (model == nullptr) {
    mStoryBoss.reset();
    return nullptr;
  }
  // mStoryBoss holds the story and with it the model, so the reference from the query can go back.
  model->Release();
  // The query answers the pointer of the ITextModel interface, so the cast goes through that type
  // to reach the class.
  mModel = static_cast<TextModel*>(static_cast<ITextModel*>(model));
  mStory = story;
  mGeneration = generation;
  return mModel;
}
