#pragma once

#include "host/db/UIDRef.h"
#include "host/layout/PMRect.h"
#include "host/object/IPMUnknown.h"

// On the utilities boss: building a document's layout and reading its order.
class ILayoutUtils : public IPMUnknown {
 public:
  // Appends a spread of pageCount pages of the size to the document; spreads stack downwards on the
  // pasteboard, pages sit side by side. Answers the spread, or kInvalidUID when db has no spread list.
  virtual UID NewSpread(IDataBase* db, int32 pageCount, PMReal pageWidth = 612.0, PMReal pageHeight = 792.0) = 0;
  // Places a text frame with the bounds (in the spread's coordinates) on the spread and threads its text
  // area at the end of the story's frame list. Answers the text area (the frame list's entry), or
  // kInvalidUID when the spread or the story's frame list is missing.
  virtual UID NewTextFrame(const UIDRef& spread, const PMRect& bounds, UID story) = 0;
  // A frame without text (a graphic frame), for page items that are no text frames.
  virtual UID NewGraphicFrame(const UIDRef& spread, const PMRect& bounds) = 0;
  // The page item on a spread that holds the item: a text frame for its text area, the item itself for a
  // frame; kInvalidUID when the item is not on a spread.
  virtual UID GetPageItem(const UIDRef& item) const = 0;
  // The layout ordinal of a frame or text area: the document-wide index, from 0, of the page under the
  // centre of its frame (the spread's first page when the centre lies on the pasteboard). Frames on one
  // page share an ordinal; earlier pages have smaller ones. -1 for an item that is not on a spread.
  virtual int32 GetLayoutOrdinal(const UIDRef& item) const = 0;
  // The frame's bounds on the pasteboard.
  virtual PMRect GetPasteboardBounds(const UIDRef& item) const = 0;
  // Composes every story of the database (IWaxStrand::Recompose); answers how many paragraphs were laid
  // out anew. Composition runs only when asked: a document is composed when its caller says so.
  virtual int32 RecomposeDocument(IDataBase* db) = 0;
};
