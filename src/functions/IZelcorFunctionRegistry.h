#pragma once

#include <string_view>

#include "host/object/IPMUnknown.h"
#include "host/strings/PMString.h"
#include "src/common/ZelcorID.h"

class IZelcorFunction;

// The catalogue of library functions by translated category, translated name and class, on the
// session (IID_IZELCORFUNCTIONREGISTRY). Built once at start-up; only read afterwards.
class IZelcorFunctionRegistry : public IPMUnknown {
 public:
  virtual int32 GetCategoryCount() = 0;
  // Empty for an index out of range.
  virtual PMString GetNthCategory(int32 i) = 0;
  // An empty category counts every function name.
  virtual int32 GetFunctionCount(PMString category) = 0;
  // Counted; nil for an index out of range or an unknown category.
  virtual IZelcorFunction* QueryNthFunction(int32 i, PMString category) = 0;
  // The translated name; empty for a class that is not registered.
  virtual PMString FindFunctionByClass(ClassID functionClass) = 0;
  // kInvalidClass when no function has that translated name (exact, case included).
  virtual ClassID FindFunctionByName(const PMString& name) = 0;
  // As FindFunctionByName, for a name given by its characters.
  virtual ClassID FindFunctionByChars(std::u32string_view name) = 0;
  // Counted; nil when the class is not registered.
  virtual IZelcorFunction* QueryFunctionByClass(ClassID functionClass) = 0;
  virtual IZelcorFunction* QueryFunctionByName(const PMString& name) = 0;
};

// The session's registry, not counted; nil before there is one. Kept at hand until a registry is made or
// destroyed.
IZelcorFunctionRegistry* GetSessionFunctionRegistry();
// Changes whenever a registry is made or destroyed: what was found in one holds while it stays.
uint64 GetFunctionRegistryGeneration();
