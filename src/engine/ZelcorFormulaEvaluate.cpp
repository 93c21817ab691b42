// Evaluation of ZelcorFormula: the stack machine over the postfix list, operators, function calls,
// operand values and the cycle search that runs before every evaluation.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/object/InterfacePtr.h"
#include "host/strings/StringUtils.h"
#include "host/tables/ITableModel.h"
#include "host/tables/TableIDs.h"
#include "src/common/ZelcorLog.h"
#include "src/contexts/IZelcorContext.h"
#include "src/contexts/IZelcorContextAccess.h"
#include "src/contexts/IZelcorContextMgr.h"
#include "src/contexts/IZelcorFormulaLocation.h"
#include "src/contexts/IZelcorNameTable.h"
#include "src/engine/IZelcorAddressResolver.h"
#include "src/engine/IZelcorContent.h"
#include "src/engine/ZelcorContent.h"
#include "src/engine/ZelcorCycleCache.h"
#include "src/engine/ZelcorFormula.h"
#include "src/engine/ZelcorNameCheck.h"
#include "src/engine/ZelcorTypes.h"
#include "src/functions/IZelcorFunction.h"

namespace {

// Numbers closer than this are equal, and a divisor smaller than this counts as zero.
constexpr double kTolerance = 1e-8;

// Named formulas nested deeper than this end in the general evaluation error instead of exhausting the
// stack; the values of a formula's named formulas are worked out beforehand, so only references that the
// cycle search cannot see come near it.
constexpr int32 kMaxNesting = 64;

const char kCyclePrefix[] = "Evaluation leads to a cycle: ";

bool16 Exists(const UIDRef& ref) {
  IDataBase* db = ref.GetDataBase();
  return db != nullptr && ref.GetUID() != kInvalidUID && db->GetClass(ref.GetUID()) != kInvalidClass;
}

PMString Parameter(const WideString& text) {
  PMString parameter(text);
  parameter.SetTranslatable(kFalse);
  return parameter;
}

PMString Parameter(PMString text) {
  text.SetTranslatable(kFalse);
  return text;
}

// An error whose message is the translated key with its parameters put in.
ZelcorTerm* NewTranslatedError(ErrorCode code, const char* key, const PMString& p1 = kNullString,
                               const PMString& p2 = kNullString) {
  PMString message(key);
  message.Translate();
  StringUtils::ReplaceStringParameters(&message, p1, p2);
  return new ZelcorErrorTerm(code, message);
}

// An error with a fixed English text that is no key.
ZelcorTerm* NewFixedError(ErrorCode code, const char* text) {
  PMString message(text);
  message.SetTranslated();
  return new ZelcorErrorTerm(code, message);
}

// An error whose message is a key, translated only when the term's text is taken.
ZelcorTerm* NewKeyError(ErrorCode code, const char* key) { return new ZelcorErrorTerm(code, PMString(key)); }

ZelcorTerm* NewCycleError(const WideString& chain) {
  PMString message(kCyclePrefix);
  message.AppendW(chain);
  message.SetTranslated();
  return new ZelcorErrorTerm(kZelcorGeneralEvaluationError, message);
}

bool IsError(ZelcorTerm* term) { return term != nullptr && term->GetType() == ZelcorTerm::kError; }

bool IsCycleError(ZelcorTerm* term) {
  return IsError(term) && static_cast<ZelcorErrorTerm*>(term)->GetErrorCode() == kZelcorGeneralEvaluationError;
}

void FreeStack(ZelcorFormula::OperandStack& operands) {
  while (!operands.empty()) {
    delete operands.top();
    operands.pop();
  }
}

PMString ContextName(const UIDRef& context, bool16* found) {
  InterfacePtr<IZelcorContext> contextInterface;
  if (context.GetDataBase() != nullptr) contextInterface = InterfacePtr<IZelcorContext>(context, IID_IZELCORCONTEXT);
  *found = contextInterface != nullptr;
  return contextInterface != nullptr ? contextInterface->GetName() : PMString();
}

// ---- the named formulas of one outermost evaluation

// What one outermost evaluation knows while it runs: the values of the named formulas worked out so far,
// the formulas that cannot reach themselves, and the named formulas being evaluated. Evaluation runs on
// the host's main thread only, so one scope at a time exists.
// The context of a formula as its context access gives it.
struct FormulaContext {
  bool mFound = false;
  UIDRef mRef;
  IDataBase* mDataBase = nullptr;
};

struct NameLookup;

// A set of objects that most evaluations fill with one or two: the first few are kept in place.
class ObjectSet {
 public:
  size_t count(const UIDRef& ref) const {
    if (std::find(mFew.begin(), mFew.end(), ref) != mFew.end()) return 1;
    return mMany.count(ref);
  }
  void insert(const UIDRef& ref) {
    if (count(ref) != 0) return;
    if (mFew.size() < kFew) {
      mFew.push_back(ref);
    } else {
      mMany.insert(ref);
    }
  }
  template <typename Iterator>
  void insert(Iterator first, Iterator last) {
    for (; first != last; ++first) insert(*first);
  }

 private:
  static constexpr size_t kFew = 4;
  boost::container::small_vector<UIDRef, kFew> mFew;
  std::set<UIDRef> mMany;
};

struct EvaluationScope {
  ~EvaluationScope() {
    for (auto& entry : mValues) delete entry.second;
  }
  std::map<UIDRef, ZelcorTerm*> mValues;
  ObjectSet mAcyclic;
  std::vector<std::pair<UIDRef, WideString>> mActive;
  // Nothing changes a document while it evaluates, so what one lookup found holds for the whole scope.
  // The first formula asked, as a rule the outermost one, is kept apart.
  const IPMUnknown* mFirstContextBoss = nullptr;
  FormulaContext mFirstContext;
  std::map<const IPMUnknown*, FormulaContext> mContexts;
  std::map<std::pair<UIDRef, std::u32string>, std::pair<int32, UIDRef>> mNames[2];
  // Per context (own or the formula's), whether every table a lookup there asks is empty: then every
  // address is read as its cell without a lookup per name.
  // Both are kept per context, of which a document has few: searched in place.
  boost::container::small_vector<std::pair<UIDRef, bool>, 4> mNoNames[2];
  boost::container::small_vector<std::pair<UIDRef, InterfacePtr<IZelcorAddressResolver>>, 4> mResolvers;
  // The last answers of the lookups above, asked again for every cell a formula reads.
  struct LastNoName {
    const IPMUnknown* mBoss = nullptr;
    UIDRef mOwn;
    bool mResult = false;
    UIDRef mSearched;
  };
  LastNoName mLastNoName;
  const IPMUnknown* mLastContextBoss = nullptr;
  FormulaContext mLastContext;
  UIDRef mLastResolverContext;
  IZelcorAddressResolver* mLastResolver = nullptr;
  // The last address read as its cell with no name to look up: its formula, its own context, and the
  // context and resolver it was read through, all fixed for the scope.
  struct LastCellRead {
    const IPMUnknown* mBoss = nullptr;
    UIDRef mOwn;
    UIDRef mContext;
    IZelcorAddressResolver* mResolver = nullptr;
  };
  LastCellRead mLastCellRead;
  ZelcorCellReads mCellReads;
};

EvaluationScope* gScope = nullptr;

// Storage for operand stacks and argument lists, kept for the next evaluation instead of allocated for
// each: evaluations and calls nest, so each takes its own and gives it back empty.
class SpareLists {
 public:
  std::vector<ZelcorTerm*> Take() {
    if (mSpare.empty()) return {};
    std::vector<ZelcorTerm*> list = std::move(mSpare.back());
    mSpare.pop_back();
    return list;
  }
  void Give(std::vector<ZelcorTerm*>& list) {
    list.clear();
    // Lists grown for large ranges are not kept.
    if (mSpare.size() < kKept && list.capacity() <= kLargest) mSpare.push_back(std::move(list));
  }

