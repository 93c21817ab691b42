#pragma once

#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/db/UIDList.h"
#include "host/db/UndoDelta.h"
#include "host/object/CPMUnknown.h"
#include "src/contexts/IZelcorFormulaList.h"
#include "src/contexts/ZelcorFormulaOrder.h"

// The document's formulas in reading order, on the document root. Only the UID list is stored; the
// per-context lists are a cache made again on the first query after a change.
class ZelcorFormulaList : public CPMUnknown<IZelcorFormulaList> {
 public:
  explicit ZelcorFormulaList(IPMUnknown* boss);

  void AddFormula(UID formula) override { Add(formula, nullptr); }
  void RemoveFormula(UID formula) override;
  UIDList GetFormulaList() override { return mUIDList; }
  UIDList GetContextFormulaList(UID context) override;
  int32 GetFormulaCount() override { return mUIDList.Length(); }
  int32 GetContextFormulaCount(UID context) override;
  UID GetNthFormulaUID(int32 i) override;
  UID GetContextNthFormulaUID(UID context, int32 i) override;
  IZelcorFormula* QueryNthFormula(int32 i) override;
  IZelcorFormula* QueryContextNthFormula(UID context, int32 i) override;
  int32 GetFormulaIndex(UID formula) override;
  int32 GetContextFormulaIndex(UID context, UID formula) override;
  void Sort() override;
  void ReadWrite(IPMStream* stream, ImplementationID implementation) override;
  bool16 ContainsFormula(UID formula) override { return mMembers.Contains(formula); }
  void AddPlacedFormula(UID formula, UID story, TextIndex start, UID table) override {
    const Placed placed{story, start, table};
    Add(formula, &placed);
  }

 private:
  class ListDelta;

  struct Placed {
    UID story;
    TextIndex start;
    UID table;
  };
  // Both ways of adding: a formula whose place is given, or one whose place is read here.
  void Add(UID formula, const Placed* placed);

  // Undo records what each change touched, not a copy of the list: a copy per change makes building a
  // list of n formulas, one command each, cost n squared.
  void RecordDelta(std::unique_ptr<UndoDelta> delta);
  // The list changes only through these, which keep the member set and the keys in step.
  void InsertAt(UID formula, int32 index, const ZelcorFormulaOrder::Key* key = nullptr);
  void RemoveAt(int32 index);
  void ReplaceAll(std::vector<UID> uids);

  // Each listed formula's key is read when first needed and kept beside the list until any data that a
  // key reads changes (text, owned items, tables, stories, frames and their layout, undo), which the
  // change counts of those implementations tell.
  struct KeptKey {
    ZelcorFormulaOrder::Key mKey;
    uint64 mStamp = 0;  // the stamp it was read at; it holds while the stamp is the same
  };
  uint64 KeyStamp() const;
  void RefreshKeys();
  void KeepKey(UID formula, const ZelcorFormulaOrder::Key& key);
  const ZelcorFormulaOrder::Key& KeyAt(ZelcorFormulaOrder& order, int32 index);

  void RebuildContextCache();
  // The context's cached list, nil for a context without formulas.
  const UIDList* FindContextList(UID context);

  // Which formulas are listed: a bit for each UID of the dense range a database hands out, a hash set for
  // any other.
  class MemberSet {
   public:
    bool Contains(UID uid) const {
      if (uid.Get() < kDenseLimit) return uid.Get() < mDense.size() && mDense[uid.Get()];
      return mSparse.count(uid) != 0;
    }
    // False when the UID was a member already.
    bool Insert(UID uid);
    void Erase(UID uid);
    void Clear();

   private:
    static constexpr uint32 kDenseLimit = 1u << 24;
    std::vector<bool> mDense;
    std::unordered_set<UID> mSparse;
  };

  UIDList mUIDList;
  MemberSet mMembers;
  std::unordered_map<UID, KeptKey> mKeys;
  uint64 mKeyStamp = 0;
  std::map<UID, UIDList> mContextCache;
  bool16 mContextCacheValid = kFalse;
};
