#pragma once

#include "host/object/CPMUnknown.h"
#include "host/tables/ICellContent.h"
#include "host/tables/ITableModel.h"
#include "host/text/AttributeBossList.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/TextModel.h"

class IPMStream;

// A cell's place in its table and its own attributes.
class CellContent : public CPMUnknown<ICellContent> {
 public:
  explicit CellContent(IPMUnknown* boss) : CPMUnknown<ICellContent>(boss) {}
  UIDRef GetTableRef() const override;
  GridAddress GetGridAddress() const override { return mAddress; }
  const AttributeBossList* GetCellAttributes() const override { return &mAttributes; }

  void SetTable(UID table);
  void SetGridAddress(const GridAddress& address);
  // Both at once, for a new cell.
  void SetPlace(UID table, const GridAddress& address);
  void SetCellAttributes(const AttributeBossList& attributes);
  void ReadWrite(IPMStream* stream, ImplementationID id);

 private:
  UID mTable;
  GridAddress mAddress;
  AttributeBossList mAttributes;
};

// The cell's thread of its table's story.
class CellStoryThread : public CPMUnknown<ITextStoryThread> {
 public:
  explicit CellStoryThread(IPMUnknown* boss) : CPMUnknown<ITextStoryThread>(boss) {}
  ITextModel* QueryTextModel() const override;
  UIDRef GetTextModelRef() const override;
  TextIndex GetTextStart() const override;
  TextIndex GetTextEnd() const override;
  int32 GetTextSpan() const override;
  bool16 ContainsTextIndex(TextIndex index) const override;
  ITextModel* QueryTextRange(TextIndex* start, int32* span, WideString* text) const override;
  ITextModel* QueryTextView(TextIndex* start, int32* span, WideString* storage, const char32_t** chars,
                            size_t* length) const override;

  // The thread's first paragraph and the styles at its first character key accepts (ITableModel::
  // ReadCellText), from the story's model in one lookup; false when the story's model is not the host's or
  // the thread is unknown.
  bool ReadText(bool (*key)(char32_t), const ClassID* classes, int32 count, CellTextView* out) const {
    TextModel* model = mModel.Get(this, mStory);
    return model != nullptr && model->ReadThreadText(mThread, &mSlot, key, classes, count, out);
  }

  int32 GetThreadID() const { return mThread; }
  void SetThread(UID story, int32 thread);
  // The same, with the thread's slot in the story's model.
  void SetThread(UID story, int32 thread, size_t slot) {
    SetThread(story, thread);
    mSlot = slot;
  }
  // Keeps the story's model another object holds for the same story.
  void KeepModel(const StoryModelCache& model) { mModel.Keep(model); }
  void ReadWrite(IPMStream* stream, ImplementationID id);

 private:
  TextModel* Model(InterfacePtr<ITextModel>* holder) const;

  UID mStory;
  int32 mThread = -1;
  StoryModelCache mModel;
  mutable size_t mSlot = 0;  // the thread's slot in the model, last found
};