 private:
  static constexpr size_t kKept = 16;
  static constexpr size_t kLargest = 1024;
  std::vector<std::vector<ZelcorTerm*>> mSpare;
};

SpareLists gSpareLists;

FormulaContext GetFormulaContext(const IPMUnknown* formulaBoss) {
  if (gScope != nullptr) {
    if (gScope->mLastContextBoss != nullptr && gScope->mLastContextBoss == formulaBoss) return gScope->mLastContext;
    if (gScope->mFirstContextBoss != nullptr && gScope->mFirstContextBoss == formulaBoss) {
      gScope->mLastContextBoss = formulaBoss;
      gScope->mLastContext = gScope->mFirstContext;
      return gScope->mFirstContext;
    }
    auto known = gScope->mContexts.find(formulaBoss);
    if (known != gScope->mContexts.end()) {
      gScope->mLastContextBoss = formulaBoss;
      gScope->mLastContext = known->second;
      return known->second;
    }
  }
  FormulaContext context;
  InterfacePtr<IZelcorContextAccess> contextAccess(formulaBoss, IID_IZELCORCONTEXTACCESS);
  if (contextAccess != nullptr) {
    context.mFound = true;
    context.mRef = contextAccess->GetContextRef();
    context.mDataBase = contextAccess->GetContextDataBase();
  }
  if (gScope != nullptr) {
    if (gScope->mFirstContextBoss == nullptr) {
      gScope->mFirstContextBoss = formulaBoss;
      gScope->mFirstContext = context;
    } else {
      gScope->mContexts[formulaBoss] = context;
    }
    gScope->mLastContextBoss = formulaBoss;
    gScope->mLastContext = context;
  }
  return context;
}

IZelcorAddressResolver* GetResolver(const UIDRef& context) {
  if (gScope == nullptr) return nullptr;
  if (gScope->mLastResolver != nullptr && gScope->mLastResolverContext == context) return gScope->mLastResolver;
  IZelcorAddressResolver* resolver = nullptr;
  bool found = false;
  for (const auto& known : gScope->mResolvers) {
    if (known.first == context) {
      resolver = known.second.get();
      found = true;
      break;
    }
  }
  if (!found) {
    gScope->mResolvers.emplace_back(context, InterfacePtr<IZelcorAddressResolver>(context, IID_IZELCORADDRESSRESOLVER));
    resolver = gScope->mResolvers.back().second.get();
  }
  gScope->mLastResolverContext = context;
  gScope->mLastResolver = resolver;
  return resolver;
}

// The value of the named formula of ref, through the scope: once per outermost evaluation, and a
// formula already being evaluated gives the cycle error instead of recursing.
ZelcorTerm* EvaluateNamedFormula(const UIDRef& ref, const WideString& name) {
  if (gScope != nullptr) {
    auto known = gScope->mValues.find(ref);
    if (known != gScope->mValues.end()) return known->second->Duplicate();
    for (size_t i = 0; i < gScope->mActive.size(); ++i) {
      if (gScope->mActive[i].first != ref) continue;
      WideString chain;
      for (size_t k = i; k < gScope->mActive.size(); ++k) {
        chain.Append(gScope->mActive[k].second);
        chain.Append(WideString(" -> "));
      }
      chain.Append(gScope->mActive[i].second);
      return NewCycleError(chain);
    }
    if (static_cast<int32>(gScope->mActive.size()) >= kMaxNesting) {
      return NewFixedError(kZelcorGeneralEvaluationError, "General Evaluation Error");
    }
  }
  InterfacePtr<IZelcorFormula> formula(ref, IID_IZELCORFORMULA);
  if (formula == nullptr) {
    ZELCOR_LOG_NIL("formula");
    return NewFixedError(kZelcorGeneralNameError, "General Name Error");
  }
  if (gScope != nullptr) gScope->mActive.emplace_back(ref, name);
  ZelcorTerm* value = formula->EvaluateToTerm();
  if (gScope != nullptr) {
    gScope->mActive.pop_back();
    if (value != nullptr) gScope->mValues[ref] = value->Duplicate();
  }
  if (value == nullptr) return NewFixedError(kZelcorGeneralNameError, "General Name Error");
  return value;
}

// Where a name is looked up: in its own context when that exists, else in the formula's context and then
// in the document's global name table.
struct NameLookup {
  enum Outcome { kFound, kNotFound, kFailed };
  Outcome mOutcome = kFailed;
  UIDRef mFormula;   // the named formula when found
  UIDRef mSearched;  // the context named in the not-found error
};

NameLookup LookUpName(IPMUnknown* formulaBoss, const UIDRef& ownContext, const WideString& name);

// Whether a lookup in the context finds no name whatever the name: its own table, or for the formula's
// context that table and the global one, exist and are empty. Missing tables are left to the lookup,
// which reports them.
bool HasNoNames(bool own, const UIDRef& context, IDataBase* db) {
  return ZelcorNameCheck::HasNoNames(context, !own, db);
}

bool FindsNoNameInScope(IPMUnknown* formulaBoss, const UIDRef& ownContext, UIDRef* searchedContext);

// Whether, within a scope, a lookup from the formula in the context finds no name whatever the name;
// then the context searched is set.
bool FindsNoName(IPMUnknown* formulaBoss, const UIDRef& ownContext, UIDRef* searchedContext) {
  if (gScope == nullptr) return false;
  EvaluationScope::LastNoName& last = gScope->mLastNoName;
  if (last.mBoss != nullptr && last.mBoss == formulaBoss && last.mOwn == ownContext) {
    if (last.mResult) *searchedContext = last.mSearched;
    return last.mResult;
  }
  const bool result = FindsNoNameInScope(formulaBoss, ownContext, &last.mSearched);
  last.mBoss = formulaBoss;
  last.mOwn = ownContext;
  last.mResult = result;
  if (result) *searchedContext = last.mSearched;
  return result;
}

bool FindsNoNameInScope(IPMUnknown* formulaBoss, const UIDRef& ownContext, UIDRef* searchedContext) {
  const bool own = Exists(ownContext);
  const FormulaContext formulaContext = own ? FormulaContext() : GetFormulaContext(formulaBoss);
  if (!own && !formulaContext.mFound) return false;
  const UIDRef& searched = own ? ownContext : formulaContext.mRef;
  auto& known = gScope->mNoNames[own ? 1 : 0];
  auto empty = std::find_if(known.begin(), known.end(),
                            [&](const std::pair<UIDRef, bool>& entry) { return entry.first == searched; });
  if (empty == known.end()) {
    known.emplace_back(searched, HasNoNames(own, searched, formulaContext.mDataBase));
    empty = known.end() - 1;
  }
  if (empty->second) *searchedContext = searched;
  return empty->second;
}

// Whether evaluation of the terms can read no named formula: no name, no context qualifier, and no
// address whose text a name could have.
bool ReadsNoName(IPMUnknown* formulaBoss, const std::vector<ZelcorTerm*>& terms) {
  UIDRef emptyContext;
  // Nor do the named formulas of its own context, which might read its cell unregistered, exist.
  if (!FindsNoName(formulaBoss, UIDRef(), &emptyContext)) return false;
  for (ZelcorTerm* term : terms) {
    if (term == nullptr) return false;
    switch (term->GetType()) {
      case ZelcorTerm::kName:
        return false;
      case ZelcorTerm::kOperator: {
        const UTF32TextChar op = static_cast<ZelcorOperatorTerm*>(term)->GetOperator();
        if (op == U'.' || op == U'!') return false;
        break;
      }
      case ZelcorTerm::kAddress:
        if (!FindsNoName(formulaBoss, static_cast<ZelcorAddressTerm*>(term)->GetContext(), &emptyContext)) return false;
        break;
      default:
        break;
    }
  }
  return true;
}

NameLookup FindNamedFormula(IPMUnknown* formulaBoss, const UIDRef& ownContext, const WideString& name) {
  if (gScope == nullptr) return LookUpName(formulaBoss, ownContext, name);
  UIDRef emptyContext;
  if (FindsNoName(formulaBoss, ownContext, &emptyContext)) {
    NameLookup lookup;
    lookup.mOutcome = NameLookup::kNotFound;
    lookup.mSearched = emptyContext;
    return lookup;
  }
  const bool own = Exists(ownContext);
  const FormulaContext formulaContext = own ? FormulaContext() : GetFormulaContext(formulaBoss);
  const UIDRef& searched = own ? ownContext : formulaContext.mRef;
  auto& names = gScope->mNames[own ? 1 : 0];
  const auto key = std::make_pair(searched, name.GetChars());
  auto known = names.find(key);
  if (known != names.end() && (own || formulaContext.mFound)) {
    NameLookup lookup;
    lookup.mOutcome = static_cast<NameLookup::Outcome>(known->second.first);
    (lookup.mOutcome == NameLookup::kFound ? lookup.mFormula : lookup.mSearched) = known->second.second;
    return lookup;
  }
  const NameLookup lookup = LookUpName(formulaBoss, ownContext, name);
  // Failures are logged each time they happen, so only answers are kept.
  if (lookup.mOutcome != NameLookup::kFailed) {
    names[key] = std::make_pair(static_cast<int32>(lookup.mOutcome),
                                lookup.mOutcome == NameLookup::kFound ? lookup.mFormula : lookup.mSearched);
  }
  return lookup;
}

NameLookup LookUpName(IPMUnknown* formulaBoss, const UIDRef& ownContext, const WideString& name) {
  NameLookup lookup;
  if (Exists(ownContext)) {
    InterfacePtr<IZelcorNameTable> nameTable(ownContext, IID_IZELCORNAMETABLE);
    ZELCOR_CHECK_NIL(nameTable, lookup);
    const UID uid = nameTable->FindByName(name);
    lookup.mSearched = ownContext;
    if (uid != kInvalidUID && Exists(UIDRef(ownContext.GetDataBase(), uid))) {
      lookup.mOutcome = NameLookup::kFound;
      lookup.mFormula = UIDRef(ownContext.GetDataBase(), uid);
    } else {
      lookup.mOutcome = NameLookup::kNotFound;
    }
    return lookup;
  }
  const FormulaContext context = GetFormulaContext(formulaBoss);
  if (!context.mFound) {
    ZELCOR_LOG_NIL("contextAccess");
    return lookup;
  }
  const UIDRef formulaContext = context.mRef;
  IDataBase* db = context.mDataBase;
  InterfacePtr<IZelcorNameTable> defaultNameTable;
  if (formulaContext.GetDataBase() != nullptr) {
    defaultNameTable = InterfacePtr<IZelcorNameTable>(formulaContext, IID_IZELCORNAMETABLE);
  }
  ZELCOR_CHECK_NIL(defaultNameTable, lookup);
  UID uid = defaultNameTable->FindByName(name);
  if (uid != kInvalidUID && Exists(UIDRef(db, uid))) {
    lookup.mOutcome = NameLookup::kFound;
    lookup.mFormula = UIDRef(db, uid);
    return lookup;
  }
  InterfacePtr<IZelcorNameTable> globalNameTable;
  if (db != nullptr) globalNameTable = InterfacePtr<IZelcorNameTable>(db, kRootUID, IID_IZELCORNAMETABLE);
  ZELCOR_CHECK_NIL(globalNameTable, lookup);
  uid = globalNameTable->FindByName(name);
  lookup.mSearched = formulaContext;
  if (uid != kInvalidUID && Exists(UIDRef(db, uid))) {
    lookup.mOutcome = NameLookup::kFound;
    lookup.mFormula = UIDRef(db, uid);
  } else {
    lookup.mOutcome = NameLookup::kNotFound;
  }
  return lookup;
}

// The cells of a range that lie inside its table, row by row from the top, each row left to right; none
// when its context is no table. Cells outside a table have no content, so the search skips them.
void AppendClippedCells(ZelcorRangeTerm* range, std::vector<ZelcorTerm*>* cells) {
  const UIDRef& context = range->GetContext();
  if (context.GetDataBase() == nullptr) return;
  InterfacePtr<ITableModel> tableModel(context, IID_ITABLEMODEL);
  if (tableModel == nullptr) return;
  const int64 rowEnd = std::min<int64>(static_cast<int64>(range->GetRow()) + range->GetRowCount(),
                                       static_cast<int64>(tableModel->GetTotalRows().count));
  // Columns count from 1 in an address.
  const int64 columnEnd = std::min<int64>(static_cast<int64>(range->GetColumn()) + range->GetColumnCount(),
                                          static_cast<int64>(tableModel->GetTotalCols().count) + 1);
  for (int64 row = std::max<int64>(range->GetRow(), 0); row < rowEnd; ++row) {
    for (int64 column = std::max<int64>(range->GetColumn(), 1); column < columnEnd; ++column) {
      cells->push_back(
          new ZelcorAddressTerm(context, kFalse, static_cast<int32>(row), kFalse, static_cast<int32>(column)));
    }
  }
}

// ---- the cycle search

// A depth-first search over formulas with an explicit stack, so that long chains cannot exhaust the
// thread's stack. When it owns its visited set it also finds the formulas that cannot reach themselves
// (Tarjan's strongly connected components on the same walk), which later questions of the same
// evaluation pass over, and it lists the named formulas it passed in the order their searches ended.
class CycleSearch {
 public:
  CycleSearch(ZelcorTerm* target, std::list<ZelcorTerm*>* path, ZelcorTermSet* visited)
      : mTarget(target), mPath(path), mVisited(visited), mOwnVisited(visited == nullptr) {
    if (mOwnVisited) mVisited = new ZelcorTermSet;
  }
  ~CycleSearch() {
    if (mOwnVisited) {
      for (ZelcorTerm* key : *mVisited) delete key;
      delete mVisited;
    }
  }

  bool Run(IZelcorFormula* start);
  // Lets the search pass over formulas found off every cycle at the stamp. Only sound when the target is
  // the location of the stored formula the search starts from: such a formula cannot lead back to it.
  void UseMarks(uint64 stamp, IDataBase* db) {
    mStamp = stamp;
    mStampDataBase = db;
  }
  const std::vector<UIDRef>& GetFinishedNames() const { return mFinishedNames; }

