/*
 * Builds a catalogue of functions from the registered service providers and answers lookups by
 * index, category, name or class. The constructor does the filling: translated names and classes
 * go into ordered maps, the names also into a hash table for lookups by characters, and the
 * function pointers into a list sorted by class. The other methods only read these, and the Query
 * methods hand out counted references through QueryFunctionByClass. A free function keeps the
 * session's registry at hand until a counter, raised by the constructor and destructor, shows a
 * change.
 */
#include "src/functions/ZelcorFunctionRegistry.h"

#include <algorithm>
#include <iterator>

#include "host/object/HostClassIDs.h"
#include "host/object/InterfacePtr.h"
#include "host/services/IK2ServiceRegistry.h"
#include "host/services/ISession.h"
#include "src/common/ZelcorLog.h"
#include "src/functions/IZelcorFunction.h"

namespace {
// Filling and probing must share this hash, or stored names would not be found. It mixes whole
// characters, so case counts.
size_t HashChars(std::u32string_view chars) {
  size_t hash = 2166136261u;
  for (char32_t c : chars) hash = (hash ^ c) * 16777619u;
  return hash;
}

// Counts the registries made and destroyed: the registry kept at hand holds while the count does.
uint64 gRegistryGeneration = 1;
// A plain pointer without a reference of its own, used only while the two counts match.
IZelcorFunctionRegistry* gKeptRegistry = nullptr;
// Starts below gRegistryGeneration, so the first call finds a mismatch and asks the session.
uint64 gKeptGeneration = 0;

PMString Translated(PMString text) {
  if (text.IsTranslatable() && !text.HasTranslated()) text.Translate();
  return text;
}
}  // namespace

IZelcorFunctionRegistry* GetSessionFunctionRegistry() {
  if (gKeptGeneration == gRegistryGeneration) return gKeptRegistry;
  InterfacePtr<IZelcorFunctionRegistry> registry(GetExecutionContextSession(), IID_IZELCORFUNCTIONREGISTRY);
  // Nil is asked for again: the session may not have started yet.
  if (registry == nullptr) return nullptr;
  gKeptRegistry = registry.get();
  // Read after the lookup, which may itself build the registry and raise the count; a value taken
  // earlier would then not match on the next call.
  gKeptGeneration = gRegistryGeneration;
  return gKeptRegistry;
}

uint64 GetFunctionRegistryGeneration() { return gRegistryGeneration; }

ZelcorFunctionRegistry::~ZelcorFunctionRegistry() { ++gRegistryGeneration; }

ZelcorFunctionRegistry::ZelcorFunctionRegistry(IPMUnknown* boss) : CPMUnknown<IZelcorFunctionRegistry>(boss) {
  ++gRegistryGeneration;
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IK2ServiceRegistry> serviceRegistry(session, IID_IK2SERVICEREGISTRY);
  if (serviceRegistry == nullptr) {
    ZELCOR_LOG_NIL("serviceRegistry");
    return;
  }
  // Walked from the highest index down, so that of two functions with one translated name the
  // provider with the lower index keeps it.
  const int32 count = serviceRegistry->GetServiceProviderCount(kZelcorFunctionService);
  for (int32 i = count - 1; i >= 0; --i) {
    InterfacePtr<IK2ServiceProvider> provider(serviceRegistry->QueryNthServiceProvider(kZelcorFunctionService, i));
    InterfacePtr<IZelcorFunction> function(provider, IID_IZELCORFUNCTION);
    if (function == nullptr) {
      ZELCOR_LOG_NIL("function");
      return;
    }
    const PMString name = Translated(function->GetName());
    const PMString category = Translated(function->GetCategory());
    const ClassID functionClass = serviceRegistry->GetNthServiceProviderID(kZelcorFunctionService, i);
    // A later write replaces an earlier one: if providers 2 and 5 share a name, 5 is stored first
    // and 2 overwrites it. When their classes differ, mClassToNameMap still holds both.
    mNameToClassMap[name] = functionClass;
    mClassToNameMap[functionClass] = name;
    mCategoryToFunctionsMap[category].insert(name);
    mFunctions.emplace_back(functionClass, function.get());
  }
  mNames.reserve(mNameToClassMap.size());
  for (const auto& entry : mNameToClassMap) mNames.emplace_back(entry.first.GetChars(), entry.second);
  // Open addressing, at most half full.
  size_t slots = 16;
  while (slots < 2 * mNames.size()) slots *= 2;
  // For 20 names the size grows from 16 through 32 to 64. A power of two lets slots - 1 serve as
  // the mask, and the free slots make a probe for an unknown name end at a -1.
  mSlots.assign(slots, -1);
  for (size_t i = 0; i < mNames.size(); ++i) {
    size_t slot = HashChars(mNames[i].first) & (slots - 1);
    while (mSlots[slot] >= 0) slot = (slot + 1) & (slots - 1);
    mSlots[slot] = static_cast<int32>(i);
  }
  // Of two providers of one class the lower index is the one the service registry finds.
  std::reverse(mFunctions.begin(), mFunctions.end());
  // After the reversal, entries of one class stand with the lower index first. The stable sort
  // keeps that order and std::unique keeps the first of each run; an unstable sort could leave
  // either one.
  std::stable_sort(mFunctions.begin(), mFunctions.end(),
                   [](const auto& a, const auto& b) { return a.first.Get() < b.first.Get(); });
  mFunctions.erase(std::unique(mFunctions.begin(), mFunctions.end(),
                               [](const auto& a, const auto& b) { return a.first == b.first; }),
                   mFunctions.end());
}

