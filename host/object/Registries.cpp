/*
 * Keeps the factories, the classes with their inherited interfaces, and the loaded plug-ins, and
 * turns a class into a layout from which its interfaces can be looked up quickly. Loading a
 * plug-in registers its factories first, then parses its definition text into classes and
 * interfaces. Lookups walk from a class to its parents, and the nearest definition wins. Results
 * are cached: single answers are dropped when a class changes, while layouts carry a generation
 * number and are filled again when next asked for after it has moved on.
 */
#include <algorithm>
#include <cstddef>
#include <sstream>

#include "host/object/ClassRegistry.h"
#include "host/object/HostClassIDs.h"
#include "host/object/ImplementationFactory.h"
#include "host/object/PlugIn.h"
#include "host/strings/StringTable.h"

bool FactoryRegistry::Register(const ImplementationFactory& factory) {
  // The first factory keeps the ID; a refused one changes nothing and leaves the layouts valid.
  if (!mFactories.emplace(factory.id, factory).second) return false;
  // Class layouts hold the factories of their implementations.
  ClassRegistry::NextGeneration();
  return true;
}

const ImplementationFactory* FactoryRegistry::Find(ImplementationID id) const {
  auto found = mFactories.find(id);
  return found == mFactories.end() ? nullptr : &found->second;
}

// The parent is not checked here, so it may be defined later; until then lookups stop at the
// missing class.
bool ClassRegistry::DefineClass(ClassID id, const std::string& name, ClassID parent) {
  if (!id.IsValid()) return false;
  // Cached answers include misses, which a new class in a parent chain could turn into hits.
  mFound.clear();
  ++sGeneration;
  return mClasses.emplace(id, Definition{name, parent, {}}).second;
}

bool ClassRegistry::AddInterface(ClassID id, PMIID interfaceID, ImplementationID implementation) {
  auto found = mClasses.find(id);
  if (found == mClasses.end()) return false;
  mFound.clear();
  ++sGeneration;
  // A class holds one entry per interface, so adding it again replaces the implementation, as an
  // add-in may do.
  for (auto& entry : found->second.interfaces) {
    if (entry.first == interfaceID) {
      entry.second = implementation;
      return true;
    }
  }
  found->second.interfaces.emplace_back(interfaceID, implementation);
  return true;
}

ImplementationID ClassRegistry::FindImplementation(ClassID id, PMIID interfaceID) const {
  // Class in the upper half, interface in the lower: class 2 with interface 5 gives 0x200000005,
  // so no two pairs share a key.
  const uint64 key = (static_cast<uint64>(id.Get()) << 32) | interfaceID.Get();
  auto known = mFound.find(key);
  if (known != mFound.end()) return known->second;
  const ImplementationID found = WalkImplementation(id, interfaceID);
  mFound.emplace(key, found);
  return found;
}

ImplementationID ClassRegistry::WalkImplementation(ClassID id, PMIID interfaceID) const {
  // Parent chains are short; the depth bound guards against a definition that names itself.
  for (int depth = 0; depth < 64 && id.IsValid(); ++depth) {
    auto found = mClasses.find(id);
    if (found == mClasses.end()) return kInvalidImpl;
    // An entry with implementation 0 also ends the walk and so hides what a parent defines.
    for (const auto& entry : found->second.interfaces) {
      if (entry.first == interfaceID) return entry.second;
    }
    id = found->second.parent;
  }
  return kInvalidImpl;
}

// Lists each implementation once, nearest class first, without those whose interfaces are all
// overridden. With a parent of 1→10 and 2→11 and a child of 1→12, the result is 12, 11.
std::vector<ImplementationID> ClassRegistry::GetImplementations(ClassID id) const {
  std::vector<ImplementationID> result;
  std::vector<PMIID> seenInterfaces;
  for (int depth = 0; depth < 64 && id.IsValid(); ++depth) {
    auto found = mClasses.find(id);
    if (found == mClasses.end()) break;
    for (const auto& entry : found->second.interfaces) {
      if (std::find(seenInterfaces.begin(), seenInterfaces.end(), entry.first) != seenInterfaces.end()) continue;
      seenInterfaces.push_back(entry.first);
      if (std::find(result.begin(), result.end(), entry.second) == result.end()) result.push_back(entry.second);
    }
    id = found->second.parent;
  }
  return result;
}

namespace {
// Upper bound in bytes on the room that placed implementations take in one boss.
constexpr uint32 kMaxPlacedSize = 1024;
}  // namespace

