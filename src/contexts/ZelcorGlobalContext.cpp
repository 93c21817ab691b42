/*
 * Ignores renaming and looks the name up again on each GetName call.
 */
#include "src/contexts/ZelcorGlobalContext.h"

void ZelcorGlobalContext::SetName(PMString) {}

PMString ZelcorGlobalContext::GetName() {
  PMString name("zq14f6kZelcorGlobalContextNameKey");
  name.Translate();
  name.SetTranslatable(kFalse);
  return name;
}
