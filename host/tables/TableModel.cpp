/*
 * Keeps a table as a row-by-row grid tied to one character in a story's primary text, and changes
 * its shape, text and formatting. A grid slot holds the content UID and span of the cell that
 * starts there, or kInvalidUID where a merged cell covers it, and each position belongs to exactly
 * one cell. Cell text lives in threads of the story, so new and deleted cells also add and remove
 * threads. Changes to the grid announce themselves first through PreDirty or RecordCells, then
 * replace the grid and mark the anchor lookup stale. Cells that go are deleted only after the grid
 * has stopped naming them.
 */
#include "host/tables/TableModel.h"

#include <algorithm>

#include "host/commands/CmdUtils.h"
#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/db/IPMStream.h"
#include "host/db/UndoDelta.h"
#include "host/object/ClassRegistry.h"
#include "host/object/HostBoss.h"
#include "host/object/InterfacePtr.h"
#include "host/tables/CellContent.h"
#include "host/tables/TableIDs.h"
#include "host/text/IOwnedItem.h"
#include "host/text/IStyleInfo.h"
#include "host/text/TextAttrValues.h"
#include "host/text/TextIDs.h"
#include "host/text/TextModel.h"

namespace {
// Bounds that keep damaged data from asking for absurd allocations.
constexpr int32 kMaxCells = 1 << 20;

// The returned pointer is valid only while the holder keeps the interface. It is null when the
// story gives no text model.
TextModel* ModelOf(IDataBase* db, UID story, InterfacePtr<ITextModel>* holder) {
  holder->reset(static_cast<ITextModel*>(HostInstantiate(db, story, IID_ITEXTMODEL)));
  return static_cast<TextModel*>(holder->get());
}

// The cast is not checked at run time: T must be the class that implements iid on the object's
// boss. The holder must outlive the use of the result.
template <class T>
T* Impl(IDataBase* db, UID uid, PMIID iid, InterfacePtr<IPMUnknown>* holder) {
  holder->reset(HostInstantiate(db, uid, iid));
  return static_cast<T*>(holder->get());
}

// The length shared by two ranges with exclusive ends, or 0 when they are apart. Overlap(1, 4, 2,
// 6) is 4 - 2 = 2.
int32 Overlap(int32 a, int32 aEnd, int32 b, int32 bEnd) { return std::max(0, std::min(aEnd, bEnd) - std::max(a, b)); }

// Owned items whose text went with a cell go with it, through their own removal command when they have
// one, so that whatever refers to them is told.
void DeleteUnbound(IDataBase* db, const std::vector<UID>& unbound) {
  for (UID uid : unbound) {
    // Skips UIDs the database no longer holds, so no command is asked for on them.
    if (!db->IsValidUID(uid)) continue;
    InterfacePtr<IOwnedItem> owned(db, uid, IID_IOWNEDITEM);
    InterfacePtr<ICommand> remove(owned ? owned->QueryRemoveFromDocumentCmd() : nullptr);
    // Lets go of the item before the command that removes it runs.
    owned.reset();
    if (remove) {
      CmdUtils::ProcessCommand(remove);
    }
    // The command may have deleted the item itself. This takes care of one that is still there,
    // including one that has no removal command.
    if (db->IsValidUID(uid)) db->DeleteUID(uid);
  }
}
}  // namespace

// Cells of a table whose size stayed, with the header and footer counts, as they were before a change.
class TableModel::CellsDelta : public UndoDelta {
 public:
  // Each pair is a grid index and the cell to put back there.
  CellsDelta(int32 header, int32 footer, std::vector<std::pair<size_t, Cell>> cells)
      : mHeader(header), mFooter(footer), mCells(std::move(cells)) {}
  // Swaps the saved state with the current one, so the same storage then describes the way back:
  // if 2 header rows were saved and the table has 0, the table gets 2 and the returned delta
  // carries 0. The cells are moved into the new delta, so this one can be applied only once.
  std::unique_ptr<UndoDelta> Apply(IPMUnknown* implementation) override {
    auto* table = static_cast<TableModel*>(implementation);
    for (auto& entry : mCells) {
      if (entry.first < table->mGrid.size()) std::swap(table->mGrid[entry.first], entry.second);
    }
    // Restored spans may cover other positions than before, so the anchor lookup has to be
    // rebuilt.
    table->mAnchorsValid = false;
    std::swap(table->mHeaderRows, mHeader);
    std::swap(table->mFooterRows, mFooter);
    return std::make_unique<CellsDelta>(mHeader, mFooter, std::move(mCells));
  }

 private:
  int32 mHeader;
  int32 mFooter;
  std::vector<std::pair<size_t, Cell>> mCells;
};

// Must run before the change, since it copies the cells as they stand. It suits only changes that
// keep the grid's size, because cells are saved by index; Insert and Delete call PreDirty instead.
// An empty area saves just the header and footer counts.
void TableModel::RecordCells(const GridArea& area) {
  if (!HostIsRecordingUndo(mBoss)) return;
  std::vector<std::pair<size_t, Cell>> cells;
  for (int32 r = area.topRow; r < area.bottomRow; ++r) {
    for (int32 c = area.leftCol; c < area.rightCol; ++c)
      cells.emplace_back(static_cast<size_t>(r * mCols + c), At(r, c));
  }
  HostRecordUndoDelta(mBoss, this, std::make_unique<CellsDelta>(mHeaderRows, mFooterRows, std::move(cells)));
}

