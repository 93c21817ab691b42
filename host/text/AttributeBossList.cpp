/*
 * Keeps a list of attribute objects, at most one per class and sorted by class ID, and copies,
 * compares and streams their values. Values entering through the Apply methods are copied into
 * fresh objects, by a registered direct copy where there is one and otherwise through the stream
 * form. Copies can hand one unchanging copy to several lists, and Sharing makes two lists hold the
 * same objects, so each list releases its own reference. The plans and kept copies depend on two
 * generation counters, one for the class definitions and one for the registered copies, and are
 * dropped when either moves on.
 */
#include "host/text/AttributeBossList.h"

#include <algorithm>
#include <unordered_map>

#include "host/db/IPMStream.h"
#include "host/object/ClassRegistry.h"
#include "host/object/HostBoss.h"
#include "host/object/HostClassIDs.h"
#include "host/object/ImplementationFactory.h"

namespace {
// Upper bounds that keep damaged data from asking for absurd allocations.
constexpr int32 kMaxAttributes = 4096;
constexpr int32 kMaxImplementations = 64;

// The boss behind any of its interfaces, or nil. The reference from QueryInterface is given back
// at once, so the result is borrowed and lasts only while the caller's own reference to the object
// does.
HostBoss* BossOf(const IPMUnknown* face) {
  if (face == nullptr) return nullptr;
  IPMUnknown* persist = face->QueryInterface(IID_IPMPERSIST);
  if (persist == nullptr) return nullptr;
  persist->Release();
  return static_cast<HostBoss*>(static_cast<IPMPersist*>(persist));
}

// The class's implementations, kept per class definitions' generation.
const std::vector<ImplementationID>& ImplementationsOf(ClassID classID) {
  struct Kept {
    uint64 generation = 0;
    std::unordered_map<ClassID, std::vector<ImplementationID>> byClass;
  };
  static Kept* kept = new Kept();  // never destroyed: attributes may go after static destruction began
  const ClassRegistry& classes = ClassRegistry::Instance();
  // A new generation empties the whole map, so a reference returned earlier must not be held
  // across a change of the class definitions.
  if (kept->generation != classes.GetGeneration()) {
    kept->byClass.clear();
    kept->generation = classes.GetGeneration();
  }
  auto found = kept->byClass.find(classID);
  if (found == kept->byClass.end()) found = kept->byClass.emplace(classID, classes.GetImplementations(classID)).first;
  return found->second;
}

// Calls visit with each persistent implementation of the attribute's class and its factory, as
// HostBoss::GetPersistentImplementations lists them; the factories are asked each time (they are only
// ever added).
template <class Visit>
void ForEachPersistent(const HostBoss* boss, Visit visit) {
  const FactoryRegistry& factories = FactoryRegistry::Instance();
  for (ImplementationID id : ImplementationsOf(boss->GetClass())) {
    const ImplementationFactory* factory = factories.Find(id);
    if (factory != nullptr && factory->readWrite != nullptr) visit(id, factory);
  }
}

// Keyed by the factory, not the ID. The equal may be nil; the direct copy is still used then, but
// Copies does not keep such values.
struct KnownCopy {
  const ImplementationFactory* factory;
  AttributeBossList::ValueCopy copy;
  AttributeBossList::ValueEqual equal;
};

std::vector<KnownCopy>& KnownCopies() {
  static auto* copies = new std::vector<KnownCopy>();  // never destroyed, as the kept implementations
  return *copies;
}

const KnownCopy* KnownCopyFor(const ImplementationFactory* factory) {
  for (const KnownCopy& known : KnownCopies()) {
    if (known.factory == factory) return &known;
  }
  return nullptr;
}

AttributeBossList::ValueCopy CopyFor(const ImplementationFactory* factory) {
  const KnownCopy* known = KnownCopyFor(factory);
  return known != nullptr ? known->copy : nullptr;
}

// How a class's values copy: per persistent implementation, its direct copy or nil for a copy through
// the stream form. Kept per class while the class definitions and the registered copies stay, and only
// when every implementation of the class had its factory (a factory may come later, never go).
struct CopyStep {
  ImplementationID id;
  AttributeBossList::ValueCopy copy;
  AttributeBossList::ValueEqual equal;
};

// Goes up with each accepted registration; CopyPlan and Copies::Take compare it with the number
// they last saw to notice that their stored choices are out of date.
uint64& CopiesGeneration() {
  static uint64 generation = 0;
  return generation;
}

// The steps for the class, or nil while one of its factories is missing; CopyAttribute then walks
// the implementations itself. The nil answer is not stored, so the next call looks again. The
// pointer stays good while other classes are added, until a generation change clears the map.
const std::vector<CopyStep>* CopyPlan(ClassID classID) {
  struct Kept {
    uint64 generation = ~uint64(0);
    uint64 copies = 0;
    std::unordered_map<ClassID, std::vector<CopyStep>> byClass;
  };
  static Kept* kept = new Kept();  // never destroyed, as the kept implementations
  const ClassRegistry& classes = ClassRegistry::Instance();
  if (kept->generation != classes.GetGeneration() || kept->copies != CopiesGeneration()) {
    kept->byClass.clear();
    kept->generation = classes.GetGeneration();
    kept->copies = CopiesGeneration();
  }
  auto found = kept->byClass.find(classID);
  if (found != kept->byClass.end()) return &found->second;
  std::vector<CopyStep> steps;
  const FactoryRegistry& factories = FactoryRegistry::Instance();
  for (ImplementationID id : ImplementationsOf(classID)) {
    const ImplementationFactory* factory = factories.Find(id);
    if (factory == nullptr) return nullptr;
    // An implementation without readWrite has no persistent value, so it gets no step but does not
    // spoil the plan either.
    if (factory->readWrite == nullptr) continue;
    const KnownCopy* known = KnownCopyFor(factory);
    steps.push_back(CopyStep{id, known != nullptr ? known->copy : nullptr, known != nullptr ? known->equal : nullptr});
  }
  return &kept->byClass.emplace(classID, std::move(steps)).first->second;
}

// Copies one implementation's value. With a direct copy, a side that lacks the implementation
// leaves the target as it was created; without one, the value is written to memory and read back
// into the target.
void CopyValue(const HostBoss* from, HostBoss* to, ImplementationID id, AttributeBossList::ValueCopy direct) {
  if (direct != nullptr) {
    const IPMUnknown* value = from->GetImplementation(id);
    IPMUnknown* target = value != nullptr ? to->GetImplementation(id) : nullptr;
    if (target != nullptr) direct(value, target);
    return;
  }
  MemoryStream out;
  if (!from->ReadWriteImplementation(id, &out)) return;
  MemoryStream in(out.TakeBytes());
  to->ReadWriteImplementation(id, &in);
}

// A fresh object of the class holding a copy of the source's values; counted.
IPMUnknown* CopyAttribute(const IPMUnknown* source, ClassID classID) {
  IPMUnknown* copy = CreateObject(classID, IID_IPMPERSIST);
  HostBoss* from = BossOf(source);
  HostBoss* to = static_cast<HostBoss*>(static_cast<IPMPersist*>(copy));
  if (copy == nullptr || from == nullptr) return copy;
  // The plan describes classID, so it serves only when the created object reports that very class;
  // otherwise the object's own class is walked.
  if (const std::vector<CopyStep>* plan = to->GetClass() == classID ? CopyPlan(classID) : nullptr) {
    for (const CopyStep& step : *plan) CopyValue(from, to, step.id, step.copy);
    return copy;
  }
  ForEachPersistent(to, [&](ImplementationID id, const ImplementationFactory* factory) {
    CopyValue(from, to, id, CopyFor(factory));
  });
  return copy;
}
}  // namespace

