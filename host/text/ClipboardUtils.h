#pragma once

#include "host/db/UIDRef.h"
#include "host/object/HostIDs.h"

class IDataBase;

// Cut, copy and paste of story text through the clipboard: a database of its own that holds one story with
// the copied text, its character attributes and copies of its owned items. Owned items travel through
// their mementos: copying calls OnCopyRange and then TransferTo with a cross-reference context (from the
// source database's root to the destination's), binds the copy that the context records to the copied
// character, and a paste calls OnPaste of each memento once every item has arrived. Items without a memento
// stay behind. Styles stay with their document.
namespace ClipboardUtils {
// Replaces the clipboard with the range; kFailure (and the clipboard unchanged) for a range outside one
// thread of the story, an empty one, or one that holds a table's anchor.
ErrorCode CopyText(const UIDRef& story, TextIndex start, int32 length);
// Copies the range, tells the mementos of its owned items OnCut and deletes it, as one undoable command;
// the deletion's refusal by a memento fails the cut and leaves the text (the clipboard keeps the copy).
ErrorCode CutText(const UIDRef& story, TextIndex start, int32 length);
// Inserts the clipboard's text at the position, replacing replaceLength characters first, as one undoable
// command; kFailure when the clipboard is empty or the position or range lies outside the story.
ErrorCode PasteText(const UIDRef& story, TextIndex position, int32 replaceLength = 0);

// The clipboard's database and story; nil and an empty reference while the clipboard is empty.
IDataBase* GetScrapDataBase();
UIDRef GetScrapStory();
// Empties the clipboard.
void Clear();
}  // namespace ClipboardUtils
