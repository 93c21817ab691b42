#pragma once

#include "host/object/CPMUnknown.h"
#include "src/contexts/IZelcorContext.h"

class IPMStream;

// The context of one table, on its table model. Stores its name, which callers check.
class ZelcorTableContext : public CPMUnknown<IZelcorContext> {
 public:
  explicit ZelcorTableContext(IPMUnknown* boss) : CPMUnknown<IZelcorContext>(boss) {}
  ~ZelcorTableContext() override;

  void SetName(PMString name) override;
  PMString GetName() override { return mName; }

  void ReadWrite(IPMStream* stream, ImplementationID id);

 private:
  PMString mName;
};