int32 ZelcorFunctionRegistry::GetCategoryCount() { return static_cast<int32>(mCategoryToFunctionsMap.size()); }

PMString ZelcorFunctionRegistry::GetNthCategory(int32 i) {
  if (i < 0 || i >= static_cast<int32>(mCategoryToFunctionsMap.size())) {
    ZELCOR_LOG_FALSE("i >= 0 && i < mCategoryToFunctionsMap.size()");
    return PMString();
  }
  return std::next(mCategoryToFunctionsMap.begin(), i)->first;
}

int32 ZelcorFunctionRegistry::GetFunctionCount(PMString category) {
  // A name found in two categories counts once here, but once in each category's own count.
  if (category.IsEmpty()) return static_cast<int32>(mNameToClassMap.size());
  auto found = mCategoryToFunctionsMap.find(category);
  return found == mCategoryToFunctionsMap.end() ? 0 : static_cast<int32>(found->second.size());
}

IZelcorFunction* ZelcorFunctionRegistry::QueryNthFunction(int32 i, PMString category) {
  if (category.IsEmpty()) {
    if (i < 0 || i >= static_cast<int32>(mNameToClassMap.size())) {
      ZELCOR_LOG_FALSE("i >= 0 && i < mNameToClassMap.size()");
      return nullptr;
    }
    return QueryFunctionByClass(std::next(mNameToClassMap.begin(), i)->second);
  }
  auto found = mCategoryToFunctionsMap.find(category);
  if (found == mCategoryToFunctionsMap.end()) return nullptr;
  if (i < 0 || i >= static_cast<int32>(found->second.size())) {
    ZELCOR_LOG_FALSE("i >= 0 && i < mCategoryToFunctionsMap[category].size()");
    return nullptr;
  }
  // A category holds names only, so a name shared by two functions leads to the one kept in
  // mNameToClassMap.
  return QueryFunctionByName(*std::next(found->second.begin(), i));
}

PMString ZelcorFunctionRegistry::FindFunctionByClass(ClassID functionClass) {
  auto found = mClassToNameMap.find(functionClass);
  return found == mClassToNameMap.end() ? PMString() : found->second;
}

ClassID ZelcorFunctionRegistry::FindFunctionByName(const PMString& name) {
  auto found = mNameToClassMap.find(name);
  return found == mNameToClassMap.end() ? kInvalidClass : found->second;
}

ClassID ZelcorFunctionRegistry::FindFunctionByChars(std::u32string_view name) {
  // The table is empty when the constructor returned early, and there is then no slot to probe.
  if (mSlots.empty()) return kInvalidClass;
  const size_t mask = mSlots.size() - 1;
  for (size_t slot = HashChars(name) & mask;; slot = (slot + 1) & mask) {
    const int32 entry = mSlots[slot];
    if (entry < 0) return kInvalidClass;
    // Different names can meet in one probe run, so the characters decide, not the hash.
    if (mNames[static_cast<size_t>(entry)].first == name) return mNames[static_cast<size_t>(entry)].second;
  }
}

IZelcorFunction* ZelcorFunctionRegistry::QueryFunctionByClass(ClassID functionClass) {
  // Every kept function is registered.
  auto kept = std::lower_bound(mFunctions.begin(), mFunctions.end(), functionClass,
                               [](const auto& entry, ClassID key) { return entry.first.Get() < key.Get(); });
  if (kept != mFunctions.end() && kept->first == functionClass) {
    // The list owns no reference, so one is added for the caller to release.
    kept->second->AddRef();
    return kept->second;
  }
  if (mClassToNameMap.count(functionClass) == 0) return nullptr;
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IK2ServiceRegistry> serviceRegistry(session, IID_IK2SERVICEREGISTRY);
  ZELCOR_CHECK_NIL(serviceRegistry, nullptr);
  InterfacePtr<IK2ServiceProvider> provider(
      serviceRegistry->QueryServiceProviderByClassID(kZelcorFunctionService, functionClass));
  InterfacePtr<IZelcorFunction> function(provider, IID_IZELCORFUNCTION);
  ZELCOR_CHECK_NIL(function, nullptr);
  // Hands the reference to the caller instead of releasing it when the pointer leaves scope.
  return function.forget();
}

IZelcorFunction* ZelcorFunctionRegistry::QueryFunctionByName(const PMString& name) {
  auto found = mNameToClassMap.find(name);
  return found == mNameToClassMap.end() ? nullptr : QueryFunctionByClass(found->second);
}