 private:
  struct Step {
    enum Kind { kDescend, kFound, kFail };
    Kind mKind;
    UIDRef mFormula;
  };
  struct Node {
    UIDRef mRef;
    InterfacePtr<IZelcorFormula> mFormula;
    std::vector<Step> mSteps;
    size_t mNext = 0;
    int32 mTarjan = -1;  // index into mTarjanInfo, -1 when not tracked
    bool mName = false;
  };
  struct TarjanInfo {
    int32 mIndex;
    int32 mLowLink;
    bool mOnStack;
    bool mSelfLoop;
    UIDRef mRef;
  };
  // A reference that the first pass collected; inherited when its context was the formula's own.
  struct Reference {
    ZelcorTerm* mTerm;
    bool mInherited;
  };

  void Enter(IZelcorFormula* formula, const UIDRef& ref);
  void Finish();
  void FillPath();
  void CollectSteps(IZelcorFormula* formula, IZelcorContextAccess* contextAccess, std::vector<Step>* steps);
  bool FollowReference(const Reference& reference, IZelcorFormula* formula, std::vector<Step>* steps);

  ZelcorTerm* mTarget;
  std::list<ZelcorTerm*>* mPath;
  ZelcorTermSet* mVisited;
  bool mOwnVisited;
  std::vector<Node> mNodes;
  std::vector<TarjanInfo> mTarjanInfo;
  std::map<UIDRef, int32> mTarjanIndex;
  std::vector<int32> mTarjanStack;
  std::vector<UIDRef> mFinishedNames;
  uint64 mStamp = 0;
  IDataBase* mStampDataBase = nullptr;
};

bool CycleSearch::Run(IZelcorFormula* start) {
  if (mTarget == nullptr) {
    ZELCOR_LOG_NIL("term");
    return false;
  }
  Enter(start, ::GetUIDRef(start));
  while (!mNodes.empty()) {
    Node& node = mNodes.back();
    if (node.mNext >= node.mSteps.size()) {
      Finish();
      continue;
    }
    const Step step = node.mSteps[node.mNext++];
    if (step.mKind == Step::kFound) {
      FillPath();
      return true;
    }
    if (step.mKind == Step::kFail) {
      node.mNext = node.mSteps.size();
      continue;
    }
    InterfacePtr<IZelcorFormula> next(step.mFormula, IID_IZELCORFORMULA);
    if (next != nullptr) Enter(next, step.mFormula);
  }
  return false;
}

void CycleSearch::Enter(IZelcorFormula* formula, const UIDRef& ref) {
  InterfacePtr<IZelcorFormulaLocation> formulaLocation(formula, IID_IZELCORFORMULALOCATION);
  if (formulaLocation == nullptr) {
    ZELCOR_LOG_NIL("formulaLocation");
    return;
  }
  // A search of its own knows formulas by their objects, which tells apart formulas of one text in two
  // tables and spares working out every location (the path's are made once the target is reached);
  // a visited set handed in is keyed by location terms.
  std::unique_ptr<ZelcorTerm> location;
  if (mOwnVisited) {
    auto tracked = mTarjanIndex.find(ref);
    if (tracked != mTarjanIndex.end()) {
      // An edge back into the walk: it links the formulas on the way into one component.
      if (!mNodes.empty()) {
        TarjanInfo& from = mTarjanInfo[mNodes.back().mTarjan];
        const TarjanInfo& to = mTarjanInfo[tracked->second];
        if (to.mOnStack) from.mLowLink = std::min(from.mLowLink, to.mIndex);
        if (tracked->second == mNodes.back().mTarjan) from.mSelfLoop = true;
      }
      return;
    }
  } else {
    location.reset(formulaLocation->GetFormulaLocation());
    if (location == nullptr) {
      ZELCOR_LOG_NIL("location.get()");
      return;
    }
    if (mVisited->count(location.get()) != 0) return;
  }
  // A formula that cannot reach itself cannot lead back to the one that led here.
  if (!mNodes.empty() && gScope != nullptr && gScope->mAcyclic.count(ref) != 0) return;
  if (!mNodes.empty() && mStamp != 0 && ref.GetDataBase() == mStampDataBase) {
    const std::vector<UIDRef>* names =
        static_cast<ZelcorFormula*>(formula)->GetAcyclicNames(mStamp, mStampDataBase, nullptr);
    if (names != nullptr) {
      // Its search ended here, passing these names on the way, all off every cycle.
      if (gScope != nullptr) {
        gScope->mAcyclic.insert(ref);
        gScope->mAcyclic.insert(names->begin(), names->end());
      }
      mFinishedNames.insert(mFinishedNames.end(), names->begin(), names->end());
      return;
    }
  }

  if (!mOwnVisited) {
    ZelcorTerm* key = location.release();
    mVisited->insert(key);
    if (mPath != nullptr) mPath->push_back(key->Duplicate());
  }
  Node node;
  node.mRef = ref;
  node.mFormula = InterfacePtr<IZelcorFormula>(formula, IID_IZELCORFORMULA);
  IDataBase* db = ref.GetDataBase();
  node.mName = db != nullptr && db->GetClass(ref.GetUID()) == kZelcorNameBoss;
  if (mOwnVisited) {
    node.mTarjan = static_cast<int32>(mTarjanInfo.size());
    const int32 index = node.mTarjan;
    mTarjanInfo.push_back(TarjanInfo{index, index, true, false, ref});
    mTarjanIndex[ref] = index;
    mTarjanStack.push_back(index);
  }

  InterfacePtr<IZelcorContextAccess> contextAccess(formula, IID_IZELCORCONTEXTACCESS);
  if (contextAccess == nullptr) {
    ZELCOR_LOG_NIL("contextAccess");
    if (!mOwnVisited && mPath != nullptr) {
      delete mPath->back();
      mPath->pop_back();
    }
    // Searched without references: it ends at once.
    if (mOwnVisited) mNodes.push_back(std::move(node));
    return;
  }
  CollectSteps(formula, contextAccess, &node.mSteps);
  mNodes.push_back(std::move(node));
}

void CycleSearch::FillPath() {
  if (!mOwnVisited || mPath == nullptr) return;
  for (Node& node : mNodes) {
    InterfacePtr<IZelcorFormulaLocation> formulaLocation(node.mFormula, IID_IZELCORFORMULALOCATION);
    ZelcorTerm* location = formulaLocation != nullptr ? formulaLocation->GetFormulaLocation() : nullptr;
    if (location != nullptr) mPath->push_back(location);
  }
}

void CycleSearch::Finish() {
  Node node = std::move(mNodes.back());
  mNodes.pop_back();
  if (!mOwnVisited && mPath != nullptr && !mPath->empty()) {
    delete mPath->back();
    mPath->pop_back();
  }
  if (node.mName) mFinishedNames.push_back(node.mRef);
  if (node.mTarjan < 0) return;
  TarjanInfo& info = mTarjanInfo[node.mTarjan];
  if (!mNodes.empty()) {
    TarjanInfo& parent = mTarjanInfo[mNodes.back().mTarjan];
    parent.mLowLink = std::min(parent.mLowLink, info.mLowLink);
  }
  if (info.mLowLink != info.mIndex) return;
  size_t members = 0;
  int32 member = -1;
  do {
    member = mTarjanStack.back();
    mTarjanStack.pop_back();
    mTarjanInfo[member].mOnStack = false;
    ++members;
  } while (member != node.mTarjan);
  if (members == 1 && !info.mSelfLoop && gScope != nullptr && info.mRef.GetDataBase() != nullptr) {
    gScope->mAcyclic.insert(info.mRef);
  }
}

void CycleSearch::CollectSteps(IZelcorFormula* formula, IZelcorContextAccess* contextAccess, std::vector<Step>* steps) {
  const UIDRef formulaContext = contextAccess->GetContextRef();
  ZelcorFormula* evaluator = static_cast<ZelcorFormula*>(formula);
  std::vector<Reference> references;
  auto freeReferences = [&references]() {
    for (Reference& reference : references) delete reference.mTerm;
    references.clear();
  };

  // First pass: the references of the formula, with the reference operators applied.
  const int32 count = formula->GetTermCount();
  for (int32 i = 0; i < count; ++i) {
    ZelcorTerm* term = formula->GetNthTerm(i);
    if (term == nullptr) break;
    const int32 type = term->GetType();
    if (type == ZelcorTerm::kOperator) {
      const UTF32TextChar op = static_cast<ZelcorOperatorTerm*>(term)->GetOperator();
      if (op != U'.' && op != U'!' && op != U':') continue;
      // Too few operands leave an error on top, which ends the pass.
      if (references.size() < 2) break;
      ZelcorFormula::OperandStack operands;
      const Reference right = references.back();
      references.pop_back();
      const Reference left = references.back();
      references.pop_back();
      operands.push(left.mTerm);
      operands.push(right.mTerm);
      evaluator->EvaluateOperator(term, operands);
      ZelcorTerm* result = operands.empty() ? nullptr : operands.top();
      if (!operands.empty()) operands.pop();
      FreeStack(operands);
      if (result == nullptr) {
        ZELCOR_LOG_FALSE("operands.size() > 0");
        break;
      }
      if (result->GetType() == ZelcorTerm::kError) {
        delete result;
        break;
      }
      if (result->GetType() == ZelcorTerm::kRange) {
        std::vector<ZelcorTerm*> cells;
        auto* range = static_cast<ZelcorRangeTerm*>(result);
        AppendClippedCells(range, &cells);
        const bool inherited = range->GetContext() == formulaContext;
        for (ZelcorTerm* cell : cells) references.push_back(Reference{cell, inherited});
        delete result;
      } else {
        references.push_back(Reference{result, false});
      }
      continue;
    }
    if (type != ZelcorTerm::kAddress && type != ZelcorTerm::kName && type != ZelcorTerm::kString) continue;
    ZelcorTerm* copy = term->Duplicate();
    if (copy == nullptr) continue;
    bool inherited = false;
    if (type == ZelcorTerm::kAddress) {
      auto* address = static_cast<ZelcorAddressTerm*>(copy);
      if (!Exists(address->GetContext())) {
        address->SetContext(formulaContext);
        inherited = true;
      }
    } else if (type == ZelcorTerm::kName) {
      auto* name = static_cast<ZelcorNameTerm*>(copy);
      if (!Exists(name->GetContext())) {
        InterfacePtr<IZelcorNameTable> nameTable;
        if (formulaContext.GetDataBase() != nullptr) {
          nameTable = InterfacePtr<IZelcorNameTable>(formulaContext, IID_IZELCORNAMETABLE);
        }
        if (nameTable == nullptr) {
          ZELCOR_LOG_NIL("nameTable");
          references.push_back(Reference{copy, false});
          break;
        }
        if (nameTable->FindByName(name->GetName()) != kInvalidUID) {
          name->SetContext(formulaContext);
        } else {
          name->SetContext(UIDRef(contextAccess->GetContextDataBase(), kRootUID));
        }
      }
    }
    references.push_back(Reference{copy, inherited});
  }

  // Second pass: the last reference first, as the references leave the operand stack.
  for (auto it = references.rbegin(); it != references.rend(); ++it) {
    if (!FollowReference(*it, formula, steps)) break;
  }
  freeReferences();
}

// Adds the steps of one reference; false when the search of the formula ends there.
bool CycleSearch::FollowReference(const Reference& reference, IZelcorFormula* formula, std::vector<Step>* steps) {
  ZelcorTerm* term = reference.mTerm;
  if (term->IsEqual(mTarget)) {
    steps->push_back(Step{Step::kFound, UIDRef()});
    return false;
  }
  if (term->GetType() == ZelcorTerm::kAddress) {
    auto* address = static_cast<ZelcorAddressTerm*>(term);
    const UIDRef& context = address->GetContext();
    if (context.GetDataBase() == nullptr) return true;
    // Evaluation reads an address as a name first, so the search follows it as one too (its text is
    // only made when a name could be found).
    const UIDRef lookupContext = reference.mInherited ? UIDRef() : context;
    UIDRef emptyContext;
    NameLookup lookup;
    if (!FindsNoName(formula, lookupContext, &emptyContext)) {
      std::unique_ptr<ZelcorTerm> asName(address->CreateName());
      lookup = FindNamedFormula(formula, lookupContext, static_cast<ZelcorNameTerm*>(asName.get())->GetName());
    }
    if (lookup.mOutcome == NameLookup::kFound) {
      InterfacePtr<IZelcorFormulaLocation> location(lookup.mFormula, IID_IZELCORFORMULALOCATION);
      std::unique_ptr<ZelcorTerm> named(location != nullptr ? location->GetFormulaLocation() : nullptr);
      if (named != nullptr && named->IsEqual(mTarget)) {
        steps->push_back(Step{Step::kFound, UIDRef()});
        return false;
      }
      steps->push_back(Step{Step::kDescend, lookup.mFormula});
    }
    InterfacePtr<IZelcorAddressResolver> ownResolver;
    IZelcorAddressResolver* resolver = GetResolver(context);
    if (gScope == nullptr) {
      ownResolver = InterfacePtr<IZelcorAddressResolver>(context, IID_IZELCORADDRESSRESOLVER);
      resolver = ownResolver.get();
    }
    if (resolver == nullptr) return true;
    InterfacePtr<IZelcorContent> content(resolver->QueryContent(address));
    if (content == nullptr) return true;
    const UIDList formulas = content->GetFormulaList();
    for (int32 i = 0; i < formulas.Length(); ++i) {
      if (!Exists(formulas.GetRef(i))) {
        ZELCOR_LOG_NIL("formula");
        break;
      }
      steps->push_back(Step{Step::kDescend, formulas.GetRef(i)});
    }
    return true;
  }
  if (term->GetType() == ZelcorTerm::kName) {
    auto* name = static_cast<ZelcorNameTerm*>(term);
    const UIDRef& context = name->GetContext();
    InterfacePtr<IZelcorNameTable> nameTable;
    if (context.GetDataBase() != nullptr) nameTable = InterfacePtr<IZelcorNameTable>(context, IID_IZELCORNAMETABLE);
    if (nameTable == nullptr) {
      ZELCOR_LOG_NIL("nameTable");
      steps->push_back(Step{Step::kFail, UIDRef()});
      return false;
    }
    const UID uid = nameTable->FindByName(name->GetName());
    if (uid == kInvalidUID) return true;
    const UIDRef found(::GetDataBase(nameTable), uid);
    InterfacePtr<IZelcorFormula> named(found, IID_IZELCORFORMULA);
    if (found.GetDataBase() == nullptr || named == nullptr) {
      ZELCOR_LOG_NIL("formula");
      steps->push_back(Step{Step::kFail, UIDRef()});
      return false;
    }
    steps->push_back(Step{Step::kDescend, found});
  }
  return true;
}

// ---- operators

int32 OrderNumbers(double a, double b);

// -1, 0 or 1: the order of two operands, as numbers with the tolerance when both read as numbers.
int32 Order(ZelcorTerm* left, ZelcorTerm* right) {
  if (left->CanGetAsNumber() && right->CanGetAsNumber()) {
    return OrderNumbers(left->GetAsNumber(nullptr), right->GetAsNumber(nullptr));
  }
  const int32 compared = left->GetAsString(1).compare(kTrue, right->GetAsString(1));
  return compared < 0 ? -1 : (compared > 0 ? 1 : 0);
}

ZelcorTerm* ApplyArithmetic(UTF32TextChar op, ZelcorTerm* left, ZelcorTerm* right) {
  const double a = left->GetAsNumber(nullptr);
  const double b = right->GetAsNumber(nullptr);
  switch (op.GetValue()) {
    case U'+':
      return new ZelcorNumberTerm(a + b);
    case U'-':
      return new ZelcorNumberTerm(a - b);
    case U'*':
      return new ZelcorNumberTerm(a * b);
    case U'/':
      if (std::fabs(b) < kTolerance) return NewTranslatedError(kZelcorDivByZeroError, "zq14f6kZelcorDivByZeroErrorKey");
      return new ZelcorNumberTerm(a / b);
    case U'^':
      return new ZelcorNumberTerm(std::pow(a, b));
    default:
      return nullptr;
  }
}

// -1, 0 or 1: the order of two numbers with the tolerance.
int32 OrderNumbers(double a, double b) {
  if (a < b - kTolerance) return -1;
  if (std::fabs(a - b) < kTolerance) return 0;
  return 1;
}

ZelcorTerm* ComparisonResult(UTF32TextChar op, int32 order);

ZelcorTerm* ApplyComparison(UTF32TextChar op, ZelcorTerm* left, ZelcorTerm* right) {
  return ComparisonResult(op, Order(left, right));
}

ZelcorTerm* ComparisonResult(UTF32TextChar op, int32 order) {
  bool holds = false;
  switch (op.GetValue()) {
    case U'<':
      holds = order < 0;
      break;
    case U'>':
      holds = order > 0;
      break;
    case U'=':
      holds = order == 0;
      break;
    case U'N':
      holds = order != 0;
      break;
    case U'S':
      holds = order <= 0;
      break;
    case U'G':
      holds = order >= 0;
      break;
    default:
      return nullptr;
  }
  return new ZelcorNumberTerm(holds ? 1.0 : 0.0);
}

ZelcorTerm* MakeRange(ZelcorTerm* left, ZelcorTerm* right) {
  if (left->GetType() != ZelcorTerm::kAddress || right->GetType() != ZelcorTerm::kAddress) {
    ZelcorTerm* culprit = left->GetType() != ZelcorTerm::kAddress ? left : right;
    return NewTranslatedError(kZelcorNotAnAddressError, "zq14f6kZelcorNotAnAddressErrorKey",
                              Parameter(culprit->GetAsString(0)));
  }
  auto* first = static_cast<ZelcorAddressTerm*>(left);
  auto* second = static_cast<ZelcorAddressTerm*>(right);
  const int64 r1 = first->GetRow(), c1 = first->GetColumn(), r2 = second->GetRow(), c2 = second->GetColumn();
  const bool allSet = r1 >= 0 && r2 >= 0 && c1 >= 0 && c2 >= 0;
  const bool wholeColumns = r1 < 0 && r2 < 0 && c1 >= 0 && c2 >= 0;
  const bool wholeRows = c1 < 0 && c2 < 0 && r1 >= 0 && r2 >= 0;
  if (!allSet && !wholeColumns && !wholeRows) return nullptr;
  const bool firstExists = Exists(first->GetContext());
  const bool secondExists = Exists(second->GetContext());
  if (firstExists && secondExists && first->GetContext() != second->GetContext()) return nullptr;
  const UIDRef context = firstExists ? first->GetContext() : (secondExists ? second->GetContext() : UIDRef());
  const int64 rowCount = std::llabs(r1 - r2) + 1;
  const int64 columnCount = std::llabs(c1 - c2) + 1;
  return new ZelcorRangeTerm(context, static_cast<int32>(std::max<int64>(0, std::min(r1, r2))),
                             static_cast<int32>(std::max<int64>(0, std::min(c1, c2))), static_cast<int32>(rowCount),
                             static_cast<int32>(columnCount));
}

// ---- operands borrowed from the postfix list

// The operand stack's storage, for marks kept beside it.
struct StackAccess : ZelcorFormula::OperandStack {
  static std::vector<ZelcorTerm*>& Of(ZelcorFormula::OperandStack& operands) { return operands.*(&StackAccess::c); }
};

// Beside each entry of the stack: whether the stack owns it. Literals and references of the postfix list
// are read in place; only what an operation makes is owned.
class OwnedMarks {
 public:
  // The stack holds no more entries than the postfix list has terms.
  explicit OwnedMarks(size_t capacity) {
    if (capacity > kInline) {
      mHeap.reset(new bool[capacity]);
      mMarks = mHeap.get();
    }
    mCapacity = std::max(capacity, kInline);
  }
  bool operator[](size_t i) const { return mMarks[i]; }
  bool& operator[](size_t i) { return mMarks[i]; }
  bool back() const { return mMarks[mSize - 1]; }
  void push_back(bool own) {
    if (mSize == mCapacity) Grow(2 * mCapacity);
    mMarks[mSize++] = own;
  }
  void pop_back() { --mSize; }
  // New entries are owned.
  void resize(size_t size) {
    if (size > mCapacity) Grow(size);
    for (size_t i = mSize; i < size; ++i) mMarks[i] = true;
    mSize = size;
  }

