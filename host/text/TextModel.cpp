#include "host/text/TextModel.h"

#include <algorithm>

#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/db/IPMStream.h"
#include "host/object/HostBoss.h"
#include "host/object/HostClassIDs.h"
#include "host/object/InterfacePtr.h"
#include "host/tables/TableIDs.h"
#include "host/text/IOwnedItem.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/TextAttrValues.h"
#include "host/text/TextIDs.h"

namespace {
// Bounds that keep damaged data from asking for absurd allocations.
constexpr int32 kMaxThreads = 1 << 20;
}  // namespace

TextModel::TextModel(IPMUnknown* boss) : CPMUnknown<ITextModel>(boss) {
  mChars.push_back(static_cast<char32_t>(kTextChar_CR.GetValue()));
  mThreads.push_back(Thread{kPrimaryThread, 1, kInvalidUID});
  mRuns.push_back(Run{1, AttributeBossList()});
}

UTF32TextChar TextModel::GetChar(TextIndex index) const {
  if (index < 0 || index >= TotalLength()) return UTF32TextChar(0);
  return UTF32TextChar(static_cast<uint32>(mChars[static_cast<size_t>(index)]));
}

WideString TextModel::GetText(TextIndex start, int32 length) const {
  const TextIndex begin = std::max<TextIndex>(0, start);
  const TextIndex end = std::min<TextIndex>(TotalLength(), length < 0 ? begin : start + length);
  if (end <= begin) return WideString();
  return WideString(mChars.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin)));
}

ITextStoryThread* TextModel::QueryStoryThread(TextIndex index) const {
  const int32 at = FindThread(index);
  if (at < 0) return nullptr;
  const UID owner = mThreads[static_cast<size_t>(at)].owner;
  if (owner == kInvalidUID) return static_cast<ITextStoryThread*>(QueryInterface(IID_ITEXTSTORYTHREAD));
  return static_cast<ITextStoryThread*>(HostInstantiate(::GetDataBase(this), owner, IID_ITEXTSTORYTHREAD));
}

IPMUnknown* TextModel::QueryStrand(ClassID strandClass, PMIID interfaceID) const {
  if (strandClass != kOwnedItemStrandBoss) return nullptr;
  return QueryInterface(interfaceID);
}

int32 TextModel::FindThread(TextIndex index) const {
  if (index < 0) return -1;
  TextIndex start = 0;
  for (size_t i = 0; i < mThreads.size(); ++i) {
    if (index < start + mThreads[i].span) return static_cast<int32>(i);
    start += mThreads[i].span;
  }
  return -1;
}

int32 TextModel::FindThreadByID(int32 id) const {
  for (size_t i = 0; i < mThreads.size(); ++i) {
    if (mThreads[i].id == id) return static_cast<int32>(i);
  }
  return -1;
}

TextIndex TextModel::GetThreadStart(int32 id) const {
  TextIndex start = 0;
  for (const Thread& thread : mThreads) {
    if (thread.id == id) return start;
    start += thread.span;
  }
  return -1;
}

int32 TextModel::GetThreadSpan(int32 id) const {
  const int32 at = FindThreadByID(id);
  return at < 0 ? 0 : mThreads[static_cast<size_t>(at)].span;
}

int32 TextModel::GetThreadID(TextIndex index) const {
  const int32 at = FindThread(index);
  return at < 0 ? -1 : mThreads[static_cast<size_t>(at)].id;
}

UID TextModel::GetThreadOwner(int32 id) const {
  const int32 at = FindThreadByID(id);
  return at < 0 ? kInvalidUID : mThreads[static_cast<size_t>(at)].owner;
}

int32 TextModel::NewThread(UID owner) {
  PreDirty();
  const int32 id = mNextThread++;
  mThreads.push_back(Thread{id, 1, owner});
  mChars.push_back(static_cast<char32_t>(kTextChar_CR.GetValue()));
  mRuns.push_back(Run{1, AttributeBossList()});
  Normalize();
  return id;
}

ErrorCode TextModel::RemoveThread(int32 id, std::vector<UID>* unbound) {
  const int32 at = FindThreadByID(id);
  if (at <= 0) return kFailure;  // the primary thread stays
  PreDirty();
  const TextIndex start = GetThreadStart(id);
  const int32 span = mThreads[static_cast<size_t>(at)].span;
  RemoveChars(start, span, unbound);
  mThreads.erase(mThreads.begin() + at);
  return kSuccess;
}

