// Dependency registration of ZelcorFormula: which cells and named formulas evaluation of the formula can
// read, and the formula's UID in each of their dependency lists.

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/object/InterfacePtr.h"
#include "host/tables/ITableModel.h"
#include "host/tables/TableIDs.h"
#include "src/common/ZelcorLog.h"
#include "src/contexts/IZelcorContextAccess.h"
#include "src/contexts/IZelcorContextMgr.h"
#include "src/contexts/IZelcorDependencyList.h"
#include "src/contexts/IZelcorNameTable.h"
#include "src/engine/IZelcorAddressResolver.h"
#include "src/engine/IZelcorContent.h"
#include "src/engine/ZelcorCycleCache.h"
#include "src/engine/ZelcorFormula.h"
#include "src/engine/ZelcorNameCheck.h"
#include "src/engine/ZelcorTypes.h"

namespace {

// A range larger than this is not spelt out cell by cell: only its cells inside its table can be
// registered, and a later ':' sees only the two cells on top.
constexpr int64 kMaxSpeltOutCells = 1 << 16;

bool16 Exists(const UIDRef& ref) {
  IDataBase* db = ref.GetDataBase();
  return db != nullptr && ref.GetUID() != kInvalidUID && db->GetClass(ref.GetUID()) != kInvalidClass;
}

// Named formulas nested deeper than this are not entered: evaluation gives up far earlier, and the stack
// stays bounded whatever the document holds.
constexpr int32 kMaxNameNesting = 256;

// The named formulas registered by the current request. Names may cite themselves, each other in a cycle
// or the same name along two paths; each is registered once per request, which is what a request needs,
// and the walk ends.
std::set<UIDRef>* gRegisteredNames = nullptr;
int32 gNameNesting = 0;

class NameRegistration {
 public:
  NameRegistration() : mOwner(gRegisteredNames == nullptr) {
    if (mOwner) gRegisteredNames = &mNames;
    ++gNameNesting;
  }
  ~NameRegistration() {
    --gNameNesting;
    if (mOwner) gRegisteredNames = nullptr;
  }
  NameRegistration(const NameRegistration&) = delete;
  NameRegistration& operator=(const NameRegistration&) = delete;

  // False when the name was entered already or the names nest too deep.
  bool Enter(const UIDRef& name) {
    if (gRegisteredNames->count(name) != 0) return false;
    if (!(gNameNesting < kMaxNameNesting)) {
      ZELCOR_LOG_FALSE("gNameNesting < kMaxNameNesting");
      return false;
    }
    gRegisteredNames->insert(name);
    return true;
  }

 private:
  bool mOwner;
  std::set<UIDRef> mNames;
};

// The stack of collected terms, which the operation owns.
class AddressStack {
 public:
  explicit AddressStack(size_t expected) : mStack(Reserved(expected)) {}
  AddressStack(const AddressStack&) = delete;
  AddressStack& operator=(const AddressStack&) = delete;
  ~AddressStack() {
    while (!mStack.empty()) {
      delete mStack.top();
      mStack.pop();
    }
  }
  ZelcorFormula::OperandStack& Get() { return mStack; }

 private:
  static std::vector<ZelcorTerm*> Reserved(size_t expected) {
    std::vector<ZelcorTerm*> storage;
    storage.reserve(expected);
    return storage;
  }

  ZelcorFormula::OperandStack mStack;
};

// The formula's own context, read once per request: nothing a registration does changes it.
class FormulaContext {
 public:
  explicit FormulaContext(IZelcorContextAccess* contextAccess) : mContextAccess(contextAccess) {}
  const UIDRef& Get() {
    if (!mRead) {
      mRead = true;
      if (mContextAccess != nullptr) mContext = mContextAccess->GetContextRef();
    }
    return mContext;
  }

