#pragma once

#include "host/object/CPMUnknown.h"
#include "src/contexts/IZelcorContext.h"

// The document's global context on the document root. Its name is not stored: it is the translation of
// a string key, so that it follows the language the document is read in.
class ZelcorGlobalContext : public CPMUnknown<IZelcorContext> {
 public:
  explicit ZelcorGlobalContext(IPMUnknown* boss) : CPMUnknown<IZelcorContext>(boss) {}

  void SetName(PMString name) override;
  PMString GetName() override;
};