TextModel::Content TextModel::GetThreadContent(int32 id) const {
  Content content;
  const TextIndex start = GetThreadStart(id);
  if (start < 0) return content;
  const int32 length = GetThreadSpan(id) - 1;
  content.text = GetText(start, length);
  TextIndex position = 0;
  for (const Run& run : mRuns) {
    const TextIndex runEnd = position + run.length;
    const TextIndex from = std::max(position, start), to = std::min(runEnd, start + length);
    if (to > from) content.runs.push_back(Run{to - from, run.attributes});
    position = runEnd;
  }
  return content;
}

ErrorCode TextModel::SetThreadContent(int32 id, const Content& content, std::vector<UID>* unbound) {
  const int32 at = FindThreadByID(id);
  if (at < 0) return kFailure;
  int32 covered = 0;
  for (const Run& run : content.runs) covered += run.length;
  if (covered != content.text.CharCount()) return kFailure;
  PreDirty();
  const TextIndex start = GetThreadStart(id);
  const int32 old = mThreads[static_cast<size_t>(at)].span - 1;
  if (old > 0) RemoveChars(start, old, unbound);
  mThreads[static_cast<size_t>(at)].span -= old;
  const int32 count = content.text.CharCount();
  if (count == 0) return kSuccess;
  mChars.insert(static_cast<size_t>(start), content.text.GetChars());
  mThreads[static_cast<size_t>(at)].span += count;
  ShiftStrand(start, count);
  SplitAt(start);
  const size_t runAt = RunAt(start);
  mRuns.insert(mRuns.begin() + static_cast<std::ptrdiff_t>(runAt), content.runs.begin(), content.runs.end());
  Normalize();
  return kSuccess;
}

bool16 TextModel::IsValidRange(TextIndex start, int32 length) const {
  if (start < 0 || length < 0) return kFalse;
  const int32 at = FindThread(start);
  if (at < 0) return kFalse;
  const TextIndex terminator =
      GetThreadStart(mThreads[static_cast<size_t>(at)].id) + mThreads[static_cast<size_t>(at)].span - 1;
  return static_cast<int64>(start) + length <= terminator ? kTrue : kFalse;
}

bool16 TextModel::IsValidInsertion(TextIndex position) const { return FindThread(position) >= 0 ? kTrue : kFalse; }

ErrorCode TextModel::InsertText(TextIndex position, const WideString& text) {
  const int32 at = FindThread(position);
  if (at < 0) return kFailure;
  const int32 count = text.CharCount();
  if (count == 0) return kSuccess;
  // Stored text is UTF-16: a lone surrogate or a value beyond Unicode could not be read back.
  for (char32_t c : text.GetChars()) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return kFailure;
  }
  PreDirty();
  const TextIndex threadStart = GetThreadStart(mThreads[static_cast<size_t>(at)].id);
  // New text takes the attributes of the character before it within its thread.
  const TextIndex from = position > threadStart ? position - 1 : position;
  mRuns[RunAt(from)].length += count;
  mChars.insert(static_cast<size_t>(position), text.GetChars());
  mThreads[static_cast<size_t>(at)].span += count;
  ShiftStrand(position, count);
  return kSuccess;
}

ErrorCode TextModel::DeleteText(TextIndex start, int32 length, std::vector<UID>* unbound) {
  if (!IsValidRange(start, length)) return kFailure;
  if (length == 0) return kSuccess;
  IDataBase* db = ::GetDataBase(this);
  for (const auto& item : GetOwnedItems(start, length)) {
    if (db != nullptr && db->GetClass(item.second) == kTableModelBoss) return kFailure;
  }
  PreDirty();
  mThreads[static_cast<size_t>(FindThread(start))].span -= length;
  RemoveChars(start, length, unbound);
  return kSuccess;
}

void TextModel::RemoveChars(TextIndex start, int32 length, std::vector<UID>* unbound) {
  for (const auto& item : GetOwnedItems(start, length)) {
    mStrand.erase(item.first);
    mStrandIndexValid = false;
    TellOwnedItem(item.second, kInvalidUID);
    if (unbound != nullptr) unbound->push_back(item.second);
  }
  SplitAt(start);
  SplitAt(start + length);
  const size_t first = RunAt(start);
  int32 removed = 0;
  size_t last = first;
  while (last < mRuns.size() && removed < length) removed += mRuns[last++].length;
  mRuns.erase(mRuns.begin() + static_cast<std::ptrdiff_t>(first), mRuns.begin() + static_cast<std::ptrdiff_t>(last));
  mChars.erase(static_cast<size_t>(start), static_cast<size_t>(length));
  ShiftStrand(start + length, -length);
  Normalize();
}

