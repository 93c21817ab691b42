#pragma once

#include "host/object/CPMUnknown.h"
#include "host/text/IOwnedItem.h"
#include "host/text/TextModel.h"

class IPMStream;

// The host's owned-item behaviour, for owned items to derive from. It stores the story it is bound in;
// the character it is bound to is the strand's to know, so editing text never touches the item.
class COwnedItem : public CPMUnknown<IOwnedItem> {
 public:
  explicit COwnedItem(IPMUnknown* boss) : CPMUnknown<IOwnedItem>(boss) {}

  UID GetDiskPage() const override;
  TextIndex GetTextIndex() const override;
  UID GetTextModelUID() const override { return mStory; }
  ITextModel* QueryTextModel() const override;
  ICommand* QueryRemoveFromDocumentCmd() override { return nullptr; }
  ITextModelMemento* QueryMemento() override { return nullptr; }
  int32 GetNumSpecialAnchorChars() const override { return 1; }
  void Rebuilt(ITextModel*, IParcelList*, IWaxLine*, IWaxRun*, int32, int32) override {}
  bool16 GetCanReturnIScript() const override { return kFalse; }
  IScript* QueryIScript(const IScriptRequestData*) const override { return nullptr; }
  void SetTextModelUID(UID story) override;

  void ReadWrite(IPMStream* stream, ImplementationID id);

  // Set by the model while it tells an item it binds its story: that item keeps the model at hand.
  struct Binding {
    const IOwnedItem* item;
    UID uid;
    TextModel* model;
  };
  static const Binding* sBinding;

 private:
  UID mStory;
  mutable UID mSelf;  // this object's UID, once asked for; beside mStory, in what would be padding
  StoryModelCache mModel;
};