 private:
  void Grow(size_t capacity) {
    std::unique_ptr<bool[]> heap(new bool[capacity]);
    std::copy(mMarks, mMarks + mSize, heap.get());
    mHeap = std::move(heap);
    mMarks = mHeap.get();
    mCapacity = capacity;
  }

  static constexpr size_t kInline = 32;
  bool mInline[kInline];
  std::unique_ptr<bool[]> mHeap;
  bool* mMarks = mInline;
  size_t mSize = 0;
  size_t mCapacity = kInline;
};

// Gives the stack a copy of every borrowed entry, for the operations that take the stack as it is.
void OwnAll(ZelcorFormula::OperandStack& operands, OwnedMarks& owned, size_t* borrowed) {
  if (*borrowed != 0) {
    std::vector<ZelcorTerm*>& storage = StackAccess::Of(operands);
    for (size_t i = 0; i < storage.size(); ++i) {
      if (owned[i]) continue;
      storage[i] = storage[i]->Duplicate();
      owned[i] = true;
    }
    *borrowed = 0;
  }
}

// The operand's value: a name or an address is evaluated, anything else used as it is. *own tells
// whether the value is the caller's to free; the operand itself is freed when it was owned and replaced.
ZelcorTerm* OperandValue(ZelcorFormula* formula, ZelcorTerm* operand, bool* own) {
  if (operand->GetType() != ZelcorTerm::kName && operand->GetType() != ZelcorTerm::kAddress) return operand;
  ZelcorTerm* value = formula->EvaluateTerm(operand);
  if (*own) delete operand;
  *own = true;
  return value;
}

bool ReadAddressNumber(ZelcorFormula* formula, ZelcorAddressTerm* address, double* number, ZelcorTerm** value);

// OperandValue for an operand used as a number: a cell holding a plain number gives it in *number
// with no term (nil returned, *isNumber set).
ZelcorTerm* OperandNumber(ZelcorFormula* formula, ZelcorTerm* operand, bool* own, double* number, bool* isNumber) {
  if (operand->GetType() != ZelcorTerm::kAddress) return OperandValue(formula, operand, own);
  ZelcorTerm* value = nullptr;
  *isNumber = ReadAddressNumber(formula, static_cast<ZelcorAddressTerm*>(operand), number, &value);
  if (*own) delete operand;
  *own = true;
  return value;
}

// A comparison operand's value: the operand itself, what evaluating its name or address gave, or, for a
// cell holding a plain number, that number with no term.
struct ComparedValue {
  ZelcorTerm* mTerm = nullptr;
  bool mOwn = false;  // whether mTerm was made here and is freed here
  bool mIsNumber = false;
  double mNumber = 0.0;
};

void ReadCompared(ZelcorFormula* formula, ZelcorTerm* operand, ComparedValue* value) {
  if (operand->GetType() == ZelcorTerm::kAddress) {
    value->mIsNumber =
        ReadAddressNumber(formula, static_cast<ZelcorAddressTerm*>(operand), &value->mNumber, &value->mTerm);
    value->mOwn = true;
  } else if (operand->GetType() == ZelcorTerm::kName) {
    value->mTerm = formula->EvaluateTerm(operand);
    value->mOwn = true;
  } else {
    value->mTerm = operand;
  }
}

// ApplyComparison over the operands' values, as EvaluateOperator gives it: a cell holding a plain number
// is compared as its number when the other side reads as one too, and read as its text otherwise. The
// operands are the caller's; an owned one is freed here unless it is the result.
ZelcorTerm* ApplyValueComparison(ZelcorFormula* formula, UTF32TextChar op, ZelcorTerm* const operands[2],
                                 const bool ownOperands[2]) {
  ComparedValue values[2];
  ReadCompared(formula, operands[0], &values[0]);
  ReadCompared(formula, operands[1], &values[1]);
  ZelcorTerm* result = nullptr;
  auto missing = [](const ComparedValue& value) { return value.mTerm == nullptr && !value.mIsNumber; };
  auto error = [&](int i) {
    ComparedValue& value = values[i];
    if (value.mOwn) {
      value.mOwn = false;
      return value.mTerm;
    }
    return value.mTerm->Duplicate();
  };
  if (missing(values[0]) || missing(values[1])) {
  } else if (IsError(values[0].mTerm)) {
    result = error(0);
  } else if (IsError(values[1].mTerm)) {
    result = error(1);
  } else if ((values[0].mIsNumber || values[0].mTerm->CanGetAsNumber()) &&
             (values[1].mIsNumber || values[1].mTerm->CanGetAsNumber())) {
    const double a =
        values[0].mIsNumber ? values[0].mNumber : static_cast<double>(values[0].mTerm->GetAsNumber(nullptr));
    const double b =
        values[1].mIsNumber ? values[1].mNumber : static_cast<double>(values[1].mTerm->GetAsNumber(nullptr));
    result = ComparisonResult(op, OrderNumbers(a, b));
  } else {
    // Compared as texts: a cell read as its number is read again for its text.
    for (int i = 0; i < 2; ++i) {
      if (!values[i].mIsNumber) continue;
      values[i].mTerm = formula->EvaluateTerm(operands[i]);
      values[i].mOwn = true;
    }
    if (values[0].mTerm != nullptr && values[1].mTerm != nullptr) {
      result = ApplyComparison(op, values[0].mTerm, values[1].mTerm);
    }
  }
  for (int i = 0; i < 2; ++i) {
    if (values[i].mOwn) delete values[i].mTerm;
    if (ownOperands[i] && operands[i] != result) delete operands[i];
  }
  return result;
}

// A number result: the owned number term given is reused for it, else a new one is made.
ZelcorTerm* NumberResult(double value, ZelcorTerm* reusable, bool* reused) {
  if (reusable != nullptr && !*reused) {
    static_cast<ZelcorNumberTerm*>(reusable)->SetValue(value);
    *reused = true;
    return reusable;
  }
  return new ZelcorNumberTerm(value);
}

// EvaluateOperator for the operators of values (all but ':', '.' and '!') over a stack with borrowed
// entries: the same results and errors, without copies of the operands read in place. False when the
// operator is not one of them or the stack cannot give its operands; nothing was changed then.
bool ApplyValueOperator(ZelcorFormula* formula, ZelcorTerm* term, ZelcorFormula::OperandStack& operands,
                        OwnedMarks& owned, size_t* borrowed) {
  auto* op = static_cast<ZelcorOperatorTerm*>(term);
  const int32 arity = op->GetArity();
  const UTF32TextChar c = op->GetOperator();
  if ((arity != 1 && arity != 2) || operands.size() < static_cast<size_t>(arity) || c == U':' || c == U'.' ||
      c == U'!') {
    return false;
  }
  std::vector<ZelcorTerm*>& storage = StackAccess::Of(operands);
  const size_t first = storage.size() - static_cast<size_t>(arity);
  for (size_t i = first; i < storage.size(); ++i) {
    if (storage[i] == nullptr) return false;
  }
  ZelcorTerm* result = nullptr;
  if (arity == 1) {
    bool own = owned[first];
    if (!own) --*borrowed;
    double number = 0.0;
    bool isNumber = false;
    ZelcorTerm* operand = c == U'M' || c == U'%' ? OperandNumber(formula, storage[first], &own, &number, &isNumber)
                                                 : OperandValue(formula, storage[first], &own);
    storage.pop_back();
    owned.pop_back();
    bool reused = false;
    if (isNumber) {
      result = new ZelcorNumberTerm(c == U'M' ? -number : number / 100.0);
    } else if (operand != nullptr) {
      ZelcorTerm* reusable = own && operand->GetType() == ZelcorTerm::kNumber ? operand : nullptr;
      if (IsError(operand) || c == U'P') {
        result = own ? operand : operand->Duplicate();
        reused = own;
      } else if (c == U'M') {
        result = NumberResult(-static_cast<double>(operand->GetAsNumber(nullptr)), reusable, &reused);
      } else if (c == U'%') {
        result = NumberResult(operand->GetAsNumber(nullptr) / 100.0, reusable, &reused);
      }
      if (own && !reused) delete operand;
    }
  } else {
    bool ownLeft = owned[first];
    bool ownRight = owned[first + 1];
    *borrowed -= (ownLeft ? 0 : 1) + (ownRight ? 0 : 1);
    // Cells read for arithmetic or a comparison give their plain numbers without a term.
    const bool arithmetic = c == U'+' || c == U'-' || c == U'*' || c == U'/' || c == U'^';
    if (c == U'<' || c == U'>' || c == U'=' || c == U'N' || c == U'S' || c == U'G') {
      ZelcorTerm* const compared[2] = {storage[first], storage[first + 1]};
      const bool ownCompared[2] = {ownLeft, ownRight};
      storage.resize(first);
      owned.resize(first);
      result = ApplyValueComparison(formula, c, compared, ownCompared);
      if (result == nullptr) {
        result = NewKeyError(kZelcorGeneralOperatorError, "zq14f6kZelcorGeneralOperatorErrorKey");
      }
      storage.push_back(result);
      owned.push_back(true);
      return true;
    }
    double numbers[2] = {0.0, 0.0};
    bool isNumber[2] = {false, false};
    ZelcorTerm* left = arithmetic ? OperandNumber(formula, storage[first], &ownLeft, &numbers[0], &isNumber[0])
                                  : OperandValue(formula, storage[first], &ownLeft);
    ZelcorTerm* right = arithmetic ? OperandNumber(formula, storage[first + 1], &ownRight, &numbers[1], &isNumber[1])
                                   : OperandValue(formula, storage[first + 1], &ownRight);
    storage.resize(first);
    owned.resize(first);
    bool reused = false;
    if ((left == nullptr && !isNumber[0]) || (right == nullptr && !isNumber[1])) {
    } else if (IsError(left)) {
      result = ownLeft ? left : left->Duplicate();
      reused = ownLeft;
    } else if (IsError(right)) {
      result = ownRight ? right : right->Duplicate();
    } else {
      ZelcorTerm* reusable = ownLeft && left != nullptr && left->GetType() == ZelcorTerm::kNumber ? left : nullptr;
      if (arithmetic) {
        const double a = isNumber[0] ? numbers[0] : static_cast<double>(left->GetAsNumber(nullptr));
        const double b = isNumber[1] ? numbers[1] : static_cast<double>(right->GetAsNumber(nullptr));
        switch (c.GetValue()) {
          case U'+':
            result = NumberResult(a + b, reusable, &reused);
            break;
          case U'-':
            result = NumberResult(a - b, reusable, &reused);
            break;
          case U'*':
            result = NumberResult(a * b, reusable, &reused);
            break;
          case U'/':
            result = std::fabs(b) < kTolerance
                         ? NewTranslatedError(kZelcorDivByZeroError, "zq14f6kZelcorDivByZeroErrorKey")
                         : NumberResult(a / b, reusable, &reused);
            break;
          default:
            result = NumberResult(std::pow(a, b), reusable, &reused);
            break;
        }
      } else if (c == U'&') {
        WideString text = left->GetAsString(1);
        text.Append(right->GetAsString(1));
        result = new ZelcorStringTerm(text, 0, 0, WideString("-#"));
      } else {
        result = ApplyComparison(c, left, right);
      }
    }
    // The left operand is the result when reused; the right one only when it was its error.
    if (ownLeft && !(reused && result == left)) delete left;
    if (ownRight && result != right) delete right;
  }
  if (result == nullptr) result = NewKeyError(kZelcorGeneralOperatorError, "zq14f6kZelcorGeneralOperatorErrorKey");
  storage.push_back(result);
  owned.push_back(true);
  return true;
}

void CallFunction(ZelcorFormula* self, ZelcorFunctionTerm* functionTerm, ZelcorFormula::OperandStack& operands,
                  OwnedMarks* owned, size_t* borrowed);

}  // namespace