// The factory must already be registered, or the call does nothing. Registering again for the same
// factory replaces both functions.
void AttributeBossList::RegisterValueCopy(ImplementationID id, ValueCopy copy, ValueEqual equal) {
  const ImplementationFactory* factory = FactoryRegistry::Instance().Find(id);
  if (factory == nullptr || copy == nullptr) return;
  ++CopiesGeneration();
  for (KnownCopy& known : KnownCopies()) {
    if (known.factory == factory) {
      known.copy = copy;
      known.equal = equal;
      return;
    }
  }
  KnownCopies().push_back(KnownCopy{factory, copy, equal});
}

// Gives up only the reference held here; lists that took the copy keep theirs.
void AttributeBossList::Copies::Drop(Entry* entry) {
  if (entry->copy != nullptr) entry->copy->Release();
  *entry = Entry();
}

void AttributeBossList::Copies::Clear() {
  for (Entry& entry : mEntries) Drop(&entry);
}

// Empties the entry and refills it only if the copy can be checked later by a single comparison:
// the class has exactly one persistent implementation, with both a direct copy and an equal. With
// two implementations, comparing one would miss a difference in the other.
void AttributeBossList::Copies::Keep(Entry* entry, ClassID classID, IPMUnknown* copy) {
  Drop(entry);
  const std::vector<CopyStep>* plan = CopyPlan(classID);
  if (plan == nullptr || plan->size() != 1 || plan->front().copy == nullptr || plan->front().equal == nullptr) return;
  const HostBoss* to = BossOf(copy);
  if (to == nullptr || to->GetClass() != classID) return;
  const ImplementationID id = plan->front().id;
  const IPMUnknown* value = to->GetImplementation(id);
  if (value == nullptr) return;
  // The caller's reference goes to a list, so the entry needs one of its own.
  copy->AddRef();
  *entry = Entry{classID, copy, value, id, plan->front().equal};
}

