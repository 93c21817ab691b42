#pragma once

#include "host/object/IPMUnknown.h"
#include "host/strings/WideString.h"

class ITextStoryThread;
class IItemStrand;

// A story: UTF-32 characters in story threads. The primary thread comes first; each table cell anchored
// in the story has a thread of its own after it. Every thread ends with one terminating carriage return
// that text commands cannot delete, so that each text index belongs to exactly one thread.
class ITextModel : public IPMUnknown {
 public:
  // Characters of all threads, terminators included.
  virtual int32 TotalLength() const = 0;
  // The primary thread's length, its terminator included.
  virtual int32 GetPrimaryStoryThreadSpan() const = 0;
  // The character 0 for an index outside the story.
  virtual UTF32TextChar GetChar(TextIndex index) const = 0;
  // The characters of a range, clipped to the story.
  virtual WideString GetText(TextIndex start, int32 length) const = 0;
  // The counted thread that holds the index (the story's own for the primary text, a cell content's for a
  // table cell), or nil outside the story.
  virtual ITextStoryThread* QueryStoryThread(TextIndex index) const = 0;
  // The UID of the boss whose thread QueryStoryThread answers for the index (the story's own for the
  // primary text), without making it; kInvalidUID outside the story.
  virtual UID GetStoryThreadUID(TextIndex index) const = 0;
  // A strand of the story by its class (kOwnedItemStrandBoss), counted; nil for another class.
  virtual IPMUnknown* QueryStrand(ClassID strandClass, PMIID interfaceID) const = 0;
};