UIDRef TableModel::GetTextModelRef() const { return UIDRef(mOwnBoss.GetDataBase(this), mStory); }

bool16 TableModel::IsValidGridAddress(const GridAddress& cell) const {
  return cell.row >= 0 && cell.row < mRows && cell.col >= 0 && cell.col < mCols ? kTrue : kFalse;
}

// Gives the cell itself when one starts there, the merged cell's top left when the position is
// covered, and kBadGridAddress outside the grid. Only covered positions need the lookup table, so
// a table without merged cells never builds it here.
GridAddress TableModel::GetCellAnchor(const GridAddress& cell) const {
  if (!TableModel::IsValidGridAddress(cell)) return kBadGridAddress;
  if (At(cell.row, cell.col).content != kInvalidUID) return cell;
  // A covered cell: which anchor covers each cell is worked out once per change of the grid.
  if (!mAnchorsValid) {
    // -1 marks a position that no cell covers.
    mAnchorOf.assign(mGrid.size(), -1);
    for (int32 r = 0; r < mRows; ++r) {
      for (int32 c = 0; c < mCols; ++c) {
        const Cell& anchor = At(r, c);
        if (anchor.content == kInvalidUID) continue;
        // The span is cut off at the grid's edge so that the index below stays inside the lookup
        // table.
        for (int32 i = r; i < std::min(mRows, r + anchor.rowSpan); ++i) {
          for (int32 j = c; j < std::min(mCols, c + anchor.colSpan); ++j)
            mAnchorOf[static_cast<size_t>(i * mCols + j)] = r * mCols + c;
        }
      }
    }
    mAnchorsValid = true;
  }
  const int32 anchor = mAnchorOf[static_cast<size_t>(cell.row * mCols + cell.col)];
  // Turns the index back into an address: with 4 columns, 6 is row 1, column 2.
  return anchor < 0 ? kBadGridAddress : GridAddress(anchor / mCols, anchor % mCols);
}

// A covered position reports the span of the merged cell over it; an address outside the grid
// gives 0 by 0.
GridSpan TableModel::GetCellSpan(const GridAddress& cell) const {
  const GridAddress anchor = GetCellAnchor(cell);
  if (anchor == kBadGridAddress) return GridSpan(0, 0);
  const Cell& found = At(anchor.row, anchor.col);
  return GridSpan(found.rowSpan, found.colSpan);
}

UID TableModel::GetCellContentUID(const GridAddress& cell) const {
  const GridAddress anchor = GetCellAnchor(cell);
  return anchor == kBadGridAddress ? kInvalidUID : At(anchor.row, anchor.col).content;
}

// Finds or fills the cache entry for a cell, which must be an anchor or kBadGridAddress. When the
// content had to be instantiated, made receives it together with a reference that the caller must
// pass on or release; otherwise made is null. The entry pointer is good only until the cache is
// next cleared or resized.
TableModel::Handed* TableModel::HandOut(const GridAddress& anchor, ICellContent** made) const {
  *made = nullptr;
  IDataBase* db = mOwnBoss.GetDataBase(this);
  if (db == nullptr || anchor == kBadGridAddress) return nullptr;
  const UID uid = At(anchor.row, anchor.col).content;
  const size_t index = static_cast<size_t>(anchor.row * mCols + anchor.col);
  const uint64 generation = ClassRegistry::GetGeneration();
  // A new registry generation or another grid size drops the whole cache. A change that keeps the
  // size is caught per entry, by comparing the UID.
  if (generation != mHandedGeneration || mHanded.size() != mGrid.size()) {
    mHanded.clear();
    mHanded.resize(mGrid.size());
    mHandedGeneration = generation;
  }
  Handed& handed = mHanded[index];
  // The host's persistent bosses are HostBosses: whether it is still in the database, without a call.
  if (handed.content == nullptr || handed.uid != uid ||
      static_cast<const HostBoss*>(handed.boss.get())->GetHostDataBase() == nullptr) {
    // Resetting the whole entry also drops the thread pointer, which belonged to the previous
    // boss.
    handed = Handed{};
    auto* content = static_cast<ICellContent*>(HostInstantiate(db, uid, IID_ICELLCONTENT));
    if (content == nullptr) return nullptr;
    // The entry holds the boss by reference; the content pointer stored beside it is raw and
    // depends on that.
    handed.boss.reset(static_cast<IPMPersist*>(content->QueryInterface(IID_IPMPERSIST)));
    handed.uid = uid;
    handed.content = content;
    *made = content;
  }
  return &handed;
}

// The caller gets a reference in either case and must release it.
ICellContent* TableModel::QueryCellContent(const GridAddress& cell) const {
  if (Handed* known = KnownAnchor(cell)) {
    known->content->AddRef();
    return known->content;
  }
  ICellContent* made = nullptr;
  Handed* handed = HandOut(AnchorOf(cell), &made);
  if (handed == nullptr) return nullptr;
  // Fresh content already carries the caller's reference, so adding another here would leak it.
  if (made != nullptr) return made;
  handed->content->AddRef();
  return handed->content;
}

