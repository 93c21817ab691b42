#pragma once

#include "src/contexts/ZelcorDependencyList.h"

// The formulas that read a named formula, on the named formula's own object.
class ZelcorNameDependencyList : public ZelcorDependencyList {
 public:
  explicit ZelcorNameDependencyList(IPMUnknown* boss);

 protected:
  IDataBase* QueryWorkDataBase() override;
  UID GetOwnNameUID() override;
};