// Returns a counted copy of the source's value, the kept one when it still matches and a new one
// otherwise. A list must not change what it gets here, since other lists may hold the same object.
IPMUnknown* AttributeBossList::Copies::Take(const IPMUnknown* source, ClassID classID) {
  const ClassRegistry& classes = ClassRegistry::Instance();
  if (mClasses != classes.GetGeneration() || mCopies != CopiesGeneration()) {
    Clear();
    mClasses = classes.GetGeneration();
    mCopies = CopiesGeneration();
  }
  Entry* entry = nullptr;
  for (Entry& kept : mEntries) {
    if (kept.copy == nullptr || kept.classID != classID) continue;
    entry = &kept;
    // The copy is never changed, the source may have been since the copy was made: compare now.
    const HostBoss* from = BossOf(source);
    const IPMUnknown* value = from != nullptr ? from->GetImplementation(kept.id) : nullptr;
    // The same pointer means the source is itself the kept copy, so the comparison can be skipped.
    if (value != nullptr && (value == kept.value || kept.equal(value, kept.value))) {
      kept.copy->AddRef();
      return kept.copy;
    }
    // The value differs, so the search ends with entry set and the new copy takes over this slot,
    // which leaves at most one entry per class.
    break;
  }
  IPMUnknown* copy = CopyAttribute(source, classID);
  if (copy == nullptr) return nullptr;
  if (entry == nullptr) {
    entry = &mEntries[mNext];
    // Slots are reused in turn: after index kEntries - 1 comes 0 again.
    mNext = (mNext + 1) % kEntries;
  }
  Keep(entry, classID, copy);
  return copy;
}

AttributeBossList::AttributeBossList(const AttributeBossList& other) { *this = other; }

AttributeBossList& AttributeBossList::operator=(const AttributeBossList& other) {
  if (this == &other) return *this;
  ClearAllOverrides();
  // The other list is already sorted, so appending keeps the order.
  for (const auto& entry : other.mBosses) mBosses.emplace_back(entry.first, CopyAttribute(entry.second, entry.first));
  return *this;
}

// Copies no values: both lists point to the same objects, and a change made through one shows in
// the other.
AttributeBossList AttributeBossList::Sharing(const AttributeBossList& other) {
  AttributeBossList shared;
  shared.mBosses = other.mBosses;
  for (auto& entry : shared.mBosses) entry.second->AddRef();
  return shared;
}

int32 AttributeBossList::Find(ClassID classID) const {
  for (size_t i = 0; i < mBosses.size(); ++i) {
    if (mBosses[i].first == classID) return static_cast<int32>(i);
  }
  return -1;
}

void AttributeBossList::ApplyAttribute(const IPMUnknown* attribute, ClassID classID) {
  if (attribute == nullptr) return;
  if (classID == kInvalidClass) classID = ::GetClass(attribute);
  if (!ClassRegistry::Instance().IsDefined(classID)) return;
  // The copy comes before Insert, because the attribute may be this list's own object of that
  // class, which Insert releases.
  IPMUnknown* copy = CopyAttribute(attribute, classID);
  if (copy == nullptr) return;
  Insert(classID, copy);
}

