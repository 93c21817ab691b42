#pragma once

#include "host/object/IPMUnknown.h"
#include "host/strings/PMString.h"
#include "src/common/ZelcorID.h"

class IDataBase;

// Context-name validation and default names for new tables, on the host's utilities boss.
class IZelcorContextUtils : public IPMUnknown {
 public:
  // Letters, digits, spaces and low lines, at least one character.
  virtual bool16 IsNameValid(PMString name) = 0;
  // "Table n" with the lowest n that the front document's context manager does not know; empty when
  // there is no front document.
  virtual PMString GetUniqueContextName() = 0;
  // The same, tested in the given document, which need not be the front one. Never empty for a
  // document; a nil database falls back to the front document.
  virtual PMString GetUniqueContextName(IDataBase* db) = 0;
};
