#pragma once

#include "host/db/UIDRef.h"
#include "host/object/IPMUnknown.h"
#include "host/tables/GridArea.h"
#include "host/tables/RowRange.h"
#include "host/text/ITextStoryThread.h"

class ICellContent;

// A cell's text as ITableModel::ReadCellText finds it.
using CellTextView = ThreadTextView;

// A table anchored at one character of a story's primary text. Rows are header rows, then body rows,
// then footer rows. A merged cell has an anchor (its top-left cell) and a span; every address inside the
// span names the merged cell.
class ITableModel : public IPMUnknown {
 public:
  virtual UIDRef GetTextModelRef() const = 0;
  virtual RowRange GetTotalRows() const = 0;
  virtual ColRange GetTotalCols() const = 0;
  virtual GridArea GetTotalArea() const = 0;
  virtual RowRange GetHeaderRows() const = 0;
  virtual RowRange GetBodyRows() const = 0;
  virtual RowRange GetFooterRows() const = 0;
  // True for an address inside the table.
  virtual bool16 IsValidGridAddress(const GridAddress& cell) const = 0;
  // The anchor of the cell that covers the address; kBadGridAddress outside the table.
  virtual GridAddress GetCellAnchor(const GridAddress& cell) const = 0;
  // The span of the cell that covers the address; (0, 0) outside the table.
  virtual GridSpan GetCellSpan(const GridAddress& cell) const = 0;
  // The content object of the cell that covers the address; kInvalidUID outside the table.
  virtual UID GetCellContentUID(const GridAddress& cell) const = 0;
  // The content of the cell that covers the address, counted, or nil outside the table.
  virtual ICellContent* QueryCellContent(const GridAddress& cell) const = 0;
  // The text of the cell that covers the address read in one step from the table's story, for a cell
  // whose content object has the interface view and the host's story thread: true with *out filled, the
  // styles told at the first character that key accepts, for count classes. False, with nothing said
  // why, when the address is outside the table or the cell is to be read through its objects.
  virtual bool16 ReadCellText(const GridAddress& cell, PMIID view, bool (*key)(char32_t), const ClassID* classes,
                              int32 count, CellTextView* out) const {
    (void)cell;
    (void)view;
    (void)key;
    (void)classes;
    (void)count;
    (void)out;
    return kFalse;
  }
};
