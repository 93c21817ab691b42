#pragma once

#include <vector>

#include "host/object/CPMUnknown.h"
#include "host/object/InterfacePtr.h"
#include "host/tables/ITableModel.h"
#include "host/text/OwnBoss.h"
#include "host/text/TextModel.h"

class AttributeBossList;
class CellStoryThread;
class IDataBase;
class IPMStream;
class TextModel;

// The table's stored data: its size, header and footer rows and a grid that names, at each anchor, the
// cell's content object and span. The edits check their arguments and change nothing when they fail;
// the table commands call them.
class TableModel : public CPMUnknown<ITableModel> {
 public:
  explicit TableModel(IPMUnknown* boss) : CPMUnknown<ITableModel>(boss) {}

  UIDRef GetTextModelRef() const override;
  RowRange GetTotalRows() const override { return RowRange(0, mRows); }
  ColRange GetTotalCols() const override { return ColRange(0, mCols); }
  GridArea GetTotalArea() const override { return GridArea(0, 0, mRows, mCols); }
  RowRange GetHeaderRows() const override { return RowRange(0, mHeaderRows); }
  RowRange GetBodyRows() const override { return RowRange(mHeaderRows, mRows - mHeaderRows - mFooterRows); }
  RowRange GetFooterRows() const override { return RowRange(mRows - mFooterRows, mFooterRows); }
  bool16 IsValidGridAddress(const GridAddress& cell) const override;
  GridAddress GetCellAnchor(const GridAddress& cell) const override;
  GridSpan GetCellSpan(const GridAddress& cell) const override;
  UID GetCellContentUID(const GridAddress& cell) const override;
  ICellContent* QueryCellContent(const GridAddress& cell) const override;
  bool16 ReadCellText(const GridAddress& cell, PMIID view, bool (*key)(char32_t), const ClassID* classes, int32 count,
                      CellTextView* out) const override;

  // Makes a table of rows by cols in the story, anchored by a new anchor character at the index of the
  // story's primary text. kInvalidUID when the arguments are bad.
  static UID CreateTable(IDataBase* db, UID story, TextIndex at, int32 rows, int32 cols);
  // Deletes the table with its cells, their text and its anchor character.
  static ErrorCode DeleteTable(IDataBase* db, UID table);
  // A copy of the table with its cells' text and attributes, anchored right after the original.
  static UID DuplicateTable(IDataBase* db, UID table);

  // Rows (rows true) or columns. Insertion: count new ones before at, or after it when after is true.
  ErrorCode Insert(bool rows, int32 at, int32 count, bool16 after);
  // Deletion of count from start; the table keeps at least one row and one column.
  ErrorCode Delete(bool rows, int32 start, int32 count);
  ErrorCode MergeCells(const GridArea& area);
  ErrorCode UnmergeCell(const GridAddress& anchor);
  ErrorCode SetHeaderFooterRows(int32 header, int32 footer);
  // Copies the cells of the source area of the source table (nil: this one) so that its top-left cell
  // lands on target. The source is read whole before anything is written, so overlapping areas copy as
  // through a scratch area. Fails, changing nothing, when the target block leaves the table.
  ErrorCode CopyPasteCellArea(const TableModel* source, const GridArea& area, const GridAddress& target);
  // Puts the attributes onto (or, clearing, takes their classes off) every cell anchored in the area.
  ErrorCode ApplyCellAttributes(const GridArea& area, const AttributeBossList& attributes, bool16 clear);
  ErrorCode ApplyCellStyle(const GridArea& area, UID style);

  void ReadWrite(IPMStream* stream, ImplementationID id);

 private:
  class CellsDelta;
  struct Cell {
    UID content;  // at an anchor; kInvalidUID for a cell covered by a merged one
    int32 rowSpan;
    int32 colSpan;
  };
  Cell& At(int32 row, int32 col) { return mGrid[static_cast<size_t>(row * mCols + col)]; }
  const Cell& At(int32 row, int32 col) const { return mGrid[static_cast<size_t>(row * mCols + col)]; }
  UID NewCell(const GridAddress& address);
  // New cells at the addresses, their threads made together.
  std::vector<UID> NewCells(const std::vector<GridAddress>& addresses);
  void DeleteCell(UID content);
  // Tells the cells from the row and column on (the ones an insertion or deletion moved) where they are.
  void UpdateAddresses(int32 fromRow, int32 fromCol);
  // Records, for undo, the cells of the area and the header and footer counts as they are now: what a
  // change that keeps the table's size touches.
  void RecordCells(const GridArea& area);

  UID mStory;
  int32 mRows = 0;
  int32 mCols = 0;
  int32 mHeaderRows = 0;
  int32 mFooterRows = 0;
  std::vector<Cell> mGrid;
  // For each cell the grid index of the anchor that covers it; rebuilt on demand after the grid changed.
  mutable std::vector<int32> mAnchorOf;
  mutable bool mAnchorsValid = false;
  OwnBoss mOwnBoss;
  StoryModelCache mStoryModel;  // the story's model, for the cells made one after another
  // The content objects handed out, by grid index of their anchor: each answers again while it is the
  // cell's, is in the database and the class definitions are the same.
  // For ReadCellText, the boss's thread, once asked for.
  struct Handed {
    UID uid;
    InterfacePtr<IPMPersist> boss;
    ICellContent* content = nullptr;
    const CellStoryThread* thread = nullptr;
  };
  // For ReadCellText: whether the content objects of a class have the interface view and the host's
  // thread, as of a generation of the class definitions.
  struct CellClass {
    uint64 generation = 0;
    ClassID classID;
    PMIID view;
    bool readable = false;
  };
  mutable CellClass mCellClass;
  // The entry of the anchor's content, made when it was out; nil when the content cannot be had. A new
  // content is counted in *made.
  Handed* HandOut(const GridAddress& anchor, ICellContent** made) const;
  // HandOut's entry for an anchor whose entry holds its content: found at once. Nil otherwise.
  Handed* KnownAnchor(const GridAddress& cell) const {
    const bool inGrid = cell.row >= 0 && cell.row < mRows && cell.col >= 0 && cell.col < mCols;
    if (!inGrid || mHandedGeneration != ClassRegistry::GetGeneration() || mHanded.size() != mGrid.size())
      return nullptr;
    const size_t index = static_cast<size_t>(cell.row * mCols + cell.col);
    const UID uid = mGrid[index].content;
    Handed& known = mHanded[index];
    if (uid == kInvalidUID || known.content == nullptr || known.uid != uid ||
        static_cast<const HostBoss*>(known.boss.get())->GetHostDataBase() == nullptr || !mOwnBoss.InDataBase(this)) {
      return nullptr;
    }
    return &known;
  }
  // The anchor of the cell that covers the address, as GetCellAnchor tells it; an anchor names itself.
  GridAddress AnchorOf(const GridAddress& cell) const {
    const bool inGrid = cell.row >= 0 && cell.row < mRows && cell.col >= 0 && cell.col < mCols;
    return inGrid && At(cell.row, cell.col).content != kInvalidUID ? cell : TableModel::GetCellAnchor(cell);
  }
  mutable std::vector<Handed> mHanded;
  mutable uint64 mHandedGeneration = 0;
};