ErrorCode TextModel::ApplyAttributes(TextIndex start, int32 length, const AttributeBossList& attributes) {
  if (!IsValidRange(start, length)) return kFailure;
  if (length == 0 || attributes.CountBosses() == 0) return kSuccess;
  PreDirty();
  SplitAt(start);
  SplitAt(start + length);
  TextIndex position = 0;
  for (Run& run : mRuns) {
    if (position >= start && position < start + length) run.attributes.ApplyAttributes(&attributes);
    position += run.length;
  }
  Normalize();
  return kSuccess;
}

ErrorCode TextModel::ClearOverrides(TextIndex start, int32 length, const AttributeBossList* classes) {
  if (!IsValidRange(start, length)) return kFailure;
  if (length == 0) return kSuccess;
  PreDirty();
  SplitAt(start);
  SplitAt(start + length);
  TextIndex position = 0;
  for (Run& run : mRuns) {
    if (position >= start && position < start + length) {
      if (classes != nullptr) {
        run.attributes.ClearOverrides(classes);
      } else {
        AttributeBossList styles;
        for (ClassID style : {kCharStyleAttrBoss, kParaStyleAttrBoss}) {
          InterfacePtr<IPMUnknown> held(run.attributes.QueryByClassID(style, IID_IPMPERSIST));
          if (held) styles.ApplyAttribute(held, style);
        }
        run.attributes = styles;
      }
    }
    position += run.length;
  }
  Normalize();
  return kSuccess;
}

const AttributeBossList* TextModel::GetAttributesAt(TextIndex index) const {
  if (index < 0 || index >= TotalLength()) return nullptr;
  return &mRuns[RunAt(index)].attributes;
}

std::vector<int32> TextModel::GetRunLengths() const {
  std::vector<int32> lengths;
  for (const Run& run : mRuns) lengths.push_back(run.length);
  return lengths;
}

UID TextModel::GetOwnedUID(TextIndex index) const {
  auto found = mStrand.find(index);
  return found == mStrand.end() ? kInvalidUID : found->second;
}

TextIndex TextModel::GetIndexOf(UID uid) const {
  if (uid == kInvalidUID) return -1;
  if (!mStrandIndexValid) {
    mStrandIndex.clear();
    // In index order, so that a UID bound twice (only in a damaged file) is found at its first index.
    for (const auto& entry : mStrand) mStrandIndex.emplace(entry.second, entry.first);
    mStrandIndexValid = true;
  }
  auto found = mStrandIndex.find(uid);
  return found == mStrandIndex.end() ? -1 : found->second;
}

ErrorCode TextModel::Bind(TextIndex index, UID uid) {
  if (!IsValidRange(index, 1)) return kFailure;
  if (uid != kInvalidUID) {
    InterfacePtr<IOwnedItem> item(::GetDataBase(this), uid, IID_IOWNEDITEM);
    if (!item) return kFailure;
    const TextIndex bound = GetIndexOf(uid);
    if (bound == index) return kSuccess;
    if (bound >= 0 || item->GetTextModelUID() != kInvalidUID) return kFailure;
  } else if (GetOwnedUID(index) == kInvalidUID) {
    return kSuccess;
  }
  PreDirty();
  const UID old = GetOwnedUID(index);
  if (old != kInvalidUID) {
    mStrand.erase(index);
    mStrandIndexValid = false;
    TellOwnedItem(old, kInvalidUID);
  }
  if (uid != kInvalidUID) {
    mStrand[index] = uid;
    mStrandIndexValid = false;
    TellOwnedItem(uid, ::GetUID(this));
  }
  return kSuccess;
}

std::vector<std::pair<TextIndex, UID>> TextModel::GetOwnedItems(TextIndex start, int32 length) const {
  std::vector<std::pair<TextIndex, UID>> items;
  for (auto it = mStrand.lower_bound(start); it != mStrand.end() && it->first < start + length; ++it) {
    items.push_back(*it);
  }
  return items;
}

void TextModel::TellOwnedItem(UID uid, UID story) {
  InterfacePtr<IOwnedItem> item(::GetDataBase(this), uid, IID_IOWNEDITEM);
  if (item) item->SetTextModelUID(story);
}

size_t TextModel::RunAt(TextIndex index) const {
  TextIndex position = 0;
  for (size_t i = 0; i < mRuns.size(); ++i) {
    if (index < position + mRuns[i].length) return i;
    position += mRuns[i].length;
  }
  return mRuns.size() - 1;
}