 private:
  IZelcorContextAccess* mContextAccess;
  bool mRead = false;
  UIDRef mContext = UIDRef::gNull;
};

// The context an address or name works in: its own when it exists, else the formula's.
UIDRef EffectiveContext(const UIDRef& own, FormulaContext& formulaContext) {
  if (Exists(own)) return own;
  return formulaContext.Get();
}

// Pushes the cells of the range, row by row from the top. A very large range is clipped to its table,
// followed by its own last two cells, so that registration and a later ':' see what the whole range gives.
void PushCells(ZelcorRangeTerm* range, const UIDRef& context, ZelcorFormula::OperandStack& addresses) {
  const int64 rowCount = range->GetRowCount();
  const int64 columnCount = range->GetColumnCount();
  const int64 cellCount = rowCount * columnCount;
  const UIDRef& rangeContext = range->GetContext();
  auto push = [&](int64 row, int64 column) {
    addresses.push(
        new ZelcorAddressTerm(rangeContext, kFalse, static_cast<int32>(row), kFalse, static_cast<int32>(column)));
  };
  if (cellCount <= kMaxSpeltOutCells) {
    for (int64 i = 0; i < cellCount; ++i) push(range->GetRow() + i / columnCount, range->GetColumn() + i % columnCount);
    return;
  }
  InterfacePtr<ITableModel> tableModel;
  if (context.GetDataBase() != nullptr) tableModel = InterfacePtr<ITableModel>(context, IID_ITABLEMODEL);
  if (tableModel != nullptr) {
    // Columns count from 1 in an address.
    const int64 rowEnd = std::min<int64>(range->GetRow() + rowCount, tableModel->GetTotalRows().count);
    const int64 columnEnd = std::min<int64>(range->GetColumn() + columnCount, tableModel->GetTotalCols().count + 1);
    for (int64 row = range->GetRow(); row < rowEnd; ++row)
      for (int64 column = range->GetColumn(); column < columnEnd; ++column) push(row, column);
  }
  for (int64 i = cellCount - 2; i < cellCount; ++i)
    push(range->GetRow() + i / columnCount, range->GetColumn() + i % columnCount);
}

// What the context operators of a term list do to its references, worked out by walking the list as
// evaluation would. The left operand of '.' or '!' is a name or string naming a context; every address and
// name in the right operand is read in that context. The naming term itself is read by nothing.
struct Qualification {
  std::vector<UIDRef> context;     // per entry: the context a qualifier gives it, gNull when none
  std::vector<bool> namesContext;  // per entry: the term names the context of a qualifier
  // Both lists are empty when the list has no qualifier.
  const UIDRef& ContextOf(size_t k) const { return k < context.size() ? context[k] : UIDRef::gNull; }
  bool NamesContext(size_t k) const { return k < namesContext.size() && namesContext[k]; }
};

Qualification QualifyReferences(const std::vector<ZelcorTerm*>& rpn, IZelcorContextAccess* contextAccess) {
  Qualification result;
  // Without a qualifier every entry keeps its own context; the lists stay empty.
  bool qualifies = false;
  for (ZelcorTerm* term : rpn) {
    if (term == nullptr) break;
    if (term->GetType() != ZelcorTerm::kOperator) continue;
    const UTF32TextChar op = static_cast<ZelcorOperatorTerm*>(term)->GetOperator();
    if (op == U'.' || op == U'!') {
      qualifies = true;
      break;
    }
  }
  if (!qualifies) return result;
  result.context.assign(rpn.size(), UIDRef::gNull);
  result.namesContext.assign(rpn.size(), false);
  // One operand per stack entry: the entries of the list that it was built from.
  struct Operand {
    bool leaf;
    std::vector<size_t> entries;
  };
  std::vector<Operand> operands;
  InterfacePtr<IZelcorContextMgr> contextMgr;
  bool lookedUp = false;
  auto findContext = [&](const WideString& name) -> UIDRef {
    if (!lookedUp) {
      lookedUp = true;
      if (contextAccess == nullptr) {
        ZELCOR_LOG_NIL("contextAccess");
      } else {
        IDataBase* db = contextAccess->GetContextDataBase();
        if (db != nullptr) contextMgr = InterfacePtr<IZelcorContextMgr>(db, db->GetRootUID(), IID_IZELCORCONTEXTMGR);
        if (contextMgr == nullptr) ZELCOR_LOG_NIL("contextMgr");
      }
    }
    if (contextMgr == nullptr) return UIDRef::gNull;
    return UIDRef(contextAccess->GetContextDataBase(), contextMgr->FindByName(name));
  };
  for (size_t k = 0; k < rpn.size(); ++k) {
    ZelcorTerm* term = rpn[k];
    if (term == nullptr) break;
    const int32 type = term->GetType();
    if (type != ZelcorTerm::kOperator && type != ZelcorTerm::kFunction && type != ZelcorTerm::kArray) {
      operands.push_back(Operand{true, {k}});
      continue;
    }
    const int32 arity = static_cast<ZelcorOperationTerm*>(term)->GetArity();
    // A list that does not add up qualifies nothing further.
    if (arity < 0 || static_cast<size_t>(arity) > operands.size()) break;
    const bool qualifier = type == ZelcorTerm::kOperator && arity == 2 &&
                           (static_cast<ZelcorOperatorTerm*>(term)->GetOperator() == U'.' ||
                            static_cast<ZelcorOperatorTerm*>(term)->GetOperator() == U'!');
    if (qualifier) {
      Operand right = std::move(operands.back());
      operands.pop_back();
      Operand left = std::move(operands.back());
      operands.pop_back();
      if (left.leaf) {
        const size_t naming = left.entries.front();
        ZelcorTerm* namingTerm = rpn[naming];
        const int32 namingType = namingTerm->GetType();
        if (namingType == ZelcorTerm::kName || namingType == ZelcorTerm::kString) {
          result.namesContext[naming] = true;
          const UIDRef context =
              findContext(namingType == ZelcorTerm::kName ? static_cast<ZelcorNameTerm*>(namingTerm)->GetName()
                                                          : static_cast<ZelcorStringTerm*>(namingTerm)->GetText());
          // An inner qualifier has already given its references their context.
          if (Exists(context))
            for (size_t entry : right.entries)
              if (result.context[entry] == UIDRef::gNull) result.context[entry] = context;
        }
      }
      Operand merged{false, std::move(right.entries)};
      merged.entries.insert(merged.entries.end(), left.entries.begin(), left.entries.end());
      operands.push_back(std::move(merged));
      continue;
    }
    // Any other operation: one operand made of all it takes; the larger list takes in the others.
    Operand merged{arity == 0, {}};
    const size_t first = operands.size() - static_cast<size_t>(arity);
    size_t largest = first;
    for (size_t i = first; i < operands.size(); ++i)
      if (operands[i].entries.size() > operands[largest].entries.size()) largest = i;
    if (arity > 0) merged.entries = std::move(operands[largest].entries);
    for (size_t i = first; i < operands.size(); ++i)
      if (i != largest)
        merged.entries.insert(merged.entries.end(), operands[i].entries.begin(), operands[i].entries.end());
    operands.resize(first);
    if (arity == 0) merged.entries.push_back(k);
    operands.push_back(std::move(merged));
  }
  return result;
}

}  // namespace

