/*
 * Presents the plug-in to the host as one object that gives its identity, data version, factories,
 * boss definitions and string tables. ZelcorStartHost starts the application with that object as
 * its only plug-in.
 */
#include "src/common/ZelcorPlugIn.h"

#include "host/services/Application.h"
#include "src/common/ZelcorFactoryList.h"
#include "src/common/ZelcorID.h"
#include "src/common/ZelcorResources.h"

namespace {
class ZelcorPlugIn : public IPlugIn {
 public:
  std::string GetName() const override { return "Zelcor"; }
  uint32 GetPlugInID() const override { return kZelcorPlugInID; }
  // The version of the data this build stores in documents.
  void GetDataVersion(int32* major, int32* minor) const override {
    *major = 1;
    *minor = 2;
  }
  std::vector<ImplementationFactory> GetFactories() const override { return ZelcorFactoryList(); }
  std::vector<std::string> GetBossDefinitions() const override { return ZelcorBossDefinitions(); }
  std::vector<std::string> GetStringTables() const override { return ZelcorStringTables(); }
};
}  // namespace

IPlugIn* GetPlugIn() {
  // Made on the first call and kept until the program ends, so callers share one instance and must
  // not delete it.
  static ZelcorPlugIn plugIn;
  return &plugIn;
}

bool ZelcorStartHost(std::string* error) { return Application::Start({GetPlugIn()}, error); }
