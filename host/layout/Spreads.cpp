/*
 * Keeps two ordered lists of UIDs, the spreads of a document and the pages of a spread, and saves
 * and loads them. Both interfaces hand their work to the same list class and add the rules for
 * changing it: invalid UIDs and duplicates are ignored, and PreDirty comes before the change.
 * Order is the order of adding, and an index is a place in that order.
 */
#include "host/db/IPMPersist.h"
#include "host/db/IPMStream.h"
#include "host/db/UIDList.h"
#include "host/layout/ISpread.h"
#include "host/layout/ISpreadList.h"
#include "host/layout/LayoutIDs.h"
#include "host/layout/LayoutRegistration.h"
#include "host/object/CPMUnknown.h"

namespace {

// An ordered list of owned UIDs, the shared body of the spread list and a spread's pages.
class OwnedList {
 public:
  int32 Count() const { return static_cast<int32>(mUIDs.size()); }
  // An index out of range, negative ones included, gives kInvalidUID, so a caller may walk until
  // it meets that value.
  UID At(int32 index) const { return index < 0 || index >= Count() ? kInvalidUID : mUIDs[static_cast<size_t>(index)]; }
  int32 IndexOf(UID uid) const {
    for (int32 i = 0; i < Count(); ++i) {
      if (mUIDs[static_cast<size_t>(i)] == uid) return i;
    }
    return -1;
  }
  bool Contains(UID uid) const { return IndexOf(uid) >= 0; }
  void Append(UID uid) { mUIDs.push_back(uid); }
  void ReadWrite(IPMStream* stream, IDataBase* db) {
    // One path serves both directions: the list is filled from the members, transferred, and
    // copied back only after a read that succeeded. A failed read leaves mUIDs as it was.
    UIDList list(db);
    for (UID uid : mUIDs) list.Append(uid);
    list.ReadWriteXferObject(stream);
    if (stream->IsReading() && !stream->Failed()) mUIDs = list.GetUIDs();
  }

 private:
  std::vector<UID> mUIDs;
};

class SpreadList : public CPMUnknown<ISpreadList> {
 public:
  explicit SpreadList(IPMUnknown* boss) : CPMUnknown<ISpreadList>(boss) {}
  int32 GetSpreadCount() const override { return mSpreads.Count(); }
  UID GetNthSpreadUID(int32 index) const override { return mSpreads.At(index); }
  int32 GetSpreadIndex(UID spread) const override { return mSpreads.IndexOf(spread); }
  void AddSpread(UID spread) override {
    // This test comes before PreDirty, so adding a spread a second time does not mark the object
    // as changed.
    if (spread == kInvalidUID || mSpreads.Contains(spread)) return;
    PreDirty();
    mSpreads.Append(spread);
  }
  void ReadWrite(IPMStream* stream, ImplementationID) { mSpreads.ReadWrite(stream, ::GetDataBase(this)); }

 private:
  OwnedList mSpreads;
};

class Spread : public CPMUnknown<ISpread> {
 public:
  explicit Spread(IPMUnknown* boss) : CPMUnknown<ISpread>(boss) {}
  int32 GetNumPages() const override { return mPages.Count(); }
  UID GetNthPageUID(int32 index) const override { return mPages.At(index); }
  int32 GetPageIndex(UID page) const override { return mPages.IndexOf(page); }
  void AddPage(UID page) override {
    if (page == kInvalidUID || mPages.Contains(page)) return;
    PreDirty();
    mPages.Append(page);
  }
  void ReadWrite(IPMStream* stream, ImplementationID) { mPages.ReadWrite(stream, ::GetDataBase(this)); }

 private:
  OwnedList mPages;
};

}  // namespace

void AddSpreadFactories(FactoryRegistry& factories) {
  factories.Register(CREATE_PERSIST_PMINTERFACE(SpreadList, kSpreadListImpl));
  factories.Register(CREATE_PERSIST_PMINTERFACE(Spread, kSpreadImpl));
}