// ---- ZelcorCompare

bool ZelcorCompare::operator()(ZelcorTerm* a, ZelcorTerm* b) const {
  if (a == nullptr || b == nullptr) return false;
  if (a->GetType() != b->GetType()) return a->GetType() < b->GetType();
  if (a->GetType() == ZelcorTerm::kAddress) {
    auto* x = static_cast<ZelcorAddressTerm*>(a);
    auto* y = static_cast<ZelcorAddressTerm*>(b);
    if (x->GetContext() != y->GetContext()) return x->GetContext() < y->GetContext();
    if (x->GetRow() != y->GetRow()) return x->GetRow() < y->GetRow();
    return x->GetColumn() < y->GetColumn();
  }
  if (a->GetType() == ZelcorTerm::kName) {
    auto* x = static_cast<ZelcorNameTerm*>(a);
    auto* y = static_cast<ZelcorNameTerm*>(b);
    if (x->GetContext() != y->GetContext()) return x->GetContext() < y->GetContext();
    return x->GetName().compare(kTrue, y->GetName()) < 0;
  }
  return a->GetAsString(1).compare(kTrue, b->GetAsString(1)) < 0;
}

// ---- ZelcorFormula

ZelcorTerm* ZelcorFormula::EvaluateToTerm() {
  if (gScope != nullptr) return EvaluateInScope(false);
  return EvaluateOutermost();
}