// Reads a cell's text without handing out an interface. It returns kFalse for a bad address, for a
// cell class that lacks the view, for a thread that is not the host's own, and when ReadText
// itself declines.
bool16 TableModel::ReadCellText(const GridAddress& cell, PMIID view, bool (*key)(char32_t), const ClassID* classes,
                                int32 count, CellTextView* out) const {
  // The entry of an anchor handed out before, as HandOut finds it, at once.
  Handed* handed = KnownAnchor(cell);
  if (handed == nullptr) {
    ICellContent* made = nullptr;
    handed = HandOut(AnchorOf(cell), &made);
    if (handed == nullptr) return kFalse;
    // The implementations live as long as the boss, which the entry holds.
    if (made != nullptr) made->Release();
  }
  // Whether the cell's class has the view and the host's thread is told once per class; a boss has the
  // interfaces of its class.
  const ClassID classID = static_cast<const HostBoss*>(handed->boss.get())->GetClass();
  const uint64 generation = ClassRegistry::GetGeneration();
  CellClass& known = mCellClass;
  // Only the last combination of class, view and registry generation is remembered. Calls that
  // alternate between two views work it out anew each time.
  if (known.generation != generation || known.classID != classID || known.view != view) {
    IPMUnknown* face = handed->content->QueryInterface(view);
    IPMUnknown* thread = handed->content->QueryInterface(IID_ITEXTSTORYTHREAD);
    // Only the host's own thread is read in place.
    known = CellClass{
        generation, classID, view,
        face != nullptr && thread != nullptr &&
            ClassRegistry::Instance().FindImplementation(classID, IID_ITEXTSTORYTHREAD) == kCellStoryThreadImpl};
    if (face != nullptr) face->Release();
    if (thread != nullptr) thread->Release();
  }
  if (!known.readable) return kFalse;
  if (handed->thread == nullptr) {
    IPMUnknown* thread = handed->content->QueryInterface(IID_ITEXTSTORYTHREAD);
    if (thread == nullptr) return kFalse;
    thread->Release();  // the implementation lives as long as the boss
    // The query result is seen as ITextStoryThread first and only then as the implementation. The
    // implementation number checked for the class above is what makes the second cast valid.
    handed->thread = static_cast<const CellStoryThread*>(static_cast<ITextStoryThread*>(thread));
  }
  return handed->thread->ReadText(key, classes, count, out) ? kTrue : kFalse;
}

// Makes the cell object and its thread but does not touch the grid; the caller must store the
// returned UID at the address.
UID TableModel::NewCell(const GridAddress& address) {
  IDataBase* db = mOwnBoss.GetDataBase(this);
  const UID uid = db->NewUID(kCellContentBoss);
  InterfacePtr<IPMUnknown> contentHolder, threadHolder;
  InterfacePtr<ITextModel> storyHolder;
  auto* content = Impl<CellContent>(db, uid, IID_ICELLCONTENT, &contentHolder);
  threadHolder.reset(content->QueryInterface(IID_ITEXTSTORYTHREAD));  // the new boss, at hand
  auto* thread = static_cast<CellStoryThread*>(static_cast<ITextStoryThread*>(threadHolder.get()));
  TextModel* story = mStoryModel.Get(this, mStory);
  if (story == nullptr) story = ModelOf(db, mStory, &storyHolder);
  content->SetPlace(::GetUID(this), address);
  // The thread is made in the story under the cell's UID, and its number is kept on the cell so
  // that the text can be found again.
  thread->SetThread(mStory, story->NewThread(uid));
  thread->KeepModel(mStoryModel);
  return uid;
}

// Does the work of NewCell for many addresses while asking the story for all the threads in one
// call. The UIDs come back in the order of the addresses, which callers rely on to match them with
// grid slots.
std::vector<UID> TableModel::NewCells(const std::vector<GridAddress>& addresses) {
  IDataBase* db = mOwnBoss.GetDataBase(this);
  InterfacePtr<ITextModel> storyHolder;
  TextModel* story = mStoryModel.Get(this, mStory);
  if (story == nullptr) story = ModelOf(db, mStory, &storyHolder);
  const UID self = ::GetUID(this);
  std::vector<UID> uids;
  // Keeps each cell's thread interface from the first loop, so the second need not instantiate the
  // cells again.
  std::vector<InterfacePtr<IPMUnknown>> threads;
  uids.reserve(addresses.size());
  threads.reserve(addresses.size());
  for (const GridAddress& address : addresses) {
    const UID uid = db->NewUID(kCellContentBoss);
    InterfacePtr<IPMUnknown> contentHolder;
    auto* content = Impl<CellContent>(db, uid, IID_ICELLCONTENT, &contentHolder);
    threads.emplace_back(content->QueryInterface(IID_ITEXTSTORYTHREAD));  // the new boss, at hand
    content->SetPlace(self, address);
    uids.push_back(uid);
  }
  size_t slot = 0;
  const int32 first = story->NewThreads(uids, &slot);
  for (size_t i = 0; i < threads.size(); ++i) {
    auto* thread = static_cast<CellStoryThread*>(static_cast<ITextStoryThread*>(threads[i].get()));
    // The threads are numbered consecutively: if first is 7, the third cell gets thread 9, and its
    // slot is counted on in the same way.
    thread->SetThread(mStory, first + static_cast<int32>(i), slot + i);
    thread->KeepModel(mStoryModel);
  }
  return uids;
}

