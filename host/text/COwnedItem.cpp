/*
 * Lets an owned item find its place by asking the story whose UID it stores. Lookups first try the
 * model that mModel yields and otherwise go through the database, so both paths must answer alike.
 * SetTextModelUID fills that shortcut while sBinding names this item.
 */
#include "host/text/COwnedItem.h"

#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/db/IPMStream.h"
#include "host/object/InterfacePtr.h"
#include "host/text/IItemStrand.h"
#include "host/text/ITextModel.h"
#include "host/text/TextIDs.h"

const COwnedItem::Binding* COwnedItem::sBinding = nullptr;

UID COwnedItem::GetDiskPage() const { return GetTextIndex() >= 0 ? mStory : kInvalidUID; }

TextIndex COwnedItem::GetTextIndex() const {
  if (TextModel* model = mModel.Get(this, mStory)) {
    if (mSelf == kInvalidUID) mSelf = ::GetUID(this);
    return model->GetIndexOf(mSelf);
  }
  // Without a model at hand the strand is asked instead; no strand gives -1, which GetDiskPage
  // turns into kInvalidUID.
  InterfacePtr<IItemStrand> strand(::GetDataBase(this), mStory, IID_IITEMSTRAND);
  return strand ? strand->GetIndexOf(::GetUID(this)) : -1;
}

ITextModel* COwnedItem::QueryTextModel() const {
  if (TextModel* model = mModel.Get(this, mStory)) {
    model->AddRef();
    return model;
  }
  return static_cast<ITextModel*>(HostInstantiate(::GetDataBase(this), mStory, IID_ITEXTMODEL));
}

void COwnedItem::SetTextModelUID(UID story) {
  if (story == mStory) return;
  PreDirty();
  mStory = story;
  if (sBinding != nullptr && sBinding->item == this) {
    mSelf = sBinding->uid;
    mModel.Keep(sBinding->model, story);
  }
}

void COwnedItem::ReadWrite(IPMStream* stream, ImplementationID) {
  UID story = mStory;
  stream->XferReference(story);
  // The transfer goes through a local, so a failed read leaves the former story in place.
  if (stream->IsReading() && !stream->Failed()) mStory = story;
}
