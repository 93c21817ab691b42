#pragma once

#include "host/db/UIDList.h"
#include "host/object/IPMUnknown.h"
#include "host/text/IStyleInfo.h"

// On a workspace: its styles of each kind, each kind with a root style that every other is based on.
class IStyleGroupManager : public IPMUnknown {
 public:
  virtual UID GetRootStyleUID(IStyleInfo::StyleType type = IStyleInfo::kParagraph) const = 0;
  // Creates a style of the kind, based on basedOn (the root style when kInvalidUID); kInvalidUID when the
  // name is empty or taken within the kind.
  virtual UID CreateStyle(IStyleInfo::StyleType type, const PMString& name, UID basedOn = kInvalidUID) = 0;
  // kInvalidUID when the kind has no style of the name.
  virtual UID FindByName(IStyleInfo::StyleType type, const PMString& name) const = 0;
  virtual UIDList GetStyles(IStyleInfo::StyleType type) const = 0;
};
