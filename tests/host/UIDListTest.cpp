/*
 * Runs a table of edit scripts against a UIDList and against a std::vector<UID> that serves as its
 * model, and requires the two to agree. Apply makes an edit on both sides, and ExpectHolds
 * compares what the list reports with the model. The test repeats that comparison after the list
 * has been copied, assigned, moved and streamed. Expected values come from the model, so a new
 * case needs only a table row. The database pointer is a made-up address, so nothing on this path
 * may dereference it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/db/IPMStream.h"
#include "host/db/UIDList.h"

namespace {

// An edit of a list, applied alike to a UIDList and to a vector that models it.
struct Edit {
  // kAppend ignores index, kRemove ignores uid and kClear ignores both; the table fills the unused
  // fields with 0.
  enum Kind { kAppend, kInsert, kRemove, kClear } kind;
  uint32 uid;
  int32 index;
};

struct EditCase {
  const char* name;
  std::vector<Edit> edits;
};

// The lists cross the size a list keeps in itself, both ways.
const EditCase kEditCases[] = {
    {"empty", {}},
    {"one", {{Edit::kAppend, 5, 0}}},
    {"two", {{Edit::kAppend, 5, 0}, {Edit::kAppend, 6, 0}}},
    {"three, grown", {{Edit::kAppend, 5, 0}, {Edit::kAppend, 6, 0}, {Edit::kAppend, 7, 0}}},
    {"inserted at the front past the inline size",
     {{Edit::kInsert, 1, 0}, {Edit::kInsert, 2, 0}, {Edit::kInsert, 3, 0}, {Edit::kInsert, 4, 1}}},
    {"inserted at clamped indexes", {{Edit::kInsert, 1, -3}, {Edit::kInsert, 2, 99}, {Edit::kInsert, 3, 1}}},
    {"removed back to one",
     {{Edit::kAppend, 5, 0},
      {Edit::kAppend, 6, 0},
      {Edit::kAppend, 7, 0},
      {Edit::kRemove, 0, 0},
      {Edit::kRemove, 0, 1}}},
    {"removes out of range change nothing", {{Edit::kAppend, 5, 0}, {Edit::kRemove, 0, 1}, {Edit::kRemove, 0, -1}}},
    {"cleared when grown, then refilled",
     {{Edit::kAppend, 5, 0},
      {Edit::kAppend, 6, 0},
      {Edit::kAppend, 7, 0},
      {Edit::kClear, 0, 0},
      {Edit::kAppend, 8, 0}}},
    {"many",
     {{Edit::kAppend, 1, 0},
      {Edit::kAppend, 2, 0},
      {Edit::kAppend, 3, 0},
      {Edit::kAppend, 4, 0},
      {Edit::kAppend, 5, 0},
      {Edit::kAppend, 6, 0},
      {Edit::kAppend, 7, 0},
      {Edit::kAppend, 8, 0},
      {Edit::kAppend, 9, 0},
      {Edit::kInsert, 10, 4},
      {Edit::kRemove, 0, 8}}},
};

void Apply(const Edit& edit, UIDList* list, std::vector<UID>* model) {
  switch (edit.kind) {
    case Edit::kAppend:
      list->Append(UID(edit.uid));
      model->push_back(UID(edit.uid));
      break;
    case Edit::kInsert: {
      list->Insert(UID(edit.uid), edit.index);
      // Clamps as the list is expected to: with one entry, index 99 becomes 1, the end, and -3
      // becomes 0. Without this, begin() + at would leave the vector, which is undefined.
      const int32 at = std::max<int32>(0, std::min<int32>(edit.index, static_cast<int32>(model->size())));
      model->insert(model->begin() + at, UID(edit.uid));
      break;
    }
    case Edit::kRemove:
      list->Remove(edit.index);
      // An index out of range leaves the model alone, since erasing there is undefined, and so
      // holds the list's Remove to the same rule.
      if (edit.index >= 0 && edit.index < static_cast<int32>(model->size())) model->erase(model->begin() + edit.index);
      break;
    case Edit::kClear:
      list->Clear();
      model->clear();
      break;
  }
}

// Puts a space before each UID value, so a failed comparison prints the entries; no entries give
// an empty string.
std::string Text(const std::vector<UID>& uids) {
  std::string text;
  for (UID uid : uids) text += " " + std::to_string(uid.Get());
  return text;
}

void ExpectHolds(const UIDList& list, const std::vector<UID>& model, IDataBase* db) {
  std::vector<UID> read;
  for (int32 i = 0; i < list.Length(); ++i) read.push_back(list.At(i));
  EXPECT_EQ(Text(read), Text(model));
  EXPECT_EQ(Text(list.GetUIDs()), Text(model));
  EXPECT_TRUE(list.GetUIDs() == model);
  EXPECT_EQ(list.IsEmpty() != 0, model.empty());
  // One past the end and one before the start must both give kInvalidUID. For an empty list the
  // first of these is At(0).
  EXPECT_EQ(list.At(list.Length()), kInvalidUID);
  EXPECT_EQ(list.At(-1), kInvalidUID);
  EXPECT_EQ(list.GetDataBase(), db);
  // Location must give the first match, as std::find does, so the check would also hold for a list
  // with repeated UIDs.
  for (size_t i = 0; i < model.size(); ++i)
    EXPECT_EQ(list.Location(model[i]), std::find(model.begin(), model.end(), model[i]) - model.begin());
  // No edit case uses 999, so it serves as the absent UID.
  EXPECT_EQ(list.Location(UID(999)), -1);
}

TEST(UIDListTest, EditsCopiesMovesAndStreamsKeepTheEntries) {
  auto* db = reinterpret_cast<IDataBase*>(0x1000);  // only compared
  for (const EditCase& c : kEditCases) {
    SCOPED_TRACE(c.name);
    UIDList list(db);
    std::vector<UID> model;
    for (const Edit& edit : c.edits) Apply(edit, &list, &model);
    ExpectHolds(list, model, db);

    const UIDList copied(list);
    ExpectHolds(copied, model, db);
    EXPECT_TRUE(copied == list);

    // Starts with three entries and a null database, so the assignment has to replace the database
    // as well as the entries.
    UIDList assigned(UIDRef(nullptr, UID(77)));
    assigned.Append(UID(78));
    assigned.Append(UID(79));
    assigned = list;
    ExpectHolds(assigned, model, db);
    // Into a list that holds its UIDs in place, and onto itself.
    UIDList small(UIDRef(nullptr, UID(77)));
    small = list;
    ExpectHolds(small, model, db);
    // Another name for small, so the assignment below has one object on both sides. Freeing the
    // old entries before copying would lose them.
    const UIDList& same = small;
    small = same;
    ExpectHolds(small, model, db);

    UIDList moved(std::move(assigned));
    ExpectHolds(moved, model, db);
    EXPECT_EQ(assigned.Length(), 0);  // NOLINT: a moved-from list is empty
    assigned.Append(UID(3));          // and usable
    EXPECT_EQ(assigned.At(0), UID(3));

    UIDList moveAssigned(UIDRef(nullptr, UID(77)));
    moveAssigned = std::move(moved);
    ExpectHolds(moveAssigned, model, db);

    // The list itself is untouched by what its copies do.
    UIDList changed(list);
    // Changes both ends of the copy: 5 6 becomes 6 500, and an empty list ends empty again.
    // Storage shared with list would show up there.
    changed.Append(UID(500));
    changed.Remove(0);
    ExpectHolds(list, model, db);

    MemoryStream out;
    list.ReadWriteXferReference(&out);
    MemoryStream in(out.TakeBytes());
    UIDList read(db);
    // Reading has to replace these entries; a read that appended would leave 1 2 3 in front of the
    // expected ones.
    read.Append(UID(1));
    read.Append(UID(2));
    read.Append(UID(3));
    read.ReadWriteXferReference(&in);
    ExpectHolds(read, model, db);
    EXPECT_FALSE(in.Failed());
  }
}

}  // namespace
