#pragma once

#include "host/db/UIDRef.h"
#include "host/object/InterfacePtr.h"
#include "host/services/IK2ServiceRegistry.h"

class ICommand;
class PasteData;
class PasteDataXRefContext;

namespace Text {
// A range of a story's text: [start, end).
struct StoryRange {
  TextIndex start = 0;
  TextIndex end = 0;
  StoryRange() = default;
  StoryRange(TextIndex s, TextIndex e) : start(s), end(e) {}
  int32 Length() const { return end - start; }
};
}  // namespace Text

// What an owned item says when the text it is bound to is deleted, replaced, cut, copied or pasted.
// A non-zero answer of OnDelete or OnReplace refuses the whole change; the commands it appends to the list
// run after the change.
class ITextModelMemento : public IPMUnknown {
 public:
  virtual UID GetAssociatedUID() const = 0;
  virtual ErrorCode OnDelete(const UIDRef& story, TextIndex start, int32 length,
                             const K2Vector<Text::StoryRange>& ranges, K2Vector<InterfacePtr<ICommand>>& cmds) = 0;
  virtual ErrorCode OnCut(const UIDRef& story, TextIndex start, int32 length,
                          const K2Vector<Text::StoryRange>& ranges) = 0;
  virtual ErrorCode OnCopyRange(PasteData* pasteData) = 0;
  virtual ErrorCode OnReplace(const UIDRef& story, TextIndex start, int32 length, int32 newLength,
                              const K2Vector<Text::StoryRange>& ranges, K2Vector<InterfacePtr<ICommand>>& cmds) = 0;
  virtual ErrorCode TransferTo(PasteDataXRefContext* context) = 0;
  virtual ErrorCode OnPaste() = 0;
  virtual bool16 MustHandleReplaceIndividually() const = 0;
};
