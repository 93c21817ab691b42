#pragma once

#include <memory>
#include <unordered_set>

#include "host/db/UIDList.h"
#include "host/object/CPMUnknown.h"
#include "src/contexts/IZelcorDependencyList.h"

class IDataBase;

// What the cell's and the named formula's dependency lists share: the stored UID list, a set beside it
// for membership, and the re-evaluation of the dependents. They differ in the database they work in.
class ZelcorDependencyList : public CPMUnknown<IZelcorDependencyList> {
 public:
  void AddDependency(UID formula) override;
  void RemoveDependency(UID formula) override;
  void UpdateDependents(int16 schedule) override;
  void ReadWrite(IPMStream* stream, ImplementationID implementation) override;

  int32 GetDependencyCount() const override { return mList.Length(); }
  UID GetNthDependency(int32 index) const override;
  bool16 HasDependency(UID formula) const override { return Contains(formula); }

 protected:
  ZelcorDependencyList(IPMUnknown* boss, IDataBase* listDataBase);

  // The database the entries live in; nil (logged) when it cannot be found.
  virtual IDataBase* QueryWorkDataBase() = 0;
  // The UID that stands for this list's own named formula on a walk; kInvalidUID for a cell.
  virtual UID GetOwnNameUID() { return kInvalidUID; }

 private:
  class EntryDelta;

  // Undo records the one entry a change touched, not a copy of the list: a cell read by n formulas
  // would otherwise cost n squared to build, one command per formula.
  void InsertAt(UID formula, int32 index);
  void RemoveAt(int32 index);
  bool Contains(UID formula) const;

  // Most cells are read by a few formulas, whose list is searched as it is; a longer list gets a member
  // set, kept from then on. Apart, so that every cell's list stays small.
  static constexpr int32 kScannedLength = 16;
  UIDList mList;
  std::unique_ptr<std::unordered_set<UID>> mMembers;  // nil until the list grows long
};