// Looks in two neighbouring slots of a small cache before the map. Stale layouts are refilled in
// place, so the pointers held by the cache stay good.
const ClassLayout* ClassRegistry::FindLayout(ClassID id) const {
  // The top bits of the product pick the slot; flipping the lowest bit of the index gives its
  // neighbour.
  const uint32 at = (id.Get() * 0x9E3779B1u) >> (32 - kRecentBits);
  RecentLayout& recent = mRecent[at];
  if (recent.layout != nullptr && recent.classID == id.Get()) {
    if (recent.layout->generation != sGeneration) FillLayout(id, recent.layout);
    return recent.layout;
  }
  RecentLayout& aside = mRecent[at ^ 1];
  if (aside.layout != nullptr && aside.classID == id.Get()) {
    if (aside.layout->generation != sGeneration) FillLayout(id, aside.layout);
    return aside.layout;
  }
  ClassLayout* layout = nullptr;
  auto found = mLayouts.find(id.Get());
  if (found != mLayouts.end()) {
    layout = found->second.get();
    if (layout->generation != sGeneration) FillLayout(id, layout);
  } else {
    // Nothing is stored for an undefined class, so it is found once it gets defined.
    if (!IsDefined(id)) return nullptr;
    auto made = std::make_unique<ClassLayout>();
    FillLayout(id, made.get());
    layout = mLayouts.emplace(id.Get(), std::move(made)).first->second.get();
  }
  // The displaced entry moves to the neighbour, where its own lookup still finds it, since both
  // slots of a pair serve the same IDs.
  if (recent.layout != nullptr) aside = recent;
  recent = RecentLayout{id.Get(), layout};
  return layout;
}

void ClassRegistry::FillLayout(ClassID id, ClassLayout* layout) const {
  layout->generation = sGeneration;
  layout->implementations = GetImplementations(id);
  layout->factories.clear();
  layout->persistent.clear();
  layout->offsets.clear();
  layout->placing.clear();
  layout->placedSize = 0;
  layout->bossSize = 0;
  layout->bossIDs = nullptr;
  // Factories, offsets and placing get one entry per implementation, even when there is no
  // factory, so one index serves all of them.
  for (ImplementationID implementation : layout->implementations) {
    const ImplementationFactory* factory = FactoryRegistry::Instance().Find(implementation);
    layout->factories.push_back(factory);
    if (factory != nullptr && factory->readWrite != nullptr) layout->persistent.push_back(implementation);
    // Small implementations live in their boss's memory; a class of many large ones keeps the rest apart,
    // since most of them may never be made.
    uint32 offset = ClassLayout::kNotPlaced;
    if (factory != nullptr && factory->place != nullptr && factory->size != 0 && factory->alignment != 0 &&
        alignof(std::max_align_t) % factory->alignment == 0) {
      // Rounds up to the alignment: with 20 bytes placed and alignment 8, the start is 24.
      const uint32 start = (layout->placedSize + factory->alignment - 1) / factory->alignment * factory->alignment;
      // One that does not fit is passed over, and a smaller one after it may still be placed:
      // after 1000 bytes, 40 more are refused but 24 fit.
      if (start + factory->size <= kMaxPlacedSize) {
        offset = start;
        layout->placedSize = start + factory->size;
      }
    }
    layout->offsets.push_back(offset);
    layout->placing.push_back(
        ClassLayout::Placing{offset != ClassLayout::kNotPlaced ? factory->place : nullptr, offset});
  }
  // Every interface of the class and its parents, the nearest definition first; the boss answers
  // IID_IPMPERSIST itself.
  std::vector<std::pair<PMIID, int32>> faces{{IID_IPMPERSIST, ClassLayout::kBossSlot}};
  for (int depth = 0; depth < 64 && id.IsValid(); ++depth) {
    auto found = mClasses.find(id);
    if (found == mClasses.end()) break;
    for (const auto& entry : found->second.interfaces) {
      const bool seen = std::any_of(faces.begin(), faces.end(),
                                    [&](const std::pair<PMIID, int32>& face) { return face.first == entry.first; });
      if (seen) continue;
      // Interfaces served by the same implementation get the same slot.
      const auto slot = std::find(layout->implementations.begin(), layout->implementations.end(), entry.second);
      faces.emplace_back(entry.first, static_cast<int32>(slot - layout->implementations.begin()));
    }
    id = found->second.parent;
  }
  // The table is a power of two at least twice the number of interfaces: 5 need 16 places, so bits
  // is 4 and shift 28. Being at most half full, it has an empty place to end each probe.
  uint32 bits = 2;
  while ((size_t{1} << bits) < faces.size() * 2) ++bits;
  layout->shift = 32 - bits;
  layout->faces.assign(size_t{1} << bits, ClassLayout::Face{0, ClassLayout::kEmptyFace});
  const uint32 mask = (1u << bits) - 1;
  for (const auto& face : faces) {
    // The hash's top bits give the first place; a taken one sends the entry to the next, wrapping
    // at the end.
    uint32 i = (face.first.Get() * 0x9E3779B1u) >> layout->shift;
    while (layout->faces[i].slot != ClassLayout::kEmptyFace) i = (i + 1) & mask;
    layout->faces[i] = ClassLayout::Face{face.first.Get(), face.second};
  }
  layout->mask = mask;
  // Taken after the assignment above, which may move the table's memory.
  layout->faceTable = layout->faces.data();
}

