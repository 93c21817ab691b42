#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/object/ImplementationFactory.h"

// What a plug-in hands the host when it is loaded: its factories, its resources and the version of the
// data it stores in documents.
class IPlugIn {
 public:
  virtual ~IPlugIn() = default;
  virtual std::string GetName() const = 0;
  virtual uint32 GetPlugInID() const = 0;
  virtual void GetDataVersion(int32* major, int32* minor) const = 0;
  virtual std::vector<ImplementationFactory> GetFactories() const = 0;
  // Texts of boss definitions and string tables (see ClassRegistry and StringTable for their forms).
  virtual std::vector<std::string> GetBossDefinitions() const = 0;
  virtual std::vector<std::string> GetStringTables() const = 0;
};

// The plug-ins loaded into the process, with their current data versions.
class PlugInRegistry {
 public:
  static PlugInRegistry& Instance();
  // Installs the plug-in's factories, boss definitions and string tables; false with a message when one
  // of them is refused.
  bool Load(const IPlugIn& plugIn, std::string* error);
  bool IsLoaded(uint32 plugInID) const { return mVersions.count(plugInID) != 0; }
  const std::map<uint32, std::pair<int32, int32>>& GetVersions() const { return mVersions; }

 private:
  std::map<uint32, std::pair<int32, int32>> mVersions;
};