void AttributeBossList::ApplyAttributes(const AttributeBossList* other, Copies* copies) {
  if (copies == nullptr) {
    ApplyAttributes(other);
    return;
  }
  // Applying a list to itself would change nothing in value, and inserting would disturb the
  // vector being walked.
  if (other == nullptr || other == this) return;
  mBosses.reserve(mBosses.size() + other->mBosses.size());
  for (const auto& entry : other->mBosses) {
    if (!ClassRegistry::Instance().IsDefined(entry.first)) continue;
    if (IPMUnknown* copy = copies->Take(entry.second, entry.first)) Insert(entry.first, copy);
  }
}

// Takes over the caller's reference and replaces an object of the same class. The place is the
// first class not less than the new one: with classes 10 and 30 held, 20 goes in at index 1.
void AttributeBossList::Insert(ClassID classID, IPMUnknown* copy) {
  ClearOverride(classID);
  auto at = std::lower_bound(mBosses.begin(), mBosses.end(), classID,
                             [](const std::pair<ClassID, IPMUnknown*>& e, ClassID c) { return e.first < c; });
  mBosses.insert(at, std::make_pair(classID, copy));
}

void AttributeBossList::ApplyAttributes(const AttributeBossList* other) {
  if (other == nullptr || other == this) return;
  mBosses.reserve(mBosses.size() + other->mBosses.size());
  for (const auto& entry : other->mBosses) ApplyAttribute(entry.second, entry.first);
}

void AttributeBossList::ClearOverride(ClassID classID) {
  const int32 at = Find(classID);
  if (at < 0) return;
  mBosses[static_cast<size_t>(at)].second->Release();
  mBosses.erase(mBosses.begin() + at);
}

void AttributeBossList::ClearAllOverrides() {
  for (auto& entry : mBosses) entry.second->Release();
  mBosses.clear();
}

void AttributeBossList::ClearOverrides(const AttributeBossList* classes) {
  if (classes == nullptr) return;
  // Erasing from the list while walking it would break the loop, so its own classes are cleared in
  // one go.
  if (classes == this) {
    ClearAllOverrides();
    return;
  }
  for (const auto& entry : classes->mBosses) ClearOverride(entry.first);
}

bool AttributeBossList::ContainsAnyOf(const ClassID* classes, int32 count) const {
  for (int32 i = 0, owned = CountBosses(); i < owned; ++i) {
    if (std::find(classes, classes + count, GetClassN(i)) != classes + count) return true;
  }
  return false;
}

ClassID AttributeBossList::GetClassN(int32 n) const {
  if (n < 0 || n >= CountBosses()) return kInvalidClass;
  return mBosses[static_cast<size_t>(n)].first;
}

IPMUnknown* AttributeBossList::QueryBossN(int32 n, PMIID interfaceID) const {
  if (n < 0 || n >= CountBosses()) return nullptr;
  return mBosses[static_cast<size_t>(n)].second->QueryInterface(interfaceID);
}

// An absent class gives index -1, which QueryBossN answers with nil.
IPMUnknown* AttributeBossList::QueryByClassID(ClassID classID, PMIID interfaceID) const {
  return QueryBossN(Find(classID), interfaceID);
}

// The persistent values as bytes, each preceded by its implementation ID so that the bytes of one
// cannot pass for those of another. Empty when there is no boss.
std::vector<uint8> AttributeBossList::ValueBytes(const IPMUnknown* attribute) {
  MemoryStream out;
  HostBoss* boss = BossOf(attribute);
  if (boss == nullptr) return {};
  ForEachPersistent(boss, [&](ImplementationID id, const ImplementationFactory*) {
    ImplementationID tag = id;
    out.XferID(tag);
    boss->ReadWriteImplementation(id, &out);
  });
  return out.TakeBytes();
}

