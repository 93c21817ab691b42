#include "src/contexts/ZelcorNameContextAccess.h"

#include <map>
#include <unordered_map>

#include "host/db/IPMPersist.h"
#include "host/object/InterfacePtr.h"
#include "src/common/ZelcorLog.h"
#include "src/contexts/IZelcorContext.h"
#include "src/contexts/IZelcorContextMgr.h"
#include "src/contexts/IZelcorNameTable.h"
#include "src/contexts/ZelcorLookupIndex.h"

namespace {

// The answers of the walk over a document's registered contexts and their name tables: for each named
// formula the first context that lists it, and where the walk stopped at a context it could not use.
// Evaluation and the cycle search ask for a named formula's context again and again.
struct NameContexts {
  uint64 generation = 0;
  std::unordered_map<UID, UID> first;
  int32 broken = -1;
  const char* brokenCheck = nullptr;
};

std::map<const IDataBase*, NameContexts>& Cache() {
  static std::map<const IDataBase*, NameContexts> cache;
  return cache;
}

void Build(IZelcorContextMgr* contextMgr, NameContexts* index) {
  index->first.clear();
  index->broken = -1;
  index->brokenCheck = nullptr;
  for (int32 i = 0; i < contextMgr->GetContextCount(); ++i) {
    InterfacePtr<IZelcorContext> context(contextMgr->QueryNthContext(i));
    InterfacePtr<IZelcorNameTable> nameTable(context, IID_IZELCORNAMETABLE);
    if (context == nullptr || nameTable == nullptr) {
      index->broken = i;
      index->brokenCheck = context == nullptr ? "context" : "nameTable";
      break;
    }
    const UID contextUID = contextMgr->GetNthContextUID(i);
    for (int32 j = 0; j < nameTable->GetNameCount(); ++j) index->first.emplace(nameTable->GetNthNameUID(j), contextUID);
  }
  // Taken after the walk: loading stored data while walking invalidates, but the walk saw the result.
  index->generation = ZelcorLookupIndex::GetGeneration();
}

// Whether the context where the walk stopped can be used now (an undo may have brought it back).
bool16 IsUsable(IZelcorContextMgr* contextMgr, int32 i) {
  const UID uid = contextMgr->GetNthContextUID(i);
  IDataBase* db = ::GetDataBase(contextMgr);
  InterfacePtr<IZelcorContext> context(db, uid, IID_IZELCORCONTEXT);
  InterfacePtr<IZelcorNameTable> nameTable(db, uid, IID_IZELCORNAMETABLE);
  return context != nullptr && nameTable != nullptr;
}

}  // namespace

IZelcorContext* ZelcorNameContextAccess::QueryContext() {
  const UIDRef ref = GetContextRef();
  if (ref.GetDataBase() == nullptr) return nullptr;
  return InterfacePtr<IZelcorContext>(ref, IID_IZELCORCONTEXT).forget();
}

IDataBase* ZelcorNameContextAccess::GetContextDataBase() { return ::GetDataBase(this); }

UID ZelcorNameContextAccess::GetContextUID() {
  IDataBase* db = GetContextDataBase();
  InterfacePtr<IZelcorContextMgr> contextMgr(db, kRootUID, IID_IZELCORCONTEXTMGR);
  ZELCOR_CHECK_NIL(contextMgr, kInvalidUID);

  std::map<const IDataBase*, NameContexts>& cache = Cache();
  const uint64 generation = ZelcorLookupIndex::GetGeneration();
  NameContexts& index = cache[db];
  bool built = false;
  if (index.generation != generation) {
    // Entries of other documents built under an older generation are stale too; closed ones among them.
    for (auto it = cache.begin(); it != cache.end();) {
      it = it->first != db && it->second.generation != generation ? cache.erase(it) : std::next(it);
    }
    Build(contextMgr, &index);
    built = true;
  }
  auto found = index.first.find(::GetUID(this));
  if (found == index.first.end() && index.broken >= 0 && !built && IsUsable(contextMgr, index.broken)) {
    Build(contextMgr, &index);
    found = index.first.find(::GetUID(this));
  }
  if (found != index.first.end()) return found->second;
  if (index.broken >= 0) ZelcorLog::LogFailedCheck(__FILE__, __LINE__, index.brokenCheck, ZelcorLog::kNil);
  return kInvalidUID;
}
