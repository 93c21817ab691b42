#pragma once

#include "host/services/IK2ServiceRegistry.h"
#include "src/common/ZelcorID.h"

// Announces a function boss to the host's service registry; shared by every function boss.
class ZelcorFunctionServiceProvider : public CServiceProvider {
 public:
  explicit ZelcorFunctionServiceProvider(IPMUnknown* boss) : CServiceProvider(boss) {}

  ServiceID GetServiceID() override { return kZelcorFunctionService; }
};
