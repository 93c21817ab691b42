#pragma once

#include "host/db/UIDRef.h"
#include "host/object/IPMUnknown.h"
#include "host/tables/GridArea.h"
#include "host/tables/RowRange.h"

class ICellContent;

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
};
