#pragma once

#include "host/db/UIDRef.h"

class IDataBase;

// Whether a name lookup can find no name at all because the tables it searches exist and are empty.
// Answers are kept per context while the databases are the same ones and no name table in them changed.
class ZelcorNameCheck {
 public:
  // The context's own table holds no name; with global, the table at the root of globalDataBase holds
  // none either. False when a table or database is missing.
  static bool HasNoNames(const UIDRef& context, bool global, IDataBase* globalDataBase);
};
