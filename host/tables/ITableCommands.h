#pragma once

#include <boost/shared_ptr.hpp>

#include "host/object/IPMUnknown.h"
#include "host/tables/GridArea.h"
#include "host/text/AttributeBossList.h"

// On a table model: its cells' own attributes, read directly and changed through undoable commands.
class ITableCommands : public IPMUnknown {
 public:
  // A copy of the cell's overrides (cell style included); nil outside the table or for a cell without any.
  virtual boost::shared_ptr<AttributeBossList> GetCellOverrides(const GridAddress& cell, int32 flags = 0) const = 0;
  // Every cell anchored in the area gets the attributes; fails with 1 for an area outside the table.
  virtual ErrorCode ApplyCellOverrides(const GridArea& area,
                                       const boost::shared_ptr<AttributeBossList>& attributes) = 0;
  // Every override of a class in the list goes from every cell anchored in the area.
  virtual ErrorCode ClearCellOverrides(const GridArea& area, const boost::shared_ptr<AttributeBossList>& classes) = 0;
};
