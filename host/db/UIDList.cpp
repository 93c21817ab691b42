#include "host/db/UIDList.h"

#include <algorithm>

#include "host/db/IPMStream.h"

UID UIDList::At(int32 index) const {
  if (index < 0 || index >= Length()) return kInvalidUID;
  return mUIDs[static_cast<size_t>(index)];
}

void UIDList::Append(const UIDRef& ref) {
  if (mDataBase == nullptr && mUIDs.empty()) mDataBase = ref.GetDataBase();
  mUIDs.push_back(ref.GetUID());
}

void UIDList::Insert(UID uid, int32 index) {
  index = std::max<int32>(0, std::min(index, Length()));
  mUIDs.insert(mUIDs.begin() + index, uid);
}

void UIDList::Remove(int32 index) {
  if (index < 0 || index >= Length()) return;
  mUIDs.erase(mUIDs.begin() + index);
}

int32 UIDList::Location(UID uid) const {
  auto found = std::find(mUIDs.begin(), mUIDs.end(), uid);
  return found == mUIDs.end() ? -1 : static_cast<int32>(found - mUIDs.begin());
}

void UIDList::ReadWriteXferReference(IPMStream* stream) { ReadWriteList(stream, kFalse); }
void UIDList::ReadWriteXferObject(IPMStream* stream) { ReadWriteList(stream, kTrue); }

void UIDList::ReadWriteList(IPMStream* stream, bool16 owned) {
  if (stream->IsReading()) {
    int32 count = 0;
    stream->XferInt32(count);
    mUIDs.clear();
    for (int32 i = 0; i < count && !stream->Failed(); ++i) {
      UID uid;
      if (owned) {
        stream->XferObject(uid);
      } else {
        stream->XferReference(uid);
      }
      if (!stream->Failed()) mUIDs.push_back(uid);
    }
  } else {
    int32 count = Length();
    stream->XferInt32(count);
    for (UID uid : mUIDs) {
      if (owned) {
        stream->XferObject(uid);
      } else {
        stream->XferReference(uid);
      }
    }
  }
}