// Removes the cell's thread, then the owned items that were bound in its text, then the cell
// object. The callers take the cell out of the grid beforehand. It reads the table's story, so the
// table object must still exist.
void TableModel::DeleteCell(UID uid) {
  IDataBase* db = mOwnBoss.GetDataBase(this);
  InterfacePtr<IPMUnknown> threadHolder;
  InterfacePtr<ITextModel> storyHolder;
  auto* thread = Impl<CellStoryThread>(db, uid, IID_ITEXTSTORYTHREAD, &threadHolder);
  TextModel* story = ModelOf(db, mStory, &storyHolder);
  std::vector<UID> unbound;
  if (thread != nullptr && story != nullptr) story->RemoveThread(thread->GetThreadID(), &unbound);
  // Released early so that no thread interface is held here when the cell is deleted.
  threadHolder.reset();
  DeleteUnbound(db, unbound);
  db->DeleteUID(uid);
}

// Each cell object stores its own address, which goes stale when rows or columns shift. Only cells
// at or beyond both limits are rewritten: a row change passes its first shifted row and column 0,
// a column change the reverse.
void TableModel::UpdateAddresses(int32 fromRow, int32 fromCol) {
  IDataBase* db = mOwnBoss.GetDataBase(this);
  for (int32 r = std::max(0, fromRow); r < mRows; ++r) {
    for (int32 c = std::max(0, fromCol); c < mCols; ++c) {
      if (At(r, c).content == kInvalidUID) continue;
      InterfacePtr<IPMUnknown> holder;
      if (auto* content = Impl<CellContent>(db, At(r, c).content, IID_ICELLCONTENT, &holder)) {
        content->SetGridAddress(GridAddress(r, c));
      }
    }
  }
}

// Returns kInvalidUID on failure. The arguments and the story are checked before anything is
// created, so a refusal there leaves the database as it was.
UID TableModel::CreateTable(IDataBase* db, UID story, TextIndex at, int32 rows, int32 cols) {
  // The product is taken in 64 bits: 65536 rows by 65536 columns would overflow 32 bits and could
  // slip past the limit.
  if (db == nullptr || rows < 1 || cols < 1 || static_cast<int64>(rows) * cols > kMaxCells) return kInvalidUID;
  InterfacePtr<ITextModel> storyHolder;
  TextModel* model = ModelOf(db, story, &storyHolder);
  // A table anchors in the primary text only: tables do not nest.
  if (model == nullptr || at < 0 || at >= model->GetPrimaryStoryThreadSpan()) return kInvalidUID;
  const UID uid = db->NewUID(kTableModelBoss);
  if (uid == kInvalidUID) return kInvalidUID;
  InterfacePtr<IPMUnknown> holder;
  auto* table = Impl<TableModel>(db, uid, IID_ITABLEMODEL, &holder);
  table->PreDirty();
  table->mStory = story;
  table->mRows = rows;
  table->mCols = cols;
  table->mGrid.assign(static_cast<size_t>(rows * cols), Cell{kInvalidUID, 1, 1});
  table->mAnchorsValid = false;
  model->InsertText(at, WideString(std::u32string(1, static_cast<char32_t>(kTextChar_Table.GetValue()))));
  // Ties the character just inserted to the table. DeleteTable and DuplicateTable later find the
  // position by asking the story for the index of this UID.
  model->Bind(at, uid);
  std::vector<GridAddress> addresses;
  addresses.reserve(table->mGrid.size());
  for (int32 r = 0; r < rows; ++r) {
    for (int32 c = 0; c < cols; ++c) addresses.emplace_back(r, c);
  }
  // The addresses were listed row by row, the same order as the grid, so cells[i] belongs in
  // mGrid[i].
  const std::vector<UID> cells = table->NewCells(addresses);
  for (size_t i = 0; i < cells.size(); ++i) table->mGrid[i].content = cells[i];
  return uid;
}

// Takes the table apart from the inside out: cells, anchor character, then the table object, which
// goes last because DeleteCell needs its story. A UID of another class is refused.
ErrorCode TableModel::DeleteTable(IDataBase* db, UID uid) {
  if (db == nullptr || db->GetClass(uid) != kTableModelBoss) return kFailure;
  InterfacePtr<IPMUnknown> holder;
  auto* table = Impl<TableModel>(db, uid, IID_ITABLEMODEL, &holder);
  InterfacePtr<ITextModel> storyHolder;
  TextModel* model = ModelOf(db, table->mStory, &storyHolder);
  if (model == nullptr) return kFailure;
  std::vector<UID> cells;
  for (const Cell& cell : table->mGrid) {
    if (cell.content != kInvalidUID) cells.push_back(cell.content);
  }
  table->PreDirty();
  // The grid is emptied before the cells go, so the table does not name deleted cells while
  // DeleteCell runs removal commands.
  table->mGrid.clear();
  table->mAnchorsValid = false;
  table->mRows = table->mCols = 0;
  for (UID cell : cells) table->DeleteCell(cell);
  const TextIndex anchor = model->GetIndexOf(uid);
  // The character may already be gone from the text; then only the object is left to delete.
  if (anchor >= 0) {
    // Once unbound, the character no longer refers to the table when its text is deleted.
    model->Bind(anchor, kInvalidUID);
    model->DeleteText(anchor, 1, nullptr);
  }
  holder.reset();
  db->DeleteUID(uid);
  return kSuccess;
}