void ZelcorFormula::UpdateDependencies(int16 add) {
  const UID self = ::GetUID(this);
  if (self == kInvalidUID) return;
  // Registrations follow a formula into and out of its cell and every change of its table's structure.
  // A formula arriving where nothing reads it yet cannot close a cycle; anything else may change answers.
  if (add != 0) {
    if (mUnregistered) {
      mUnregistered = false;
      ZelcorCycleCache::RegistrationRestored();
    }
    if (mPending) {
      mPending = false;
      ZelcorCycleCache::RegistrationMade();
    }
    ZelcorCycleCache::FormulaChanged(this);
  } else {
    ZelcorCycleCache::Invalidate();
    if (!mUnregistered) {
      mUnregistered = true;
      ZelcorCycleCache::RegistrationDropped();
    }
  }
  NameRegistration names;
  if (::GetClass(this) == kZelcorNameBoss) names.Enter(::GetUIDRef(this));
  InterfacePtr<IZelcorContextAccess> contextAccess(this, IID_IZELCORCONTEXTACCESS);
  FormulaContext formulaContext(contextAccess);

  auto changeList = [self, add](IZelcorDependencyList* list) {
    if (add != 0) {
      list->AddDependency(self);
    } else {
      list->RemoveDependency(self);
    }
  };

  // A name met in the list or made from an address: its named formula's list gets this formula, and the
  // named formula registers what it reads. False ends the walk.
  auto registerName = [&](const UIDRef& own, const WideString& name) -> bool {
    if (!Exists(own) && contextAccess == nullptr) {
      ZELCOR_LOG_NIL("contextAccess");
      return false;
    }
    const UIDRef context = EffectiveContext(own, formulaContext);
    if (!Exists(context)) return true;
    InterfacePtr<IZelcorNameTable> nameTable(context, IID_IZELCORNAMETABLE);
    if (nameTable == nullptr) {
      ZELCOR_LOG_NIL("nameTable");
      return false;
    }
    IDataBase* db = context.GetDataBase();
    UID found = nameTable->FindByName(name);
    if (found == kInvalidUID) {
      IDataBase* globalDataBase = contextAccess != nullptr ? contextAccess->GetContextDataBase() : nullptr;
      InterfacePtr<IZelcorNameTable> globalNameTable;
      if (globalDataBase != nullptr)
        globalNameTable =
            InterfacePtr<IZelcorNameTable>(globalDataBase, globalDataBase->GetRootUID(), IID_IZELCORNAMETABLE);
      if (globalNameTable == nullptr) {
        ZELCOR_LOG_NIL("globalNameTable");
        return false;
      }
      found = globalNameTable->FindByName(name);
      db = globalDataBase;
    }
    if (found == kInvalidUID) return true;
    InterfacePtr<IZelcorDependencyList> nameDependencyList(db, found, IID_IZELCORDEPENDENCYLIST);
    if (nameDependencyList == nullptr) {
      ZELCOR_LOG_NIL("nameDependencyList");
      return false;
    }
    changeList(nameDependencyList);
    InterfacePtr<IZelcorFormula> nameFormula(db, found, IID_IZELCORFORMULA);
    if (nameFormula == nullptr) {
      ZELCOR_LOG_NIL("nameFormula");
      return false;
    }
    if (names.Enter(UIDRef(db, found))) nameFormula->UpdateDependencies(add);
    return true;
  };

  // Whether a name made from an address in the context can be found at all: its table and the global
  // one hold names. Kept per context for this request; a missing table is left to registerName.
  boost::container::small_vector<std::pair<UIDRef, bool>, 4> namesFound;
  auto mayFindName = [&](const UIDRef& own) -> bool {
    if (!Exists(own) && contextAccess == nullptr) return true;
    const UIDRef context = EffectiveContext(own, formulaContext);
    for (const auto& known : namesFound)
      if (known.first == context) return known.second;
    const bool result = !(Exists(context) &&
                          ZelcorNameCheck::HasNoNames(
                              context, true, contextAccess != nullptr ? contextAccess->GetContextDataBase() : nullptr));
    namesFound.emplace_back(context, result);
    return result;
  };

  // Phase 1: collect the cells, register the names. A reference behind a context qualifier is collected
  // and registered in the context it names, the one evaluation reads it in. Without a range operator the
  // cells are the list's own addresses (or their qualified copies), borrowed; a range makes its cells on a
  // stack of terms the request owns.
  const Qualification qualification = QualifyReferences(mRPN, contextAccess);
  const size_t count = mRPN.size();
  const bool ranges = std::any_of(mRPN.begin(), mRPN.end(), [](ZelcorTerm* term) {
    return term != nullptr && term->GetType() == ZelcorTerm::kOperator &&
           static_cast<ZelcorOperatorTerm*>(term)->GetOperator() == U':';
  });
  std::unique_ptr<AddressStack> stack(ranges ? new AddressStack(count) : nullptr);
  boost::container::small_vector<ZelcorAddressTerm*, 8> cells;
  boost::container::small_vector<std::unique_ptr<ZelcorTerm>, 2> qualifiedCells;
  for (size_t k = 0; k < count; ++k) {
    ZelcorTerm* term = mRPN[k];
    if (term == nullptr) {
      ZELCOR_LOG_NIL("term");
      break;
    }
    const int32 type = term->GetType();
    const UIDRef& qualified = qualification.ContextOf(k);
    if (type == ZelcorTerm::kAddress) {
      auto* address = static_cast<ZelcorAddressTerm*>(term);
      std::unique_ptr<ZelcorTerm> copy;
      if (qualified != UIDRef::gNull) {
        copy.reset(new ZelcorAddressTerm(qualified, address->IsRowAbsolute(), address->GetRow(),
                                         address->IsColumnAbsolute(), address->GetColumn()));
        address = static_cast<ZelcorAddressTerm*>(copy.get());
      }
      if (stack != nullptr) {
        stack->Get().push(address->Duplicate());
      } else {
        cells.push_back(address);
        if (copy != nullptr) qualifiedCells.push_back(std::move(copy));
      }
      if (!mayFindName(address->GetContext())) continue;
      std::unique_ptr<ZelcorTerm> nameTerm(address->CreateName());
      if (nameTerm == nullptr || nameTerm->GetType() != ZelcorTerm::kName) {
        ZELCOR_LOG_NIL("nameTerm");
        break;
      }
      auto* name = static_cast<ZelcorNameTerm*>(nameTerm.get());
      if (!registerName(name->GetContext(), name->GetName())) break;
    } else if (type == ZelcorTerm::kOperator) {
      if (static_cast<ZelcorOperatorTerm*>(term)->GetOperator() != U':') continue;
      OperandStack& addresses = stack->Get();
      // The same rule as evaluation decides which two entries make a range.
      EvaluateOperator(term, addresses);
      if (!(addresses.size() > 0)) {
        ZELCOR_LOG_FALSE("addresses.size() > 0");
        break;
      }
      ZelcorTerm* top = addresses.top();
      if (top == nullptr) {
        ZELCOR_LOG_NIL("addresses.top()");
        addresses.pop();
        break;
      }
      if (top->GetType() == ZelcorTerm::kRange) {
        std::unique_ptr<ZelcorTerm> rangeTerm(top);
        addresses.pop();
        auto* range = static_cast<ZelcorRangeTerm*>(rangeTerm.get());
        PushCells(range, EffectiveContext(range->GetContext(), formulaContext), addresses);
      }
    } else if (type == ZelcorTerm::kName) {
      // A name that only says which context a reference is read in stands for no named formula.
      if (qualification.NamesContext(k)) continue;
      // Read in place: a qualifier only gives it another context.
      auto* name = static_cast<ZelcorNameTerm*>(term);
      if (!registerName(qualified != UIDRef::gNull ? qualified : name->GetContext(), name->GetName())) break;
    }
  }

  // Phase 2: register the cells, the last collected first. False ends the walk.
  UIDRef resolverContext;
  InterfacePtr<IZelcorAddressResolver> resolver;
  auto registerCell = [&](ZelcorTerm* entry) -> bool {
    if (entry == nullptr) {
      ZELCOR_LOG_NIL("term");
      return false;
    }
    if (entry->GetType() != ZelcorTerm::kAddress) return true;
    auto* address = static_cast<ZelcorAddressTerm*>(entry);
    if (address->GetRow() < 0 || address->GetColumn() < 0) return true;
    if (!Exists(address->GetContext()) && contextAccess == nullptr) {
      ZELCOR_LOG_NIL("contextAccess");
      return false;
    }
    const UIDRef context = EffectiveContext(address->GetContext(), formulaContext);
    if (!Exists(context)) return true;
    if (context != resolverContext) {
      resolverContext = context;
      resolver = InterfacePtr<IZelcorAddressResolver>(context, IID_IZELCORADDRESSRESOLVER);
    }
    if (resolver == nullptr) return true;
    InterfacePtr<IZelcorContent> content(resolver->QueryContent(address));
    if (content == nullptr) return true;
    InterfacePtr<IZelcorDependencyList> dependencyList(content, IID_IZELCORDEPENDENCYLIST);
    if (dependencyList == nullptr) {
      ZELCOR_LOG_NIL("dependencyList");
      return false;
    }
    changeList(dependencyList);
    return true;
  };
  if (stack == nullptr) {
    for (auto it = cells.rbegin(); it != cells.rend(); ++it)
      if (!registerCell(*it)) break;
    return;
  }
  OperandStack& addresses = stack->Get();
  while (!addresses.empty()) {
    std::unique_ptr<ZelcorTerm> entry(addresses.top());
    addresses.pop();
    if (!registerCell(entry.get())) break;
  }
}
