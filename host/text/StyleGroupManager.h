#pragma once

#include "host/object/CPMUnknown.h"
#include "host/text/IStyleGroupManager.h"

class IPMStream;

// A workspace's styles: per kind a root style and the styles made since, all owned by the workspace.
class StyleGroupManager : public CPMUnknown<IStyleGroupManager> {
 public:
  explicit StyleGroupManager(IPMUnknown* boss) : CPMUnknown<IStyleGroupManager>(boss) {}
  UID GetRootStyleUID(IStyleInfo::StyleType type) const override;
  UID CreateStyle(IStyleInfo::StyleType type, const PMString& name, UID basedOn) override;
  UID FindByName(IStyleInfo::StyleType type, const PMString& name) const override;
  UIDList GetStyles(IStyleInfo::StyleType type) const override;
  // Makes the three root styles once; the workspace's first style of each kind is its root.
  void SetUpRootStyles();
  void ReadWrite(IPMStream* stream, ImplementationID id);

 private:
  static constexpr int kKinds = 3;
  std::vector<UID> mStyles[kKinds];
};
