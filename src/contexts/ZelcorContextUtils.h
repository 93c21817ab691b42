/*
 * Keeps no state between calls; the overload without a database looks in the active context's
 * document each time it is called.
 */
#pragma once

#include "host/object/CPMUnknown.h"
#include "src/contexts/IZelcorContextUtils.h"

class ZelcorContextUtils : public CPMUnknown<IZelcorContextUtils> {
 public:
  explicit ZelcorContextUtils(IPMUnknown* boss) : CPMUnknown<IZelcorContextUtils>(boss) {}

  bool16 IsNameValid(PMString name) override;
  PMString GetUniqueContextName() override;
  PMString GetUniqueContextName(IDataBase* db) override;
};