void TextModel::SplitAt(TextIndex index) {
  TextIndex position = 0;
  for (size_t i = 0; i < mRuns.size(); ++i) {
    if (index == position) return;
    if (index < position + mRuns[i].length) {
      Run tail{position + mRuns[i].length - index, mRuns[i].attributes};
      mRuns[i].length = index - position;
      mRuns.insert(mRuns.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
      return;
    }
    position += mRuns[i].length;
  }
}

void TextModel::Normalize() {
  std::vector<Run> runs;
  for (Run& run : mRuns) {
    if (run.length <= 0) continue;
    if (!runs.empty() && runs.back().attributes == run.attributes) {
      runs.back().length += run.length;
    } else {
      runs.push_back(run);
    }
  }
  mRuns.swap(runs);
}

void TextModel::ShiftStrand(TextIndex from, int32 delta) {
  std::map<TextIndex, UID> shifted;
  for (const auto& entry : mStrand) shifted[entry.first >= from ? entry.first + delta : entry.first] = entry.second;
  mStrand.swap(shifted);
  mStrandIndexValid = false;
}

void TextModel::ReadWrite(IPMStream* stream, ImplementationID) {
  if (stream->IsWriting()) {
    WideString text{std::u32string(mChars)};
    text.ReadWrite(stream);
    int32 next = mNextThread, threads = static_cast<int32>(mThreads.size());
    stream->XferInt32(next);
    stream->XferInt32(threads);
    for (Thread& thread : mThreads) {
      stream->XferInt32(thread.id);
      stream->XferInt32(thread.span);
      stream->XferReference(thread.owner);
    }
    int32 runs = static_cast<int32>(mRuns.size());
    stream->XferInt32(runs);
    for (Run& run : mRuns) {
      stream->XferInt32(run.length);
      run.attributes.ReadWrite(stream);
    }
    int32 items = static_cast<int32>(mStrand.size());
    stream->XferInt32(items);
    for (auto& entry : mStrand) {
      int32 index = entry.first;
      UID uid = entry.second;
      stream->XferInt32(index);
      // The story owns what is bound in it: deleting the story deletes its owned items and tables.
      stream->XferObject(uid);
    }
    return;
  }
  // Read everything aside and take it only when it is complete and consistent.
  WideString text;
  text.ReadWrite(stream);
  int32 next = -1, threads = -1;
  stream->XferInt32(next);
  stream->XferInt32(threads);
  if (stream->Failed() || threads < 1 || threads > kMaxThreads || next < 1) return stream->SetFailed();
  const int64 length = text.CharCount();
  std::vector<Thread> threadList;
  int64 spans = 0;
  for (int32 i = 0; i < threads && !stream->Failed(); ++i) {
    Thread thread{-1, 0, kInvalidUID};
    stream->XferInt32(thread.id);
    stream->XferInt32(thread.span);
    stream->XferReference(thread.owner);
    if (thread.span < 1 || thread.id < 0 || thread.id >= next || (i == 0) != (thread.id == kPrimaryThread)) {
      stream->SetFailed();
    }
    spans += thread.span;
    threadList.push_back(thread);
  }
  int32 runs = -1;
  stream->XferInt32(runs);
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
  for (size_t i = 0, start = 0; i < threadList.size(); start += static_cast<size_t>(threadList[i].span), ++i) {
    const size_t terminator = start + static_cast<size_t>(threadList[i].span) - 1;
    if (text.GetChars()[terminator] != static_cast<char32_t>(kTextChar_CR.GetValue())) return stream->SetFailed();
  }
  mChars = text.GetChars();
  mNextThread = next;
  mThreads.swap(threadList);
  mRuns.swap(runList);
  mStrand.swap(strand);
  mStrandIndexValid = false;
}

ErrorCode TextModel::ApplyStyle(TextIndex start, int32 length, UID style, bool16 paragraphStyle) {
  if (!IsValidRange(start, length)) return kFailure;
  IDataBase* db = ::GetDataBase(this);
  if (style != kInvalidUID && (db == nullptr || db->GetClass(style) != kStyleBoss)) return kFailure;
  TextIndex from = start, to = start + length;
  if (paragraphStyle) {
    // Grow to whole paragraphs of the thread; a paragraph ends with its carriage return.
    const int32 id = GetThreadID(start);
    const TextIndex threadStart = GetThreadStart(id), threadEnd = threadStart + GetThreadSpan(id) - 1;
    while (from > threadStart && mChars[static_cast<size_t>(from - 1)] != kTextChar_CR.GetValue()) --from;
    while (to < threadEnd && (to == from || mChars[static_cast<size_t>(to - 1)] != kTextChar_CR.GetValue())) ++to;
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
