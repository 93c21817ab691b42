/*
 * Keeps a cell's link to its table, its address and its attributes, and reaches the cell's text as
 * one thread of a story. The setters return early when nothing changes and otherwise call PreDirty
 * before the first write, an order that must stay. Text queries go to the story's model, taken
 * from the mModel cache when it is there. Both ReadWrite methods read into local variables and
 * store them only if the stream has not failed.
 */
#include "host/tables/CellContent.h"

#include "host/db/IPMPersist.h"
#include "host/db/IPMStream.h"
#include "host/object/InterfacePtr.h"
#include "host/text/TextIDs.h"
#include "host/text/TextModel.h"

UIDRef CellContent::GetTableRef() const { return UIDRef(::GetDataBase(this), mTable); }

void CellContent::SetTable(UID table) {
  if (table == mTable) return;
  PreDirty();
  mTable = table;
}

void CellContent::SetGridAddress(const GridAddress& address) {
  if (address == mAddress) return;
  PreDirty();
  mAddress = address;
}

// Changes both fields under one PreDirty, where SetTable followed by SetGridAddress could call it
// twice.
void CellContent::SetPlace(UID table, const GridAddress& address) {
  if (table == mTable && address == mAddress) return;
  PreDirty();
  mTable = table;
  mAddress = address;
}

void CellContent::SetCellAttributes(const AttributeBossList& attributes) {
  if (attributes == mAttributes) return;
  PreDirty();
  mAttributes = attributes;
}

void CellContent::ReadWrite(IPMStream* stream, ImplementationID) {
  UID table = mTable;
  GridAddress address = mAddress;
  stream->XferReference(table);
  stream->XferInt32(address.row);
  stream->XferInt32(address.col);
  if (stream->IsWriting()) {
    mAttributes.ReadWrite(stream);
    return;
  }
  AttributeBossList attributes;
  attributes.ReadWrite(stream);
  // A failed read leaves all three fields as they were, so a new table is not paired with an old
  // address.
  if (stream->Failed()) return;
  mTable = table;
  mAddress = address;
  mAttributes = attributes;
}

// The result is not counted for the caller. When the cache has no model, holder owns the
// instantiated one, so it must live as long as the pointer is used.
TextModel* CellStoryThread::Model(InterfacePtr<ITextModel>* holder) const {
  if (TextModel* model = mModel.Get(this, mStory)) return model;
  holder->reset(static_cast<ITextModel*>(HostInstantiate(::GetDataBase(this), mStory, IID_ITEXTMODEL)));
  return static_cast<TextModel*>(holder->get());
}

ITextModel* CellStoryThread::QueryTextModel() const {
  if (TextModel* model = mModel.Get(this, mStory)) {
    // The caller releases what a Query method returns, so the cached model needs a reference of
    // its own here.
    model->AddRef();
    return model;
  }
  return static_cast<ITextModel*>(HostInstantiate(::GetDataBase(this), mStory, IID_ITEXTMODEL));
}

UIDRef CellStoryThread::GetTextModelRef() const { return UIDRef(::GetDataBase(this), mStory); }

TextIndex CellStoryThread::GetTextStart() const {
  InterfacePtr<ITextModel> holder;
  TextModel* model = Model(&holder);
  return model ? model->GetThreadStart(mThread, &mSlot) : -1;
}

int32 CellStoryThread::GetTextSpan() const {
  InterfacePtr<ITextModel> holder;
  TextModel* model = Model(&holder);
  return model ? model->GetThreadSpan(mThread, &mSlot) : 0;
}

TextIndex CellStoryThread::GetTextEnd() const {
  InterfacePtr<ITextModel> holder;
  TextModel* model = Model(&holder);
  const TextIndex start = model ? model->GetThreadStart(mThread, &mSlot) : -1;
  // The end is the index of the last character, not one past it: start 10 with span 4 ends at 13.
  return start < 0 ? -1 : start + model->GetThreadSpan(mThread, &mSlot) - 1;
}

ITextModel* CellStoryThread::QueryTextRange(TextIndex* start, int32* span, WideString* text) const {
  TextModel* model = mModel.Get(this, mStory);
  if (model == nullptr) return ITextStoryThread::QueryTextRange(start, span, text);
  // One lookup of the thread serves the start, the span and the text.
  const TextModel::Chars* chars = model->GetThreadChars(mThread, &mSlot, start);
  if (chars == nullptr) {
    *start = -1;
    *span = 0;
    if (text != nullptr) *text = WideString();
  } else {
    *span = static_cast<int32>(chars->size());
    // The span counts the thread's last character but the text leaves it out: 6 stored characters
    // give a span of 6 and a text of 5.
    if (text != nullptr) *text = WideString(std::u32string(chars->data(), chars->empty() ? 0 : chars->size() - 1));
  }
  model->AddRef();
  return model;
}

ITextModel* CellStoryThread::QueryTextView(TextIndex* start, int32* span, WideString* storage, const char32_t** chars,
                                           size_t* length) const {
  TextModel* model = mModel.Get(this, mStory);
  if (model == nullptr) return ITextStoryThread::QueryTextView(start, span, storage, chars, length);
  // Unlike QueryTextRange this copies no text: *chars points straight at the model's characters,
  // and storage serves only when the thread is not found.
  const TextModel::Chars* all = model->GetThreadChars(mThread, &mSlot, start);
  if (all == nullptr) {
    *start = -1;
    *span = 0;
    *chars = storage->GetChars().data();
    *length = 0;
  } else {
    *span = static_cast<int32>(all->size());
    *chars = all->data();
    *length = all->empty() ? 0 : all->size() - 1;
  }
  model->AddRef();
  return model;
}

bool16 CellStoryThread::ContainsTextIndex(TextIndex index) const {
  const TextIndex start = GetTextStart();
  // The test on start matters for an unknown thread: start and end are then both -1, and index -1
  // would otherwise match.
  return start >= 0 && index >= start && index <= GetTextEnd() ? kTrue : kFalse;
}

void CellStoryThread::SetThread(UID story, int32 thread) {
  if (story == mStory && thread == mThread) return;
  PreDirty();
  mStory = story;
  mThread = thread;
}

void CellStoryThread::ReadWrite(IPMStream* stream, ImplementationID) {
  UID story = mStory;
  int32 thread = mThread;
  stream->XferReference(story);
  stream->XferInt32(thread);
  // Only the story and the thread number are streamed; the cached model and slot are not.
  if (stream->IsReading() && !stream->Failed()) {
    mStory = story;
    mThread = thread;
  }
}
