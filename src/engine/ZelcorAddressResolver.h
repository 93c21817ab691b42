#pragma once

#include "host/object/CPMUnknown.h"
#include "src/engine/IZelcorAddressResolver.h"

// On a context's object: finds cells of the table model it sits on; elsewhere it finds nothing.
class ZelcorAddressResolver : public CPMUnknown<IZelcorAddressResolver> {
 public:
  explicit ZelcorAddressResolver(IPMUnknown* boss) : CPMUnknown<IZelcorAddressResolver>(boss) {}

  IZelcorContent* QueryContent(ZelcorAddressTerm* address) override;
  IZelcorContent* QueryContent(ZelcorAddressTerm* address, ZelcorCellReads* reads) override;
};