// Apart from EvaluateInScope, so that the scope takes stack space once, not per nested evaluation.
ZelcorTerm* ZelcorFormula::EvaluateOutermost() {
  EvaluationScope scope;
  gScope = &scope;
  struct ScopeEnd {
    ~ScopeEnd() { gScope = nullptr; }
  } scopeEnd;
  return EvaluateInScope(true);
}

ZelcorTerm* ZelcorFormula::EvaluateInScope(bool outermost) {
  if (mRPN.empty()) return nullptr;
  InterfacePtr<IZelcorFormulaLocation> formulaLocation(this, IID_IZELCORFORMULALOCATION);
  ZELCOR_CHECK_NIL(formulaLocation, nullptr);

  const UIDRef self = ::GetUIDRef(this);
  std::vector<ZelcorTerm*> operandStorage = gSpareLists.Take();
  operandStorage.reserve(mRPN.size() + 1);
  OperandStack operands(std::move(operandStorage));
  // The stack's entries are freed below; its storage goes back on every way out.
  struct StorageReturn {
    OperandStack& mOperands;
    ~StorageReturn() { gSpareLists.Give(StackAccess::Of(mOperands)); }
  } storageReturn{operands};
  std::unique_ptr<ZelcorTerm> location;
  ZelcorTerm* foundLocation = nullptr;
  FormulaContext foundContext;
  IPMUnknown* foundCell = nullptr;
  if (gScope->mFirstContextBoss == nullptr &&
      formulaLocation->GetFormulaLocationAndContext(&foundLocation, &foundContext.mRef, &foundContext.mDataBase,
                                                    &foundCell)) {
    // The location's lookup told the context too: the scope keeps it as the first formula's.
    location.reset(foundLocation);
    foundContext.mFound = true;
    gScope->mFirstContextBoss = this;
    gScope->mFirstContext = foundContext;
  } else {
    location.reset(formulaLocation->GetFormulaLocation());
  }
  // The cell the location named, for the question whether anything reads it.
  const InterfacePtr<IPMUnknown> cell(foundCell);
  bool cycle = false;
  std::list<ZelcorTerm*> path;
  std::vector<UIDRef> namesToEvaluate;
  if (location != nullptr && (self.GetDataBase() == nullptr || gScope->mAcyclic.count(self) == 0)) {
    // The answer of an earlier search holds while no change could have added a way between formulas.
    IDataBase* db = self.GetDataBase() != nullptr ? self.GetDataBase() : GetFormulaContext(this).mDataBase;
    // The stamp is worked out only when an answer is kept or a search is to keep one.
    auto currentStamp = [&]() {
      return self.GetDataBase() != nullptr ? ZelcorCycleCache::GetStoredStamp(db)
                                           : ZelcorCycleCache::GetCandidateStamp(db);
    };
    uint64 stamp = HasAcyclicMark() ? currentStamp() : 0;
    const std::vector<UIDRef>* known = stamp != 0 ? GetAcyclicNames(stamp, db, location.get()) : nullptr;
    if (known == nullptr && self.GetDataBase() != nullptr && ReadsNoName(this, mRPN) &&
        ZelcorCycleCache::IsUnreadIn(this, cell.get())) {
      // Nothing reads its cell, so no way leads back to it; and it reads no named formula to work out.
      gScope->mAcyclic.insert(self);
    } else if (known != nullptr) {
      if (outermost) namesToEvaluate = *known;
      if (self.GetDataBase() != nullptr) gScope->mAcyclic.insert(self);
      gScope->mAcyclic.insert(known->begin(), known->end());
    } else {
      if (!HasAcyclicMark()) stamp = currentStamp();
      CycleSearch search(location.get(), &path, nullptr);
      if (self.GetDataBase() != nullptr) search.UseMarks(stamp, db);
      cycle = search.Run(this);
      if (!cycle && outermost) {
        namesToEvaluate = search.GetFinishedNames();
        // Only names off every cycle are kept, so that a later evaluation can take them as such.
        std::vector<UIDRef> acyclicNames;
        for (const UIDRef& name : namesToEvaluate) {
          if (gScope->mAcyclic.count(name) != 0) acyclicNames.push_back(name);
        }
        MarkAcyclic(stamp, db, location.get(), acyclicNames);
      }
    }
  }

  if (cycle) {
    path.push_back(location.release());
    InterfacePtr<IZelcorContextAccess> contextAccess(this, IID_IZELCORCONTEXTACCESS);
    if (contextAccess == nullptr) {
      ZELCOR_LOG_NIL("contextAccess");
      for (ZelcorTerm* term : path) delete term;
      return nullptr;
    }
    const UIDRef context = contextAccess->GetContextRef();
    WideString chain;
    for (ZelcorTerm* term : path) {
      if (term->GetType() == ZelcorTerm::kAddress) {
        auto* address = static_cast<ZelcorAddressTerm*>(term);
        if (address->GetContext() == context) address->SetContext(UIDRef::gNull);
      }
      if (!chain.IsEmpty()) chain.Append(WideString(" -> "));
      chain.Append(term->GetAsString(0));
      delete term;
    }
    return NewCycleError(chain);
  }

  // The named formulas that this one reaches are worked out deepest first, so that evaluating a long
  // chain of names never nests deeper than one name.
  // Names on a cycle are left to be evaluated when used: each then reports its own cycle at once.
  for (const UIDRef& name : namesToEvaluate) {
    if (name == self || gScope->mValues.count(name) != 0 || gScope->mAcyclic.count(name) == 0) continue;
    InterfacePtr<IZelcorFormulaLocation> nameLocation(name, IID_IZELCORFORMULALOCATION);
    std::unique_ptr<ZelcorTerm> nameTerm(nameLocation != nullptr ? nameLocation->GetFormulaLocation() : nullptr);
    delete EvaluateNamedFormula(name, nameTerm != nullptr ? nameTerm->GetAsString(0) : WideString());
  }

  // Literals and references are read in place; the stack owns only what the operations made.
  OwnedMarks owned(mRPN.size() + 1);
  size_t borrowed = 0;
  auto ownedAfter = [&]() { owned.resize(operands.size()); };
  for (ZelcorTerm* term : mRPN) {
    if (term == nullptr) {
      ZELCOR_LOG_NIL("term");
      break;
    }
    switch (term->GetType()) {
      case ZelcorTerm::kNumber:
      case ZelcorTerm::kName:
      case ZelcorTerm::kString:
      case ZelcorTerm::kAddress:
        operands.push(term);
        owned.push_back(false);
        ++borrowed;
        break;
      case ZelcorTerm::kOperator:
        if (!ApplyValueOperator(this, term, operands, owned, &borrowed)) {
          OwnAll(operands, owned, &borrowed);
          EvaluateOperator(term, operands);
          ownedAfter();
        }
        break;
      case ZelcorTerm::kFunction:
        CallFunction(this, static_cast<ZelcorFunctionTerm*>(term), operands, &owned, &borrowed);
        ownedAfter();
        break;
      default:
        // Arrays leave their elements on the stack as plain operands.
        break;
    }
    if (!operands.empty() && IsError(operands.top())) break;
  }

  if (operands.empty()) return NewFixedError(kZelcorGeneralEvaluationError, "General Evaluation Error");
  ZelcorTerm* top = operands.top();
  ZelcorTerm* result = nullptr;
  if (top->GetType() == ZelcorTerm::kName) {
    result = EvaluateName(top);
  } else if (top->GetType() == ZelcorTerm::kAddress) {
    result = EvaluateAddress(top);
  } else if (top->GetType() == ZelcorTerm::kRange) {
    auto* range = static_cast<ZelcorRangeTerm*>(top);
    ZelcorAddressTerm first(range->GetContext(), kFalse, range->GetRow(), kFalse, range->GetColumn());
    result = EvaluateAddress(&first);
  } else {
    result = owned.back() ? top : top->Duplicate();
    if (owned.back()) {
      operands.pop();
      owned.pop_back();
    }
  }
  std::vector<ZelcorTerm*>& storage = StackAccess::Of(operands);
  for (size_t i = 0; i < storage.size(); ++i) {
    if (owned[i]) delete storage[i];
  }
  storage.clear();
  if (result == nullptr) result = NewFixedError(kZelcorGeneralEvaluationError, "General Evaluation Error");
  return result;
}

bool16 ZelcorFormula::IsTermReachable(ZelcorTerm* target, std::list<ZelcorTerm*>* path, ZelcorTermSet* visited) {
  CycleSearch search(target, path, visited);
  return search.Run(this) ? kTrue : kFalse;
}

