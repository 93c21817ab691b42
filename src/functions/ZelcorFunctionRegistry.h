#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/object/CPMUnknown.h"
#include "src/functions/IZelcorFunctionRegistry.h"

// The function catalogue on the session, filled once from the providers of kZelcorFunctionService.
class ZelcorFunctionRegistry : public CPMUnknown<IZelcorFunctionRegistry> {
 public:
  explicit ZelcorFunctionRegistry(IPMUnknown* boss);
  ~ZelcorFunctionRegistry() override;

  int32 GetCategoryCount() override;
  PMString GetNthCategory(int32 i) override;
  int32 GetFunctionCount(PMString category) override;
  IZelcorFunction* QueryNthFunction(int32 i, PMString category) override;
  PMString FindFunctionByClass(ClassID functionClass) override;
  ClassID FindFunctionByName(const PMString& name) override;
  ClassID FindFunctionByChars(std::u32string_view name) override;
  IZelcorFunction* QueryFunctionByClass(ClassID functionClass) override;
  IZelcorFunction* QueryFunctionByName(const PMString& name) override;

 private:
  std::map<PMString, std::set<PMString>> mCategoryToFunctionsMap;
  std::map<PMString, ClassID> mNameToClassMap;
  std::map<ClassID, PMString> mClassToNameMap;
  // The names' characters, for lookups without a string, and their hash table of indexes (-1: empty).
  std::vector<std::pair<std::u32string, ClassID>> mNames;
  std::vector<int32> mSlots;
  // The providers' functions by class, sorted; the service registry keeps them for the session's life.
  std::vector<std::pair<ClassID, IZelcorFunction*>> mFunctions;
};
