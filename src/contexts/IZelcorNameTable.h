#pragma once

#include "host/db/UID.h"
#include "host/object/IPMUnknown.h"
#include "host/strings/WideString.h"
#include "src/common/ZelcorID.h"

class IZelcorName;

// A context's named formulas in the order the user gave them. The table owns them.
class IZelcorNameTable : public IPMUnknown {
 public:
  enum SortFlag { kSortByName = 0, kSortByNameDescending = 1 };

  // A negative position appends.
  virtual void InsertName(UID name, int32 position) = 0;
  virtual void MoveName(int32 from, int32 to) = 0;
  // Takes the first entry of the UID off the table; the named formula stays in the database.
  virtual void RemoveName(UID name) = 0;
  // -1 when not listed.
  virtual int32 GetNameIndex(UID name) = 0;
  virtual int32 GetNameIndex(IZelcorName* name) = 0;
  virtual int32 GetNameCount() const = 0;
  virtual UID GetNthNameUID(int32 i) = 0;
  // Counted; nil outside the table.
  virtual IZelcorName* QueryNthName(int32 i) = 0;
  // Ignores letter case; the first entry with the name wins.
  virtual UID FindByName(const WideString& name) const = 0;
  // Matches exactly; counted, or nil.
  virtual IZelcorName* QueryNameByName(const WideString& name) = 0;
  // Names keep the user's order.
  virtual void Sort(SortFlag flag) = 0;
};