void ZelcorFormula::EvaluateOperator(ZelcorTerm* operatorTerm, OperandStack& operands) {
  if (operatorTerm == nullptr || operatorTerm->GetType() != ZelcorTerm::kOperator) {
    ZELCOR_LOG_NIL("operatorTerm");
    operands.push(NewKeyError(kZelcorGeneralOperatorError, "zq14f6kZelcorGeneralOperatorErrorKey"));
    return;
  }
  auto* op = static_cast<ZelcorOperatorTerm*>(operatorTerm);
  const int32 arity = op->GetArity();
  if (arity == 1 || arity == 2) {
    if (operands.size() < static_cast<size_t>(arity)) {
      operands.push(NewTranslatedError(kZelcorTooFewOperandsError, "zq14f6kZelcorTooFewOperandsErrorKey",
                                       Parameter(op->GetAsString(0))));
      return;
    }
  } else {
    operands.push(NewKeyError(kZelcorGeneralOperatorError, "zq14f6kZelcorGeneralOperatorErrorKey"));
    return;
  }
  const UTF32TextChar c = op->GetOperator();
  ZelcorTerm* result = nullptr;

  if (arity == 1) {
    std::unique_ptr<ZelcorTerm> operand(operands.top());
    operands.pop();
    if (operand == nullptr) {
      ZELCOR_LOG_NIL("operand.get()");
    } else {
      if (operand->GetType() == ZelcorTerm::kName || operand->GetType() == ZelcorTerm::kAddress) {
        operand.reset(EvaluateTerm(operand.get()));
      }
      if (operand == nullptr) {
      } else if (IsError(operand.get())) {
        result = operand->Duplicate();
      } else if (c == U'P') {
        result = operand->Duplicate();
      } else if (c == U'M') {
        result = new ZelcorNumberTerm(-static_cast<double>(operand->GetAsNumber(nullptr)));
      } else if (c == U'%') {
        result = new ZelcorNumberTerm(operand->GetAsNumber(nullptr) / 100.0);
      }
    }
  } else {
    std::unique_ptr<ZelcorTerm> right(operands.top());
    operands.pop();
    std::unique_ptr<ZelcorTerm> left(operands.top());
    operands.pop();
    if (right == nullptr) {
      ZELCOR_LOG_NIL("operand2.get()");
    } else if (left == nullptr) {
      ZELCOR_LOG_NIL("operand1.get()");
    } else if (c == U':') {
      result = MakeRange(left.get(), right.get());
    } else if (c == U'.' || c == U'!') {
      WideString contextName;
      bool named = true;
      if (left->GetType() == ZelcorTerm::kName) {
        contextName = static_cast<ZelcorNameTerm*>(left.get())->GetName();
      } else if (left->GetType() == ZelcorTerm::kString) {
        contextName = static_cast<ZelcorStringTerm*>(left.get())->GetText();
      } else {
        named = false;
      }
      InterfacePtr<IZelcorContextAccess> contextAccess;
      InterfacePtr<IZelcorContextMgr> contextMgr;
      if (named) {
        contextAccess = InterfacePtr<IZelcorContextAccess>(this, IID_IZELCORCONTEXTACCESS);
        if (contextAccess == nullptr) ZELCOR_LOG_NIL("contextAccess");
      }
      if (contextAccess != nullptr) {
        IDataBase* db = contextAccess->GetContextDataBase();
        if (db != nullptr) contextMgr = InterfacePtr<IZelcorContextMgr>(db, kRootUID, IID_IZELCORCONTEXTMGR);
        if (contextMgr == nullptr) ZELCOR_LOG_NIL("contextMgr");
      }
      if (contextMgr != nullptr) {
        const UID uid = contextMgr->FindByName(contextName);
        const UIDRef contextRef(contextAccess->GetContextDataBase(), uid);
        if (uid == kInvalidUID) {
          result = NewTranslatedError(kZelcorUnknownContextError, "zq14f6kZelcorUnknownContextErrorKey",
                                      Parameter(contextName));
        } else if (!Exists(contextRef)) {
          ZELCOR_LOG_FALSE("contextRef.ExistsInDB()");
        } else if (right->GetType() == ZelcorTerm::kAddress) {
          auto* address = static_cast<ZelcorAddressTerm*>(right.get());
          result = new ZelcorAddressTerm(contextRef, address->IsRowAbsolute(), address->GetRow(),
                                         address->IsColumnAbsolute(), address->GetColumn());
        } else if (right->GetType() == ZelcorTerm::kName) {
          result = new ZelcorNameTerm(contextRef, static_cast<ZelcorNameTerm*>(right.get())->GetName());
        } else if (right->GetType() == ZelcorTerm::kRange) {
          auto* range = static_cast<ZelcorRangeTerm*>(right.get());
          result = new ZelcorRangeTerm(contextRef, range->GetRow(), range->GetColumn(), range->GetRowCount(),
                                       range->GetColumnCount());
        }
      }
    } else {
      if (left->GetType() == ZelcorTerm::kName || left->GetType() == ZelcorTerm::kAddress) {
        left.reset(EvaluateTerm(left.get()));
      }
      if (right->GetType() == ZelcorTerm::kName || right->GetType() == ZelcorTerm::kAddress) {
        right.reset(EvaluateTerm(right.get()));
      }
      if (left == nullptr || right == nullptr) {
      } else if (IsError(left.get())) {
        result = left->Duplicate();
      } else if (IsError(right.get())) {
        result = right->Duplicate();
      } else if (c == U'+' || c == U'-' || c == U'*' || c == U'/' || c == U'^') {
        result = ApplyArithmetic(c, left.get(), right.get());
      } else if (c == U'&') {
        WideString text = left->GetAsString(1);
        text.Append(right->GetAsString(1));
        result = new ZelcorStringTerm(text, 0, 0, WideString("-#"));
      } else {
        result = ApplyComparison(c, left.get(), right.get());
      }
    }
  }
  if (result == nullptr) result = NewKeyError(kZelcorGeneralOperatorError, "zq14f6kZelcorGeneralOperatorErrorKey");
  operands.push(result);
}

namespace {

// The context in which an address of the given own context is read; an error term when there is none.
ZelcorTerm* ResolveCellContext(IPMUnknown* formulaBoss, const UIDRef& ownContext, UIDRef* context) {
  const FormulaContext formulaContext = GetFormulaContext(formulaBoss);
  if (!formulaContext.mFound) {
    ZELCOR_LOG_NIL("contextAccess");
    return NewFixedError(kZelcorGeneralAddressError, "General Address Error");
  }
  *context = Exists(ownContext) ? ownContext : formulaContext.mRef;
  if (context->GetDataBase() == nullptr) {
    ZELCOR_LOG_NIL("context");
    return NewFixedError(kZelcorGeneralAddressError, "General Address Error");
  }
  return nullptr;
}

}  // namespace

namespace {

// ReadContentNumber through the cell's content.
bool ReadContentNumberApart(IZelcorAddressResolver* resolver, ZelcorAddressTerm* address, ZelcorCellReads* reads,
                            double* number, ZelcorTerm** term) {
  InterfacePtr<IZelcorContent> content(resolver != nullptr ? resolver->QueryContent(address, reads) : nullptr);
  if (content == nullptr) return false;
  if (content->ReadAsNumber(reads, number, term)) return true;
  if (*term == nullptr) {
    ZELCOR_LOG_NIL("result");
    *term = NewFixedError(kZelcorGeneralAddressError, "General Address Error");
  }
  return false;
}

// The plain number of the cell the resolver finds (true), or the cell's term in *term; false with *term
// nil when the resolver finds no cell.
inline bool ReadContentNumber(IZelcorAddressResolver* resolver, ZelcorAddressTerm* address, ZelcorCellReads* reads,
                              double* number, ZelcorTerm** term) {
  *term = nullptr;
  // A cell of the usual objects is read straight from its table, as its content would read it.
  if (reads != nullptr && resolver != nullptr && address->GetColumn() >= 1) {
    if (ITableModel* table = reads->TableOf(resolver)) {
      // Rows count from 0 and columns from 1 in an address; the grid counts both from 0.
      const GridAddress cell(address->GetRow(), address->GetColumn() - 1);
      const ZelcorContent::TableRead read = ZelcorContent::ReadTableNumber(table, cell, reads, number, term);
      if (read != ZelcorContent::kNotRead) return read == ZelcorContent::kReadNumber;
    }
  }
  return ReadContentNumberApart(resolver, address, reads, number, term);
}

// ReadCell, except that a cell holding a plain number gives a number term of it.
ZelcorTerm* ReadCellNumber(ZelcorFormula* formula, IZelcorAddressResolver* resolver, const UIDRef& context,
                           ZelcorAddressTerm* address) {
  ZelcorCellReads* reads = gScope != nullptr ? &gScope->mCellReads : nullptr;
  double number = 0.0;
  ZelcorTerm* term = nullptr;
  if (ReadContentNumber(resolver, address, reads, &number, &term)) return new ZelcorNumberTerm(number);
  // The read tells why there is no cell.
  if (term == nullptr) return formula->ReadCell(resolver, context, address);
  return term;
}

// EvaluateFunction over a stack whose entries the marks tell owned or borrowed (every entry is owned
// without marks). Borrowed numbers and texts are handed to the function in place, owned ones moved.
void CallFunction(ZelcorFormula* self, ZelcorFunctionTerm* functionTerm, ZelcorFormula::OperandStack& operands,
                  OwnedMarks* owned, size_t* borrowed) {
  if (functionTerm == nullptr) {
    ZELCOR_LOG_NIL("functionTerm");
    operands.push(NewKeyError(kZelcorGeneralFunctionError, "zq14f6kZelcorGeneralFunctionErrorKey"));
    return;
  }
  if (functionTerm->GetArity() < 0 || static_cast<size_t>(functionTerm->GetArity()) > operands.size()) {
    ZELCOR_LOG_FALSE("functionTerm->GetArity() <= operands.size()");
    operands.push(NewKeyError(kZelcorGeneralFunctionError, "zq14f6kZelcorGeneralFunctionErrorKey"));
    return;
  }
  InterfacePtr<IZelcorFunction> function(functionTerm->QueryFunction());
  if (function == nullptr) {
    ZELCOR_LOG_NIL("function");
    operands.push(NewKeyError(kZelcorGeneralFunctionError, "zq14f6kZelcorGeneralFunctionErrorKey"));
    return;
  }

  std::vector<ZelcorTerm*> arguments = gSpareLists.Take();
  boost::container::small_vector<ZelcorTerm*, 4> borrowedArguments;
  // Room for a few cells of a range as well: one allocation serves most calls.
  arguments.reserve(static_cast<size_t>(std::max(functionTerm->GetArity(), 8)));
  ZelcorTerm* error = nullptr;
  bool broken = false;
  for (int32 i = 0; i < functionTerm->GetArity() && error == nullptr && !broken; ++i) {
    ZelcorTerm* top = operands.top();
    operands.pop();
    bool own = true;
    if (owned != nullptr) {
      own = owned->back();
      owned->pop_back();
      if (!own) --*borrowed;
    }
    std::unique_ptr<ZelcorTerm> operand(own ? top : nullptr);
    if (top == nullptr) {
      ZELCOR_LOG_NIL("operand.get()");
      broken = true;
      break;
    }
    const int32 type = top->GetType();
    if (type == ZelcorTerm::kName || type == ZelcorTerm::kAddress) {
      ZelcorTerm* value = self->EvaluateTerm(top);
      if (value == nullptr) {
        ZELCOR_LOG_NIL("term");
        broken = true;
      } else if (IsError(value)) {
        error = value;
      } else {
        arguments.push_back(value);
      }
    } else if (type == ZelcorTerm::kRange) {
      auto* range = static_cast<ZelcorRangeTerm*>(top);
      // Reading order finds the first failing cell; the cells then go in last first, so that the whole
      // vector read from its end gives the values in written and reading order. They are read into
      // place and turned round there.
      const size_t cellsStart = arguments.size();
      const int64 columns = range->GetColumnCount();
      const int64 size = static_cast<int64>(range->GetRowCount()) * columns;
      // Reserved up to a bound: a range beyond its table stops at its first cell outside it.
      arguments.reserve(cellsStart + static_cast<size_t>(std::min<int64>(size, 1 << 16)));
      // Where no name can stand for a cell, every cell is read in one context through one resolver.
      UIDRef emptyContext, context;
      IZelcorAddressResolver* resolver = nullptr;
      bool direct = size > 0 && gScope != nullptr && FindsNoName(self, range->GetContext(), &emptyContext);
      if (direct) {
        // A context that fails is left to the general path, which reports it.
        const FormulaContext formulaContext = GetFormulaContext(self);
        context = Exists(range->GetContext()) ? range->GetContext() : formulaContext.mRef;
        direct = formulaContext.mFound && context.GetDataBase() != nullptr;
        if (direct) resolver = GetResolver(context);
      }
      // A function that reads numbers only takes a cell of a plain number as a number term.
      const bool numbers = direct && function->ReadsOnlyNumbers();
      for (int64 k = 0; k < size; ++k) {
        const int64 row = static_cast<int64>(range->GetRow()) + k / columns;
        const int64 column = static_cast<int64>(range->GetColumn()) + k % columns;
        ZelcorAddressTerm cell(range->GetContext(), kFalse, static_cast<int32>(row), kFalse,
                               static_cast<int32>(column));
        ZelcorTerm* value = nullptr;
        if (numbers && cell.GetRow() >= 0 && cell.GetColumn() >= 0) {
          value = ReadCellNumber(self, resolver, context, &cell);
        } else {
          value = direct && cell.GetRow() >= 0 && cell.GetColumn() >= 0 ? self->ReadCell(resolver, context, &cell)
                                                                        : self->EvaluateAddress(&cell);
        }
        if (value == nullptr) {
          ZELCOR_LOG_NIL("term");
          broken = true;
          break;
        }
        if (IsError(value)) {
          error = value;
          break;
        }
        arguments.push_back(value);
      }
      std::reverse(arguments.begin() + static_cast<std::ptrdiff_t>(cellsStart), arguments.end());
    } else if (type == ZelcorTerm::kNumber || type == ZelcorTerm::kString) {
      if (own) {
        arguments.push_back(operand.release());
      } else {
        arguments.push_back(top);
        borrowedArguments.push_back(top);
      }
    } else {
      ZelcorTerm* copy = top->Duplicate();
      if (copy == nullptr) {
        broken = true;
      } else {
        arguments.push_back(copy);
      }
    }
  }

  ZelcorTerm* result = nullptr;
  if (error != nullptr) {
    result = error;
  } else if (!broken) {
    const int32 count = static_cast<int32>(std::min<size_t>(arguments.size(), 0x7FFFFFFF));
    if (function->GetMinArity() >= 0 && count < function->GetMinArity()) {
      PMString name = function->GetName();
      name.Translate();
      result = NewTranslatedError(kZelcorTooFewArgumentsError, "zq14f6kZelcorTooFewArgumentsErrorKey", Parameter(name));
    } else if (function->GetMaxArity() >= 0 && count > function->GetMaxArity()) {
      PMString name = function->GetName();
      name.Translate();
      result =
          NewTranslatedError(kZelcorTooManyArgumentsError, "zq14f6kZelcorTooManyArgumentsErrorKey", Parameter(name));
    } else {
      result = function->Evaluate(arguments);
    }
  }
  for (ZelcorTerm* argument : arguments) {
    if (std::find(borrowedArguments.begin(), borrowedArguments.end(), argument) == borrowedArguments.end()) {
      delete argument;
    }
  }
  gSpareLists.Give(arguments);
  if (result == nullptr) result = NewKeyError(kZelcorGeneralFunctionError, "zq14f6kZelcorGeneralFunctionErrorKey");
  operands.push(result);
}

}  // namespace