// Places the copy directly after the source's anchor character, in the same story. A table whose
// anchor cannot be found in the text is not copied.
UID TableModel::DuplicateTable(IDataBase* db, UID uid) {
  if (db == nullptr || db->GetClass(uid) != kTableModelBoss) return kInvalidUID;
  InterfacePtr<IPMUnknown> holder;
  auto* source = Impl<TableModel>(db, uid, IID_ITABLEMODEL, &holder);
  InterfacePtr<ITextModel> storyHolder;
  TextModel* model = ModelOf(db, source->mStory, &storyHolder);
  const TextIndex anchor = model ? model->GetIndexOf(uid) : -1;
  if (anchor < 0) return kInvalidUID;
  const UID copyUID = CreateTable(db, source->mStory, anchor + 1, source->mRows, source->mCols);
  if (copyUID == kInvalidUID) return kInvalidUID;
  InterfacePtr<IPMUnknown> copyHolder;
  auto* copy = Impl<TableModel>(db, copyUID, IID_ITABLEMODEL, &copyHolder);
  copy->SetHeaderFooterRows(source->mHeaderRows, source->mFooterRows);
  for (int32 r = 0; r < source->mRows; ++r) {
    for (int32 c = 0; c < source->mCols; ++c) {
      const Cell& cell = source->At(r, c);
      if (cell.content != kInvalidUID && (cell.rowSpan > 1 || cell.colSpan > 1)) {
        // Shapes the copy before the paste below, which fills cells but does not merge them. A
        // cell at row 1, column 2 spanning 2 by 3 gives the area (1, 2, 3, 5).
        copy->MergeCells(GridArea(r, c, r + cell.rowSpan, c + cell.colSpan));
      }
    }
  }
  copy->CopyPasteCellArea(source, source->GetTotalArea(), GridAddress(0, 0));
  return copyUID;
}

// Builds a larger grid beside the old one, moves the cells over, then makes new cells where
// nothing covers a position. The reference row or column must exist, and the enlarged table must
// stay within the cell limit.
ErrorCode TableModel::Insert(bool rows, int32 at, int32 count, bool16 after) {
  const int32 length = rows ? mRows : mCols;
  if (at < 0 || at >= length || count < 1 ||
      static_cast<int64>(mRows + (rows ? count : 0)) * (mCols + (rows ? 0 : count)) > kMaxCells) {
    return kFailure;
  }
  // The first new row or column: inserting after row 4 gives 5, inserting before it gives 4.
  const int32 p = after ? at + 1 : at;
  PreDirty();
  const int32 newRows = rows ? mRows + count : mRows, newCols = rows ? mCols : mCols + count;
  // Slots start out as covered ones. Those under a merged cell stay that way, and the others
  // receive a cell further down.
  std::vector<Cell> grid(static_cast<size_t>(newRows * newCols), Cell{kInvalidUID, 0, 0});
  std::vector<bool> covered(grid.size(), false);
  // With p 2 and count 3, row 1 stays at 1 and row 2 moves to 5.
  auto map = [&](int32 i) { return i < p ? i : i + count; };
  for (int32 r = 0; r < mRows; ++r) {
    for (int32 c = 0; c < mCols; ++c) {
      Cell cell = At(r, c);
      if (cell.content == kInvalidUID) continue;
      const int32 a = rows ? r : c;
      int32& span = rows ? cell.rowSpan : cell.colSpan;
      // An insertion inside a merged cell widens it.
      if (a < p && p < a + span) span += count;
      // A merged cell at row 1 spanning 3 is widened when p is 2 or 3. At p 1 it moves down whole,
      // and at p 4 it stays as it is.
      const int32 nr = rows ? map(r) : r, nc = rows ? c : map(c);
      grid[static_cast<size_t>(nr * newCols + nc)] = cell;
      // Marks the positions under the cell with its new span, so a widened cell gets no new cells
      // beneath it.
      for (int32 i = nr; i < nr + cell.rowSpan; ++i) {
        for (int32 j = nc; j < nc + cell.colSpan; ++j) covered[static_cast<size_t>(i * newCols + j)] = true;
      }
    }
  }
  if (rows) {
    // New rows join the header or footer only when they fall strictly inside it. With 10 rows, 2
    // of them header and 2 footer, p 1 enlarges the header and p 9 the footer, while p 2 and p 8
    // add body rows. This needs the old row count, so it comes before mRows changes.
    if (p < mHeaderRows) {
      mHeaderRows += count;
    } else if (p > mRows - mFooterRows) {
      mFooterRows += count;
    }
  }
  mRows = newRows;
  mCols = newCols;
  mGrid.swap(grid);
  mAnchorsValid = false;
  std::vector<GridAddress> added;
  for (int32 r = 0; r < mRows; ++r) {
    for (int32 c = 0; c < mCols; ++c) {
      if (!covered[static_cast<size_t>(r * mCols + c)]) added.emplace_back(r, c);
    }
  }
  const std::vector<UID> cells = NewCells(added);
  // At uses the new column count here, so the dimensions and the grid must have been replaced
  // already.
  for (size_t i = 0; i < added.size(); ++i) At(added[i].row, added[i].col) = Cell{cells[i], 1, 1};
  UpdateAddresses(rows ? p : 0, rows ? 0 : p);
  return kSuccess;
}