std::vector<ClassID> ClassRegistry::GetClassesWith(PMIID interfaceID) const {
  std::vector<ClassID> result;
  for (const auto& entry : mClasses) {
    // Goes through the inherited lookup, so classes that get the interface from a parent count
    // too.
    if (FindImplementation(entry.first, interfaceID) != kInvalidImpl) result.push_back(entry.first);
  }
  return result;
}

std::string ClassRegistry::GetName(ClassID id) const {
  auto found = mClasses.find(id);
  return found == mClasses.end() ? std::string() : found->second.name;
}

namespace {
bool ParseNumber(const std::string& text, uint32* value) {
  if (text.empty()) return false;
  try {
    size_t used = 0;
    // Base 0 reads the prefix: "0x10" is 16 and "010" is 8. Text without digits throws and is
    // caught below; "12ab" fails because not all of it was used.
    const unsigned long parsed = std::stoul(text, &used, 0);
    if (used != text.size() || parsed > 0xFFFFFFFFul) return false;
    *value = static_cast<uint32>(parsed);
    return true;
  } catch (...) {
    return false;
  }
}
}  // namespace

// Reads one entry per line: a class or addin line opens a block, and the lines after it pair an
// interface with an implementation. Reading stops at the first bad line, with the entries before
// it already applied.
bool ClassRegistry::ReadDefinitions(const std::string& text, std::string* error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  ClassID current = kInvalidClass;
  auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = "boss definitions, line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    // Counted before blank and comment lines are skipped, so messages give the line in the text.
    ++number;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string first;
    if (!(words >> first)) continue;
    if (first == "class" || first == "addin") {
      std::string idText, name, parentText;
      words >> idText >> name >> parentText;
      uint32 id = 0, parent = 0;
      // ID 0 is refused because it stands for no open block.
      if (!ParseNumber(idText, &id) || id == 0) return fail("bad class ID '" + idText + "'");
      if (first == "class") {
        // Without a parent text the parent stays 0, which ends the chain.
        if (!parentText.empty() && !ParseNumber(parentText, &parent)) return fail("bad parent ID '" + parentText + "'");
        if (!DefineClass(ClassID(id), name, ClassID(parent))) return fail("class " + idText + " is defined twice");
      } else if (!IsDefined(ClassID(id))) {
        return fail("add-in to unknown class " + idText);
      }
      current = ClassID(id);
      continue;
    }
    std::string implText;
    words >> implText;
    uint32 iid = 0, impl = 0;
    if (!current.IsValid()) return fail("interface outside a class block");
    if (!ParseNumber(first, &iid) || !ParseNumber(implText, &impl)) return fail("bad interface line");
    AddInterface(current, PMIID(iid), ImplementationID(impl));
  }
  return true;
}

PlugInRegistry& PlugInRegistry::Instance() {
  static PlugInRegistry registry;
  return registry;
}

bool PlugInRegistry::Load(const IPlugIn& plugIn, std::string* error) {
  // Loading again succeeds without work; registering the same factories twice would be refused.
  if (IsLoaded(plugIn.GetPlugInID())) return true;
  for (const ImplementationFactory& factory : plugIn.GetFactories()) {
    if (!FactoryRegistry::Instance().Register(factory)) {
      if (error != nullptr)
        *error = plugIn.GetName() + ": implementation " + std::to_string(factory.id.Get()) + " is registered twice";
      return false;
    }
  }
  for (const std::string& definitions : plugIn.GetBossDefinitions()) {
    if (!ClassRegistry::Instance().ReadDefinitions(definitions, error)) return false;
  }
  for (const std::string& table : plugIn.GetStringTables()) StringTable::Instance().AddTable(table);
  int32 major = 0, minor = 0;
  plugIn.GetDataVersion(&major, &minor);
  // Recorded last, so a plug-in with a refused factory or definition does not count as loaded.
  mVersions[plugIn.GetPlugInID()] = {major, minor};
  return true;
}