// Comparing position by position is enough because both lists are sorted by class ID.
bool AttributeBossList::operator==(const AttributeBossList& other) const {
  if (mBosses.size() != other.mBosses.size()) return false;
  for (size_t i = 0; i < mBosses.size(); ++i) {
    if (mBosses[i].first != other.mBosses[i].first) return false;
    if (mBosses[i].second == other.mBosses[i].second) continue;  // one shared copy
    if (ValueBytes(mBosses[i].second) != ValueBytes(other.mBosses[i].second)) return false;
  }
  return true;
}

// Writes or reads the count, then per attribute its class, its number of implementations and, for
// each, ID, byte length and bytes. One attribute with one 4-byte value goes out as 1, class, 1,
// ID, 4 and the four bytes. Reading replaces the list only if everything succeeds.
void AttributeBossList::ReadWrite(IPMStream* stream) {
  if (stream->IsWriting()) {
    int32 count = CountBosses();
    stream->XferInt32(count);
    for (auto& entry : mBosses) {
      ClassID classID = entry.first;
      stream->XferID(classID);
      HostBoss* boss = BossOf(entry.second);
      std::vector<ImplementationID> ids;
      ForEachPersistent(boss, [&](ImplementationID id, const ImplementationFactory*) { ids.push_back(id); });
      int32 implementations = static_cast<int32>(ids.size());
      stream->XferInt32(implementations);
      for (ImplementationID id : ids) {
        // The value goes to memory first because its length has to precede it in the stream.
        MemoryStream value;
        boss->ReadWriteImplementation(id, &value);
        std::vector<uint8> bytes = value.TakeBytes();
        int32 length = static_cast<int32>(bytes.size());
        stream->XferID(id);
        stream->XferInt32(length);
        for (uint8& byte : bytes) stream->XferByte(byte);
      }
    }
    return;
  }
  int32 count = -1;
  stream->XferInt32(count);
  if (stream->Failed()) return;
  if (count < 0 || count > kMaxAttributes) {
    stream->SetFailed();
    return;
  }
  // Attributes gather in a separate list, so a failure midway leaves the present contents
  // untouched.
  AttributeBossList read;
  for (int32 i = 0; i < count && !stream->Failed(); ++i) {
    ClassID classID;
    int32 implementations = -1;
    stream->XferID(classID);
    stream->XferInt32(implementations);
    if (stream->Failed()) break;
    if (!ClassRegistry::Instance().IsDefined(classID) || implementations < 0 || implementations > kMaxImplementations) {
      stream->SetFailed();
      break;
    }
    IPMUnknown* attribute = CreateObject(classID, IID_IPMPERSIST);
    if (attribute == nullptr) {
      stream->SetFailed();
      break;
    }
    HostBoss* boss = static_cast<HostBoss*>(static_cast<IPMPersist*>(attribute));
    for (int32 j = 0; j < implementations && !stream->Failed(); ++j) {
      ImplementationID id;
      int32 length = -1;
      stream->XferID(id);
      stream->XferInt32(length);
      if (stream->Failed()) break;
      if (length < 0 || length > (1 << 24)) {
        stream->SetFailed();
        break;
      }
      std::vector<uint8> bytes;
      // The buffer grows as bytes arrive, so a wrong length ends when the stream fails instead of
      // claiming up to 16777216 bytes beforehand.
      for (int32 k = 0; k < length && !stream->Failed(); ++k) {
        uint8 byte = 0;
        stream->XferByte(byte);
        bytes.push_back(byte);
      }
      if (stream->Failed()) break;
      MemoryStream value(std::move(bytes));
      // The implementation must use up exactly the stored length; bytes left over count as a
      // failure.
      if (!boss->ReadWriteImplementation(id, &value) || !value.AtEnd()) stream->SetFailed();
    }
    if (stream->Failed()) {
      // Not yet in the list, so nothing else would release it.
      attribute->Release();
      break;
    }
    // If a class occurs twice in the data, the later one wins and the list keeps one object per
    // class.
    read.ClearOverride(classID);
    auto at = std::lower_bound(read.mBosses.begin(), read.mBosses.end(), classID,
                               [](const std::pair<ClassID, IPMUnknown*>& e, ClassID c) { return e.first < c; });
    read.mBosses.insert(at, std::make_pair(classID, attribute));
  }
  // After the swap, the former objects belong to the temporary list.
  if (!stream->Failed()) std::swap(mBosses, read.mBosses);
}