// Refuses a range that reaches past the end and one that would remove every row or column, so a
// table keeps at least one of each.
ErrorCode TableModel::Delete(bool rows, int32 start, int32 count) {
  const int32 length = rows ? mRows : mCols;
  if (start < 0 || count < 1 || start + count > length || count >= length) return kFailure;
  PreDirty();
  const int32 end = start + count;
  const int32 newRows = rows ? mRows - count : mRows, newCols = rows ? mCols : mCols - count;
  std::vector<Cell> grid(static_cast<size_t>(newRows * newCols), Cell{kInvalidUID, 0, 0});
  std::vector<UID> doomed;
  for (int32 r = 0; r < mRows; ++r) {
    for (int32 c = 0; c < mCols; ++c) {
      Cell cell = At(r, c);
      if (cell.content == kInvalidUID) continue;
      const int32 a = rows ? r : c;
      int32& span = rows ? cell.rowSpan : cell.colSpan;
      // A merged cell loses only the part inside the range. Deleting rows 2 and 3, a cell at row 1
      // spanning 3 keeps span 1, while a single cell in row 2 drops to 0 and is deleted.
      span -= Overlap(a, a + span, start, end);
      if (span <= 0) {
        doomed.push_back(cell.content);
        continue;
      }
      // A merged cell whose anchor goes keeps its content at the first row or column after the range.
      const int32 moved = a < start ? a : (a >= end ? a - count : start);
      // Deleting rows 2 and 3, a cell at row 3 spanning 3 keeps span 2 and now starts at row 2,
      // where the old row 4 ends up. A cell at row 5 moves to 3.
      const int32 nr = rows ? moved : r, nc = rows ? c : moved;
      grid[static_cast<size_t>(nr * newCols + nc)] = cell;
    }
  }
  if (rows) {
    // Worked out from the old row count. With 10 rows and 2 footer rows, deleting rows 7 and 8
    // overlaps the footer by one row and leaves 1.
    const int32 footerStart = mRows - mFooterRows;
    mHeaderRows -= Overlap(0, mHeaderRows, start, end);
    mFooterRows -= Overlap(footerStart, mRows, start, end);
  }
  mRows = newRows;
  mCols = newCols;
  mGrid.swap(grid);
  mAnchorsValid = false;
  // The new grid is in place by now, so no slot names a cell that is being deleted.
  for (UID uid : doomed) DeleteCell(uid);
  UpdateAddresses(rows ? start : 0, rows ? 0 : start);
  return kSuccess;
}

// Turns the area into one cell that keeps the content object of its top left. It fails without
// changing anything when the area leaves the grid or cuts through an existing merged cell.
ErrorCode TableModel::MergeCells(const GridArea& area) {
  if (area.IsEmpty() || !IsValidGridAddress(area.GetTopLeft()) || area.bottomRow > mRows || area.rightCol > mCols) {
    return kFailure;
  }
  // Every cell the area touches must lie inside it.
  for (int32 r = area.topRow; r < area.bottomRow; ++r) {
    for (int32 c = area.leftCol; c < area.rightCol; ++c) {
      const GridAddress anchor = GetCellAnchor(GridAddress(r, c));
      const GridSpan span = GetCellSpan(anchor);
      if (!area.Contains(anchor) || anchor.row + span.rowSpan > area.bottomRow ||
          anchor.col + span.colSpan > area.rightCol) {
        return kFailure;
      }
    }
  }
  // A single position needs no merging, and returning here avoids an empty undo step.
  if (area.GetRowSpan() == 1 && area.GetColSpan() == 1) return kSuccess;
  RecordCells(area);
  IDataBase* db = mOwnBoss.GetDataBase(this);
  InterfacePtr<ITextModel> storyHolder;
  TextModel* story = ModelOf(db, mStory, &storyHolder);
  auto threadOf = [&](UID uid) {
    InterfacePtr<IPMUnknown> holder;
    auto* thread = Impl<CellStoryThread>(db, uid, IID_ITEXTSTORYTHREAD, &holder);
    return thread ? thread->GetThreadID() : -1;
  };
  // The check above guarantees that a cell starts here: a cell covering this corner from above or
  // from the left would have reached outside the area.
  const UID kept = At(area.topRow, area.leftCol).content;
  // The merged cell keeps every cell's text, one paragraph after the other.
  TextModel::Content merged = story->GetThreadContent(threadOf(kept));
  std::vector<UID> doomed;
  for (int32 r = area.topRow; r < area.bottomRow; ++r) {
    for (int32 c = area.leftCol; c < area.rightCol; ++c) {
      Cell& cell = At(r, c);
      if (cell.content != kept && cell.content != kInvalidUID) {
        TextModel::Content more = story->GetThreadContent(threadOf(cell.content));
        if (more.text.CharCount() > 0) {
          merged.text.Append(kTextChar_CR);
          // The added return gets a run of its own, with the attributes that begin the text after
          // it, so the runs keep pace with the characters. Empty cells add neither text nor
          // return: "A", an empty cell and "B" become "A", a return and "B".
          merged.runs.push_back(
              TextModel::Run{1, more.runs.empty() ? AttributeBossList() : more.runs.front().attributes});
          merged.text.Append(more.text);
          merged.runs.insert(merged.runs.end(), more.runs.begin(), more.runs.end());
        }
        doomed.push_back(cell.content);
      }
      // Every slot is blanked, the top left included; its cell is written back with the new span
      // after the loop.
      cell = Cell{kInvalidUID, 0, 0};
    }
  }
  At(area.topRow, area.leftCol) = Cell{kept, area.GetRowSpan(), area.GetColSpan()};
  mAnchorsValid = false;
  // The joined text was copied out of the other threads beforehand, so they can be removed
  // afterwards.
  story->SetThreadContent(threadOf(kept), merged, nullptr);
  for (UID uid : doomed) DeleteCell(uid);
  return kSuccess;
}

