#pragma once

#include <map>

#include "host/db/UID.h"
#include "host/object/HostTypes.h"

class IDataBase;
class ITableModel;
class ITableUtils;

// Reading order of formulas in text. A formula's key orders it by the layout of its story's first frame
// (the frame's layout ordinal, then its top edge), then by its story, then by its text position, a table's
// formulas counting at the table's anchor. The keys form a total order, so a sort with them stays within
// its list; where the layout gives two stories no order, the story's UID decides, and formulas whose place
// cannot be read go last in the order they had.
class ZelcorFormulaOrder {
 public:
  struct Key {
    int32 mPlaced = 1;    // 0 when the formula's story and text position were read
    int32 mLaidOut = 1;   // 0 when the story has a frame list
    int32 mOrdinal = 0;   // layout ordinal of the story's first frame
    int32 mHasTop = 1;    // 0 when the first frame's geometry was read
    double mTop = 0.0;    // its top edge on the pasteboard
    uint32 mStory = 0;    // the story's UID
    int32 mPosition = 0;  // the start marker's index, or the table's anchor for a cell's formula
    int32 mStart = 0;     // the start marker's index

    bool operator<(const Key& other) const;
  };

  // Where a formula stands: its story, its start marker's index and the table whose cell holds it
  // (kInvalidUID outside tables). Two formulas of one story and one table are ordered by their starts.
  struct Spot {
    UID mStory = kInvalidUID;
    TextIndex mStart = -1;
    UID mTable = kInvalidUID;
  };

  explicit ZelcorFormulaOrder(IDataBase* db) : mDataBase(db) {}

  // The key of the formula now; the layout of each story and the anchor of each table are read once per
  // order object, which therefore lives no longer than one pass over an unchanged document.
  Key GetKey(UID formula);
  // The key without its story's layout: the story and the text positions alone, which order two formulas
  // of one story as their whole keys do. False when the formula's place cannot be read (the key then
  // stays unplaced); quiet leaves the log to a caller that reads the whole key after it.
  bool GetPlace(UID formula, Key* key, bool quiet = false);
  // The formula's spot, which the key's place is made from; false as GetPlace.
  bool GetSpot(UID formula, Spot* spot, bool quiet = false);
  // The same from a place read already: the story, the start marker's index and the table whose cell
  // holds it (kInvalidUID outside tables).
  bool MakePlace(UID story, TextIndex start, UID table, Key* key);
  // Completes a key made by GetPlace or MakePlace to the whole key.
  void AddLayout(Key* key);

 private:
  struct StoryLayout {
    int32 mLaidOut = 1;
    int32 mOrdinal = 0;
    int32 mHasTop = 1;
    double mTop = 0.0;
  };
  StoryLayout ReadLayout(UID story);
  // GetSpot, and the anchor of the spot's table when asked for.
  bool ReadSpot(UID formula, Spot* spot, bool quiet, int32* anchor);
  // Where the table stands in its story's own text, read once per order object.
  int32 TableAnchor(ITableUtils* tableUtils, const ITableModel* table);

  IDataBase* mDataBase;
  std::map<UID, StoryLayout> mLayouts;
  std::map<UID, int32> mTableAnchors;
};
