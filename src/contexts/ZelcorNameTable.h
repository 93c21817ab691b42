#pragma once

#include "host/db/UIDList.h"
#include "host/object/CPMUnknown.h"
#include "src/contexts/IZelcorNameTable.h"
#include "src/contexts/ZelcorLookupIndex.h"

class IPMStream;

// A context's named formulas, on the object that carries the context; streamed as owned objects, so
// that the named formulas belong to that object.
class ZelcorNameTable : public CPMUnknown<IZelcorNameTable> {
 public:
  explicit ZelcorNameTable(IPMUnknown* boss);
  ~ZelcorNameTable() override;

  void InsertName(UID name, int32 position) override;
  void MoveName(int32 from, int32 to) override;
  void RemoveName(UID name) override;
  int32 GetNameIndex(UID name) override { return mList.Location(name); }
  int32 GetNameIndex(IZelcorName* name) override;
  int32 GetNameCount() const override { return mList.Length(); }
  UID GetNthNameUID(int32 i) override;
  IZelcorName* QueryNthName(int32 i) override;
  UID FindByName(const WideString& name) const override;
  IZelcorName* QueryNameByName(const WideString& name) override;
  void Sort(SortFlag) override {}

  void ReadWrite(IPMStream* stream, ImplementationID id);

 private:
  void BuildIndex() const;

  UIDList mList;
  // Named formulas by name without case, for the engine's lookups.
  mutable ZelcorLookupIndex mIndex;
};