// The anchor cell keeps the whole text, and each other position gets a new cell.
ErrorCode TableModel::UnmergeCell(const GridAddress& anchor) {
  // A covered position is refused because its anchor is another cell. The second test is needed
  // because kBadGridAddress is its own anchor and would pass the first.
  if (GetCellAnchor(anchor) != anchor || anchor == kBadGridAddress) return kFailure;
  // A copy, because the slot is overwritten below while the loops still need the old span.
  const Cell cell = At(anchor.row, anchor.col);
  if (cell.rowSpan == 1 && cell.colSpan == 1) return kSuccess;
  RecordCells(GridArea(anchor.row, anchor.col, anchor.row + cell.rowSpan, anchor.col + cell.colSpan));
  At(anchor.row, anchor.col) = Cell{cell.content, 1, 1};
  mAnchorsValid = false;
  for (int32 r = anchor.row; r < anchor.row + cell.rowSpan; ++r) {
    for (int32 c = anchor.col; c < anchor.col + cell.colSpan; ++c) {
      if (r != anchor.row || c != anchor.col) At(r, c) = Cell{NewCell(GridAddress(r, c)), 1, 1};
    }
  }
  return kSuccess;
}

// Header and footer may together take up all rows but not more. Unchanged counts succeed without
// an undo step.
ErrorCode TableModel::SetHeaderFooterRows(int32 header, int32 footer) {
  if (header < 0 || footer < 0 || header + footer > mRows) return kFailure;
  if (header == mHeaderRows && footer == mFooterRows) return kSuccess;
  // The cells stay as they are, so an empty area is recorded and only the two counts are saved.
  RecordCells(GridArea());
  mHeaderRows = header;
  mFooterRows = footer;
  return kSuccess;
}

// Copies text and cell attributes from an area of this or another table in the same database. The
// area must fit as a whole, since nothing is clipped: 2 rows pasted at row 3 of a 4-row table
// fail, because 3 + 2 is more than 4. A null source means this table.
ErrorCode TableModel::CopyPasteCellArea(const TableModel* source, const GridArea& area, const GridAddress& target) {
  if (source == nullptr) source = this;
  IDataBase* db = mOwnBoss.GetDataBase(this);
  if (::GetDataBase(source) != db || db == nullptr) return kFailure;
  if (area.IsEmpty() || area.topRow < 0 || area.leftCol < 0 || area.bottomRow > source->mRows ||
      area.rightCol > source->mCols || !IsValidGridAddress(target) || target.row + area.GetRowSpan() > mRows ||
      target.col + area.GetColSpan() > mCols) {
    return kFailure;
  }
  struct Snapshot {
    GridAddress offset;
    TextModel::Content text;
    AttributeBossList attributes;
  };
  // Read the whole source first: the target may overlap it.
  std::vector<Snapshot> cells;
  InterfacePtr<ITextModel> sourceHolder, targetHolder;
  TextModel* sourceStory = ModelOf(db, source->mStory, &sourceHolder);
  TextModel* targetStory = ModelOf(db, mStory, &targetHolder);
  for (int32 r = area.topRow; r < area.bottomRow; ++r) {
    for (int32 c = area.leftCol; c < area.rightCol; ++c) {
      const UID uid = source->At(r, c).content;
      // A covered source position has no content of its own, so the target cell at the matching
      // place is left alone.
      if (uid == kInvalidUID) continue;
      InterfacePtr<IPMUnknown> threadHolder, contentHolder;
      auto* thread = Impl<CellStoryThread>(db, uid, IID_ITEXTSTORYTHREAD, &threadHolder);
      auto* content = Impl<CellContent>(db, uid, IID_ICELLCONTENT, &contentHolder);
      cells.push_back(Snapshot{GridAddress(r - area.topRow, c - area.leftCol),
                               sourceStory->GetThreadContent(thread->GetThreadID()), *content->GetCellAttributes()});
    }
  }
  std::vector<UID> unbound;
  for (const Snapshot& cell : cells) {
    const GridAddress to(target.row + cell.offset.row, target.col + cell.offset.col);
    // Only a cell that starts at the position takes the copy; merged cells keep their shape.
    if (GetCellAnchor(to) != to) continue;
    const UID uid = At(to.row, to.col).content;
    InterfacePtr<IPMUnknown> threadHolder, contentHolder;
    auto* thread = Impl<CellStoryThread>(db, uid, IID_ITEXTSTORYTHREAD, &threadHolder);
    auto* content = Impl<CellContent>(db, uid, IID_ICELLCONTENT, &contentHolder);
    targetStory->SetThreadContent(thread->GetThreadID(), cell.text, &unbound);
    content->SetCellAttributes(cell.attributes);
  }
  // Items that lost their text are collected over all cells and removed at the end, once every
  // pasted cell has its new content.
  DeleteUnbound(db, unbound);
  return kSuccess;
}

