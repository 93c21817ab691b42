/*
 * Keeps styles in three lists, one for each kind, where the first entry is the kind's root.
 * CreateStyle looks the name up with FindByName, settles the parent, makes the style object and
 * appends its UID. SetUpRootStyles goes through it too and has to run before other styles are
 * made, because the first style created in an empty list becomes the root. Creating and reading
 * both call TextHost::StylesChanged, so that attribute answers kept from the earlier styles are
 * dropped.
 */
#include "host/text/StyleGroupManager.h"

#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/db/IPMStream.h"
#include "host/object/InterfacePtr.h"
#include "host/text/TextHost.h"
#include "host/text/TextIDs.h"

namespace {
constexpr int32 kMaxStyles = 1 << 16;
// Indexed by kind, so the order must follow the values of IStyleInfo::StyleType.
const char* const kRootNames[] = {"[No Character Style]", "[Root Paragraph Style]", "[No Cell Style]"};
}  // namespace

UID StyleGroupManager::GetRootStyleUID(IStyleInfo::StyleType type) const {
  const std::vector<UID>& styles = mStyles[static_cast<int>(type) % kKinds];
  return styles.empty() ? kInvalidUID : styles.front();
}

UID StyleGroupManager::FindByName(IStyleInfo::StyleType type, const PMString& name) const {
  IDataBase* db = ::GetDataBase(this);
  for (UID uid : mStyles[static_cast<int>(type) % kKinds]) {
    InterfacePtr<IStyleInfo> info(db, uid, IID_ISTYLEINFO);
    if (info && info->GetName() == name) return uid;
  }
  return kInvalidUID;
}

UIDList StyleGroupManager::GetStyles(IStyleInfo::StyleType type) const {
  UIDList list(::GetDataBase(this));
  for (UID uid : mStyles[static_cast<int>(type) % kKinds]) list.Append(uid);
  return list;
}

UID StyleGroupManager::CreateStyle(IStyleInfo::StyleType type, const PMString& name, UID basedOn) {
  IDataBase* db = ::GetDataBase(this);
  const int kind = static_cast<int>(type);
  if (db == nullptr || kind < 0 || kind >= kKinds) return kInvalidUID;
  const bool root = mStyles[kind].empty();
  // A name is taken only within its kind: a character and a paragraph style may share one.
  if (name.IsEmpty() || FindByName(type, name) != kInvalidUID) return kInvalidUID;
  if (!root && basedOn == kInvalidUID) basedOn = GetRootStyleUID(type);
  // The parent is checked before NewUID, so a refused request leaves no style object behind.
  if (!root) {
    InterfacePtr<IStyleInfo> parent(db, basedOn, IID_ISTYLEINFO);
    if (!parent || parent->GetStyleType() != type) return kInvalidUID;
  }
  const UID uid = db->NewUID(kStyleBoss);
  if (uid == kInvalidUID) return kInvalidUID;
  InterfacePtr<IStyleInfo> info(db, uid, IID_ISTYLEINFO);
  info->SetName(name);
  info->SetStyleType(type);
  info->SetBasedOn(root ? kInvalidUID : basedOn);
  PreDirty();
  mStyles[kind].push_back(uid);
  TextHost::StylesChanged();
  return uid;
}

void StyleGroupManager::SetUpRootStyles() {
  for (int kind = 0; kind < kKinds; ++kind) {
    if (mStyles[kind].empty())
      CreateStyle(static_cast<IStyleInfo::StyleType>(kind), PMString(kRootNames[kind]), kInvalidUID);
  }
}

// Lists of 1, 2 and 1 styles stream as 1, UID, 2, UID, UID, 1, UID.
void StyleGroupManager::ReadWrite(IPMStream* stream, ImplementationID) {
  if (stream->IsWriting()) {
    for (auto& styles : mStyles) {
      int32 count = static_cast<int32>(styles.size());
      stream->XferInt32(count);
      for (UID& uid : styles) stream->XferObject(uid);
    }
    return;
  }
  std::vector<UID> read[kKinds];
  for (auto& styles : read) {
    int32 count = -1;
    stream->XferInt32(count);
    if (stream->Failed()) return;
    if (count < 0 || count > kMaxStyles) return stream->SetFailed();
    for (int32 i = 0; i < count && !stream->Failed(); ++i) {
      UID uid;
      stream->XferObject(uid);
      styles.push_back(uid);
    }
  }
  if (stream->Failed()) return;
  // The old lists are replaced only once all three were read.
  for (int kind = 0; kind < kKinds; ++kind) mStyles[kind].swap(read[kind]);
  TextHost::StylesChanged();
}
