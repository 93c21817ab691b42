/*
 * Links a story and its text frames in both directions: a frame names its story, and the story's
 * frame list names the frames in the order text flows through them. Both sides hold UIDs and
 * instantiate the object when asked, so neither keeps the other in memory. The links are saved as
 * references. The text range of a frame is the result of composition and is not saved.
 */
#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/db/IPMStream.h"
#include "host/db/UIDList.h"
#include "host/layout/IFrameList.h"
#include "host/layout/IMultiColumnTextFrame.h"
#include "host/layout/LayoutIDs.h"
#include "host/layout/LayoutRegistration.h"
#include "host/object/CPMUnknown.h"
#include "host/text/ITextModel.h"
#include "host/text/TextIDs.h"

namespace {

class MultiColumnTextFrame : public CPMUnknown<IMultiColumnTextFrame> {
 public:
  explicit MultiColumnTextFrame(IPMUnknown* boss) : CPMUnknown<IMultiColumnTextFrame>(boss) {}
  UID GetTextModelUID() const override { return mStory; }
  UIDRef GetTextModelRef() const override { return UIDRef(::GetDataBase(this), mStory); }
  ITextModel* QueryTextModel() const override {
    IDataBase* db = ::GetDataBase(this);
    // A frame without a story gives null here, so callers must test the result.
    if (db == nullptr || mStory == kInvalidUID) return nullptr;
    return static_cast<ITextModel*>(db->Instantiate(mStory, IID_ITEXTMODEL));
  }
  void SetTextModelUID(UID story) override {
    if (story == mStory) return;
    PreDirty();
    mStory = story;
  }
  TextIndex TextStart() const override { return mStart; }
  int32 TextSpan() const override { return mSpan; }
  // Written by the wax strand at the end of each full recomposition. It skips PreDirty because
  // ReadWrite does not store the range; after loading, start and span are 0 until the story is
  // composed.
  void SetTextRange(TextIndex start, int32 span) override {
    mStart = start;
    mSpan = span;
  }
  void ReadWrite(IPMStream* stream, ImplementationID) {
    // The transfer works on a copy, so a failed read cannot leave a half-read UID in mStory.
    UID story = mStory;
    stream->XferReference(story);
    if (stream->IsReading() && !stream->Failed()) mStory = story;
  }

 private:
  UID mStory;
  TextIndex mStart = 0;
  int32 mSpan = 0;
};

class FrameList : public CPMUnknown<IFrameList> {
 public:
  explicit FrameList(IPMUnknown* boss) : CPMUnknown<IFrameList>(boss) {}
  int32 GetFrameCount() const override { return static_cast<int32>(mFrames.size()); }
  UID GetNthFrameUID(int32 index) const override {
    return index < 0 || index >= GetFrameCount() ? kInvalidUID : mFrames[static_cast<size_t>(index)];
  }
  IMultiColumnTextFrame* QueryNthFrame(int32 index) const override {
    IDataBase* db = ::GetDataBase(this);
    const UID frame = GetNthFrameUID(index);
    if (db == nullptr || frame == kInvalidUID) return nullptr;
    return static_cast<IMultiColumnTextFrame*>(db->Instantiate(frame, IID_IMULTICOLUMNTEXTFRAME));
  }
  int32 GetFrameIndex(UID frame) const override {
    for (int32 i = 0; i < GetFrameCount(); ++i) {
      if (mFrames[static_cast<size_t>(i)] == frame) return i;
    }
    return -1;
  }
  void AddFrame(UID frame, int32 position) override {
    if (frame == kInvalidUID || GetFrameIndex(frame) >= 0) return;
    PreDirty();
    // A position outside 0 to the count appends. With frames A and B, position 1 puts the new
    // frame between them, while 2 and -1 both put it last.
    if (position < 0 || position > GetFrameCount()) {
      mFrames.push_back(frame);
    } else {
      mFrames.insert(mFrames.begin() + position, frame);
    }
  }
  bool16 RemoveFrame(UID frame) override {
    // Removing a frame that is not in the list returns kFalse and does not mark the list as
    // changed.
    const int32 index = GetFrameIndex(frame);
    if (index < 0) return kFalse;
    PreDirty();
    mFrames.erase(mFrames.begin() + index);
    return kTrue;
  }
  // The frames belong to the spreads; the story only refers to them.
  void ReadWrite(IPMStream* stream, ImplementationID) {
    UIDList list(::GetDataBase(this));
    for (UID frame : mFrames) list.Append(frame);
    list.ReadWriteXferReference(stream);
    if (stream->IsReading() && !stream->Failed()) mFrames = list.GetUIDs();
  }

 private:
  std::vector<UID> mFrames;
};

}  // namespace

void AddTextFrameFactories(FactoryRegistry& factories) {
  factories.Register(CREATE_PERSIST_PMINTERFACE(MultiColumnTextFrame, kMultiColumnTextFrameImpl));
  factories.Register(CREATE_PERSIST_PMINTERFACE(FrameList, kFrameListImpl));
}
