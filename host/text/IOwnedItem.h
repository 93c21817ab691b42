#pragma once

#include "host/db/UID.h"
#include "host/object/IPMUnknown.h"

class ICommand;
class ITextModel;
class ITextModelMemento;
class IParcelList;
class IWaxLine;
class IWaxRun;
class IScript;
class IScriptRequestData;

// An object bound to one character of a story through the owned-item strand.
class IOwnedItem : public IPMUnknown {
 public:
  // The story's UID while the item is bound, else kInvalidUID.
  virtual UID GetDiskPage() const = 0;
  // -1 while not bound.
  virtual TextIndex GetTextIndex() const = 0;
  virtual UID GetTextModelUID() const = 0;
  // Counted, or nil while not bound.
  virtual ITextModel* QueryTextModel() const = 0;
  // The command that removes the item from its document when its text goes and it has no memento; the
  // caller owns it. Nil when nothing needs to be done.
  virtual ICommand* QueryRemoveFromDocumentCmd() = 0;
  // A new memento for a change of the item's text, owned by the caller; nil when the item needs none.
  virtual ITextModelMemento* QueryMemento() = 0;
  virtual int32 GetNumSpecialAnchorChars() const = 0;
  // Composition tells the item that the run holding its character was laid out again.
  virtual void Rebuilt(ITextModel* textModel, IParcelList* parcels, IWaxLine* line, IWaxRun* run, int32 first,
                       int32 count) = 0;
  virtual bool16 GetCanReturnIScript() const = 0;
  virtual IScript* QueryIScript(const IScriptRequestData* request) const = 0;
  // The strand tells the item which story it is bound in (kInvalidUID when unbound).
  virtual void SetTextModelUID(UID story) = 0;
};
