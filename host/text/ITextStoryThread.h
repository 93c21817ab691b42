#pragma once

#include "host/db/UIDRef.h"
#include "host/object/IPMUnknown.h"
#include "host/text/ITextModel.h"

// A thread's first paragraph seen in place in its story, with the styles at one of its characters.
struct ThreadTextView {
  const char32_t* chars = nullptr;  // the first paragraph, without its return; valid until the story changes
  size_t length = 0;
  TextIndex start = -1;         // where the thread's text starts in the story
  int32 span = 0;               // the thread's text with its terminator
  ITextModel* model = nullptr;  // the story's model, not counted
  size_t keyOffset = 0;         // the first character of the paragraph the reader looked for, else 0
  // Whether the character at keyOffset holds none of the classes asked for of its own, as
  // IComposeScanner::GetStylesFor tells, with its styles.
  bool16 styled = kFalse;
  UID charStyle;
  UID paraStyle;
};

// One thread of a story: the primary text, or one table cell's text. Its text runs from GetTextStart up
// to, not including, GetTextEnd, where the thread's terminator stands.
class ITextStoryThread : public IPMUnknown {
 public:
  virtual ITextModel* QueryTextModel() const = 0;
  virtual UIDRef GetTextModelRef() const = 0;
  // -1 when the thread is not in a story.
  virtual TextIndex GetTextStart() const = 0;
  virtual TextIndex GetTextEnd() const = 0;
  // The thread's characters with the terminator.
  virtual int32 GetTextSpan() const = 0;
  // True when the index lies in the thread, the terminator included.
  virtual bool16 ContainsTextIndex(TextIndex index) const = 0;
  // The text model (counted, or nil), the start and the span in one call, as the calls above give them;
  // when text is given it receives the thread's characters without the terminator.
  virtual ITextModel* QueryTextRange(TextIndex* start, int32* span, WideString* text) const {
    ITextModel* model = QueryTextModel();
    *start = GetTextStart();
    *span = GetTextSpan();
    if (text != nullptr) *text = model != nullptr && *start >= 0 ? model->GetText(*start, *span - 1) : WideString();
    return model;
  }
  // As QueryTextRange, with the characters without the terminator seen in place: *chars and *length
  // stay valid while the story and storage are unchanged. storage holds them for a thread that keeps
  // none to show.
  virtual ITextModel* QueryTextView(TextIndex* start, int32* span, WideString* storage, const char32_t** chars,
                                    size_t* length) const {
    ITextModel* model = QueryTextRange(start, span, storage);
    *chars = storage->GetChars().data();
    *length = storage->GetChars().size();
    return model;
  }
};