void ZelcorFormula::EvaluateFunction(ZelcorFunctionTerm* functionTerm, OperandStack& operands) {
  CallFunction(this, functionTerm, operands, nullptr, nullptr);
}

ZelcorTerm* ZelcorFormula::EvaluateTerm(ZelcorTerm* term) {
  ZELCOR_CHECK_NIL(term, nullptr);
  if (term->GetType() == ZelcorTerm::kName) return EvaluateName(term);
  if (term->GetType() == ZelcorTerm::kAddress) return EvaluateAddress(term);
  return term->Duplicate();
}

ZelcorTerm* ZelcorFormula::EvaluateName(ZelcorTerm* term) {
  if (term == nullptr || term->GetType() != ZelcorTerm::kName) {
    ZelcorTerm* copy = term != nullptr ? term->Duplicate() : nullptr;
    return copy != nullptr ? copy : NewFixedError(kZelcorGeneralNameError, "General Name Error");
  }
  auto* name = static_cast<ZelcorNameTerm*>(term);
  const NameLookup lookup = FindNamedFormula(this, name->GetContext(), name->GetName());
  if (lookup.mOutcome == NameLookup::kFailed) return NewFixedError(kZelcorGeneralNameError, "General Name Error");
  if (lookup.mOutcome == NameLookup::kFound) return EvaluateNamedFormula(lookup.mFormula, name->GetName());
  bool16 found = kFalse;
  const PMString contextName = ContextName(lookup.mSearched, &found);
  if (!found) {
    ZELCOR_LOG_NIL("context");
    return NewFixedError(kZelcorGeneralNameError, "General Name Error");
  }
  return NewTranslatedError(kZelcorCantFindNameError, "zq14f6kZelcorCantFindNameErrorKey", Parameter(name->GetName()),
                            Parameter(contextName));
}

namespace {

// How an address is read: the value it has without reading its cell (a named formula's, or an error),
// or the resolver and context its cell is read through.
struct AddressRead {
  ZelcorTerm* mValue = nullptr;
  IZelcorAddressResolver* mResolver = nullptr;
  InterfacePtr<IZelcorAddressResolver> mOwnResolver;
  UIDRef mContext;
};

void PrepareAddressRead(ZelcorFormula* formula, ZelcorAddressTerm* address, AddressRead* read) {
  // A formula reads address after address in one context: the answers below for the last one serve.
  if (gScope != nullptr) {
    const EvaluationScope::LastCellRead& last = gScope->mLastCellRead;
    if (last.mBoss == formula && last.mOwn == address->GetContext() && address->GetRow() >= 0 &&
        address->GetColumn() >= 0) {
      read->mResolver = last.mResolver;
      read->mContext = last.mContext;
      return;
    }
  }

  // A named formula under the address's text wins over the cell; where no name can be found, the text
  // is not made.
  UIDRef emptyContext;
  const bool noName = FindsNoName(formula, address->GetContext(), &emptyContext);
  if (!noName) {
    std::unique_ptr<ZelcorTerm> nameTerm(address->CreateName());
    if (nameTerm == nullptr) {
      ZELCOR_LOG_NIL("nameTerm");
      read->mValue = NewFixedError(kZelcorGeneralAddressError, "General Address Error");
      return;
    }
    const WideString& name = static_cast<ZelcorNameTerm*>(nameTerm.get())->GetName();
    const NameLookup lookup = FindNamedFormula(formula, address->GetContext(), name);
    if (lookup.mOutcome == NameLookup::kFound) {
      ZelcorTerm* value = EvaluateNamedFormula(lookup.mFormula, name);
      // A cycle through the name is no reason to read the cell instead; other errors of the name are.
      if (!IsError(value) || IsCycleError(value)) {
        read->mValue = value;
        return;
      }
      delete value;
    }
  }

  if (address->GetRow() < 0 || address->GetColumn() < 0) {
    read->mValue = NewTranslatedError(kZelcorInvalidAddressError, "zq14f6kZelcorInvalidAddressErrorKey",
                                      Parameter(address->GetAsString(0)));
    return;
  }
  UIDRef context;
  if (ZelcorTerm* error = ResolveCellContext(formula, address->GetContext(), &context)) {
    read->mValue = error;
    return;
  }
  IZelcorAddressResolver* resolver = GetResolver(context);
  if (gScope == nullptr) {
    read->mOwnResolver = InterfacePtr<IZelcorAddressResolver>(context, IID_IZELCORADDRESSRESOLVER);
    resolver = read->mOwnResolver.get();
  } else if (noName) {
    gScope->mLastCellRead = EvaluationScope::LastCellRead{formula, address->GetContext(), context, resolver};
  }
  read->mResolver = resolver;
  read->mContext = context;
}

}  // namespace

ZelcorTerm* ZelcorFormula::EvaluateAddress(ZelcorTerm* term) {
  if (term == nullptr || term->GetType() != ZelcorTerm::kAddress) {
    ZELCOR_LOG_FALSE("term->GetType() == ZelcorTerm::kAddress");
    return NewFixedError(kZelcorGeneralAddressError, "General Address Error");
  }
  auto* address = static_cast<ZelcorAddressTerm*>(term);
  AddressRead read;
  PrepareAddressRead(this, address, &read);
  if (read.mValue != nullptr) return read.mValue;
  return ReadCell(read.mResolver, read.mContext, address);
}

namespace {

// An address operand's value as EvaluateAddress gives it, except that a cell holding a plain number
// gives that number in *number (true) without a term.
// ReadAddressNumber of an address whose read is to be prepared first.
bool ReadPreparedAddressNumber(ZelcorFormula* formula, ZelcorAddressTerm* address, double* number, ZelcorTerm** value) {
  AddressRead read;
  PrepareAddressRead(formula, address, &read);
  if ((*value = read.mValue) != nullptr) return false;
  ZelcorCellReads* reads = gScope != nullptr ? &gScope->mCellReads : nullptr;
  if (ReadContentNumber(read.mResolver, address, reads, number, value)) return true;
  // The read tells why there is no cell.
  if (*value == nullptr) *value = formula->ReadCell(read.mResolver, read.mContext, address);
  return false;
}

bool ReadAddressNumber(ZelcorFormula* formula, ZelcorAddressTerm* address, double* number, ZelcorTerm** value) {
  *value = nullptr;
  // The next address of the formula read last in the same context, as PrepareAddressRead finds it.
  if (gScope != nullptr) {
    const EvaluationScope::LastCellRead& last = gScope->mLastCellRead;
    if (last.mBoss == formula && last.mOwn == address->GetContext() && address->GetRow() >= 0 &&
        address->GetColumn() >= 0) {
      IZelcorAddressResolver* resolver = last.mResolver;
      if (ReadContentNumber(resolver, address, &gScope->mCellReads, number, value)) return true;
      if (*value == nullptr) *value = formula->ReadCell(resolver, last.mContext, address);
      return false;
    }
  }
  return ReadPreparedAddressNumber(formula, address, number, value);
}

}  // namespace

ZelcorTerm* ZelcorFormula::ReadCell(IZelcorAddressResolver* resolver, const UIDRef& context,
                                    ZelcorAddressTerm* address) {
  ZelcorCellReads* reads = gScope != nullptr ? &gScope->mCellReads : nullptr;
  InterfacePtr<IZelcorContent> content(resolver != nullptr ? resolver->QueryContent(address, reads) : nullptr);
  if (content != nullptr) {
    ZelcorTerm* result = content->ReadAsTerm(reads);
    if (result == nullptr) {
      ZELCOR_LOG_NIL("result");
      return NewFixedError(kZelcorGeneralAddressError, "General Address Error");
    }
    return result;
  }
  bool16 found = kFalse;
  const PMString contextName = ContextName(context, &found);
  if (!found) {
    ZELCOR_LOG_NIL("context");
    return NewFixedError(kZelcorGeneralAddressError, "General Address Error");
  }
  return NewTranslatedError(kZelcorCantFindAddressError, "zq14f6kZelcorCantFindAddressErrorKey",
                            Parameter(address->GetAsString(0)), Parameter(contextName));
}