// Changes the cells that start inside the area; a merged cell that only reaches into it from
// outside is left alone. The area must lie wholly within the table.
ErrorCode TableModel::ApplyCellAttributes(const GridArea& area, const AttributeBossList& attributes, bool16 clear) {
  if (area.IsEmpty() || area.topRow < 0 || area.leftCol < 0 || area.bottomRow > mRows || area.rightCol > mCols) {
    return kFailure;
  }
  IDataBase* db = mOwnBoss.GetDataBase(this);
  for (int32 r = area.topRow; r < area.bottomRow; ++r) {
    for (int32 c = area.leftCol; c < area.rightCol; ++c) {
      if (At(r, c).content == kInvalidUID) continue;
      InterfacePtr<IPMUnknown> holder;
      auto* content = Impl<CellContent>(db, At(r, c).content, IID_ICELLCONTENT, &holder);
      // Works on a copy and stores it as a whole, so what the list does not mention is carried
      // over.
      AttributeBossList changed(*content->GetCellAttributes());
      if (clear) {
        changed.ClearOverrides(&attributes);
      } else {
        changed.ApplyAttributes(&attributes);
      }
      content->SetCellAttributes(changed);
    }
  }
  return kSuccess;
}

ErrorCode TableModel::ApplyCellStyle(const GridArea& area, UID style) {
  IDataBase* db = mOwnBoss.GetDataBase(this);
  // kInvalidUID skips the type check and is stored as the style like another UID. A real UID must
  // belong to a cell style, so a style of another type is refused.
  if (style != kInvalidUID) {
    InterfacePtr<IStyleInfo> info(db, style, IID_ISTYLEINFO);
    if (!info || info->GetStyleType() != IStyleInfo::kCell) return kFailure;
  }
  InterfacePtr<ITextAttrUID> attribute(static_cast<ITextAttrUID*>(CreateObject(kCellStyleAttrBoss, IID_ITEXTATTRUID)));
  if (!attribute) return kFailure;
  attribute->Set(style);
  // The style travels as one attribute in a list, so ApplyCellAttributes does the rest, including
  // the check of the area.
  AttributeBossList list;
  list.ApplyAttribute(attribute);
  return ApplyCellAttributes(area, list, kFalse);
}

// Writing and reading must transfer the same fields in the same order. Reading fills local
// variables and takes them over only after all checks have passed, so failed data leaves the table
// as it was.
void TableModel::ReadWrite(IPMStream* stream, ImplementationID) {
  if (stream->IsWriting()) {
    stream->XferReference(mStory);
    stream->XferInt32(mRows);
    stream->XferInt32(mCols);
    stream->XferInt32(mHeaderRows);
    stream->XferInt32(mFooterRows);
    for (Cell& cell : mGrid) {
      stream->XferObject(cell.content);
      stream->XferInt32(cell.rowSpan);
      stream->XferInt32(cell.colSpan);
    }
    return;
  }
  UID story;
  int32 rows = -1, cols = -1, header = -1, footer = -1;
  stream->XferReference(story);
  stream->XferInt32(rows);
  stream->XferInt32(cols);
  stream->XferInt32(header);
  stream->XferInt32(footer);
  if (stream->Failed()) return;
  // A deleted table keeps an empty grid until its object goes.
  const bool empty = rows == 0 && cols == 0;
  if (!empty && (rows < 1 || cols < 1 || static_cast<int64>(rows) * cols > kMaxCells)) return stream->SetFailed();
  // Also refuses header or footer rows for an empty table, as the row count is 0 there.
  if (header < 0 || footer < 0 || header + footer > rows) return stream->SetFailed();
  std::vector<Cell> grid(static_cast<size_t>(rows * cols), Cell{kInvalidUID, 0, 0});
  // Counts how many cells claim each position.
  std::vector<int32> cover(grid.size(), 0);
  for (int32 i = 0; i < rows * cols && !stream->Failed(); ++i) {
    Cell& cell = grid[static_cast<size_t>(i)];
    stream->XferObject(cell.content);
    stream->XferInt32(cell.rowSpan);
    stream->XferInt32(cell.colSpan);
    // The spans of a covered slot are read to keep the stream in step, but they are not checked.
    if (stream->Failed() || cell.content == kInvalidUID) continue;
    const int32 r = i / cols, c = i % cols;
    if (cell.rowSpan < 1 || cell.colSpan < 1 || r + cell.rowSpan > rows || c + cell.colSpan > cols) {
      return stream->SetFailed();
    }
    for (int32 a = r; a < r + cell.rowSpan; ++a) {
      for (int32 b = c; b < c + cell.colSpan; ++b) ++cover[static_cast<size_t>(a * cols + b)];
    }
  }
  if (stream->Failed()) return;
  for (int32 count : cover) {
    // 0 means a hole and 2 or more an overlap. In a table of 2 by 2, a cell at (0, 0) spanning 1
    // by 2 and another cell at (0, 1) give position 1 a count of 2, and the data is refused.
    if (count != 1) return stream->SetFailed();
  }
  mStory = story;
  mRows = rows;
  mCols = cols;
  mHeaderRows = header;
  mFooterRows = footer;
  mGrid.swap(grid);
  // The lookup table may still describe the previous grid.
  mAnchorsValid = false;
}
