#pragma once

#include "host/db/UIDRef.h"
#include "host/object/IPMUnknown.h"
#include "host/tables/GridAddress.h"

class AttributeBossList;

// A table cell's content object: it carries the cell's story thread (its ITextStoryThread) and knows its
// table and its place there. It moves with its cell when rows or columns are inserted or deleted.
class ICellContent : public IPMUnknown {
 public:
  virtual UIDRef GetTableRef() const = 0;
  // The cell's anchor address.
  virtual GridAddress GetGridAddress() const = 0;
  // The cell's own attributes (its cell style and overrides).
  virtual const AttributeBossList* GetCellAttributes() const = 0;
};
