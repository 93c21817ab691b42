/*
 * Carries a table command's parameters from the caller to the command. The caller fills an
 * interface through Set, and the command's Do or Change later queries the same interface on its
 * own boss and reads the values back. The single-value interfaces share one template
 * implementation, while the new-table and copy-paste data have classes of their own. The
 * implementations only store what they are given: ranges, areas and table references are checked
 * when the command runs, by the command or by TableModel.
 */
#pragma once

#include <boost/shared_ptr.hpp>

#include "host/db/UIDRef.h"
#include "host/object/CPMUnknown.h"
#include "host/tables/GridArea.h"
#include "host/tables/RowRange.h"
#include "host/text/AttributeBossList.h"

// The data interfaces that table commands carry, with their in-memory implementations.

// The rows or columns a row or column command works on.
class IRowColumnRangeData : public IPMUnknown {
 public:
  // One range type serves rows and columns; the command that reads it decides which is meant. For
  // an insertion, start is the existing row or column to insert beside and count is how many to
  // add.
  virtual void Set(const RowRange& range) = 0;
  virtual const RowRange& Get() const = 0;
};

// A block of cells. The bottom row and right column are exclusive: an area of (1, 0, 3, 2) covers
// rows 1 and 2 in columns 0 and 1.
class IGridAreaData : public IPMUnknown {
 public:
  virtual void Set(const GridArea& area) = 0;
  virtual const GridArea& Get() const = 0;
};

class IGridAddressData : public IPMUnknown {
 public:
  virtual void Set(const GridAddress& address) = 0;
  virtual const GridAddress& Get() const = 0;
};

// Where a new table goes and its size.
class INewTableCmdData : public IPMUnknown {
 public:
  // The position counts in the story's primary text, and the table's anchor character is inserted
  // there. TableModel::CreateTable refuses fewer than one row or column.
  virtual void Set(const UIDRef& story, TextIndex at, int32 rows, int32 cols) = 0;
  virtual const UIDRef& GetStoryRef() const = 0;
  virtual TextIndex GetTextIndex() const = 0;
  virtual int32 GetRows() const = 0;
  virtual int32 GetCols() const = 0;
};

// A copy of a cell area to a target cell; the options are kept for the caller and not looked at.
class ITableCopyPasteData : public IPMUnknown {
 public:
  // A source with kInvalidUID means the target table itself. The target may also be left at
  // kInvalidUID, but when named it must be the table in the command's item list. The anchor is the
  // cell that receives the top left of the area.
  virtual void Set(const UIDRef& source, const GridArea& area, const UIDRef& target, const GridAddress& anchor,
                   int32 options) = 0;
  virtual const UIDRef& GetSourceTable() const = 0;
  virtual const GridArea& GetSourceArea() const = 0;
  virtual const UIDRef& GetTargetTable() const = 0;
  virtual const GridAddress& GetTargetAnchor() const = 0;
  virtual int32 GetOptions() const = 0;
};

template <class I, class T>
class TableValueData : public CPMUnknown<I> {
 public:
  explicit TableValueData(IPMUnknown* boss) : CPMUnknown<I>(boss) {}
  void Set(const T& value) override { mValue = value; }
  const T& Get() const override { return mValue; }

 private:
  T mValue;
};
using RowColumnRangeData = TableValueData<IRowColumnRangeData, RowRange>;
using GridAreaData = TableValueData<IGridAreaData, GridArea>;
using GridAddressData = TableValueData<IGridAddressData, GridAddress>;

// Until Set is called the row and column counts are 0, which CreateTable refuses, so a command run
// with unfilled data makes no table.
class NewTableCmdData : public CPMUnknown<INewTableCmdData> {
 public:
  explicit NewTableCmdData(IPMUnknown* boss) : CPMUnknown<INewTableCmdData>(boss) {}
  void Set(const UIDRef& story, TextIndex at, int32 rows, int32 cols) override {
    mStory = story;
    mAt = at;
    mRows = rows;
    mCols = cols;
  }
  const UIDRef& GetStoryRef() const override { return mStory; }
  TextIndex GetTextIndex() const override { return mAt; }
  int32 GetRows() const override { return mRows; }
  int32 GetCols() const override { return mCols; }

 private:
  UIDRef mStory;
  TextIndex mAt = 0;
  int32 mRows = 0;
  int32 mCols = 0;
};

// Holds references and an area, not cell contents: the source cells are read when the command
// runs, in the state they have then.
class TableCopyPasteData : public CPMUnknown<ITableCopyPasteData> {
 public:
  explicit TableCopyPasteData(IPMUnknown* boss) : CPMUnknown<ITableCopyPasteData>(boss) {}
  void Set(const UIDRef& source, const GridArea& area, const UIDRef& target, const GridAddress& anchor,
           int32 options) override {
    mSource = source;
    mArea = area;
    mTarget = target;
    mAnchor = anchor;
    mOptions = options;
  }
  const UIDRef& GetSourceTable() const override { return mSource; }
  const GridArea& GetSourceArea() const override { return mArea; }
  const UIDRef& GetTargetTable() const override { return mTarget; }
  const GridAddress& GetTargetAnchor() const override { return mAnchor; }
  int32 GetOptions() const override { return mOptions; }

 private:
  UIDRef mSource;
  GridArea mArea;
  UIDRef mTarget;
  GridAddress mAnchor;
  int32 mOptions = 0;
};

// The attributes a cell-overrides command applies or clears.
class ICellOverridesData : public IPMUnknown {
 public:
  // The list is shared, not copied, so changes made to it after Set still reach the command. A
  // null pointer makes the command fail.
  virtual void Set(const boost::shared_ptr<AttributeBossList>& attributes) = 0;
  virtual const boost::shared_ptr<AttributeBossList>& Get() const = 0;
};
using CellOverridesData = TableValueData<ICellOverridesData, boost::shared_ptr<AttributeBossList>>;
