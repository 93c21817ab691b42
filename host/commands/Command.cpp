/*
 * Stores a command's items, name and target; flags mark a list or name as set even while it is
 * empty.
 */
#include "host/commands/Command.h"

#include <utility>

Command::Command(IPMUnknown* boss) : CPMUnknown<ICommand>(boss) {}

Command::~Command() = default;

UIDList& Command::GetItemListReference() {
  // GetItemList returns non-nil from here on, even if the caller adds nothing.
  mHasItemList = true;
  return mItemList;
}

void Command::SetItemList(const UIDList& list) {
  mItemList = list;
  mHasItemList = true;
}

const PMString& Command::GetName() {
  if (!mHasName) {
    // Asked for late, so that a command may name itself by its items.
    std::unique_ptr<PMString> name(CreateName());
    if (name) mName = std::move(*name);
    // Set for a nil name too, so CreateName is asked at most once.
    mHasName = true;
  }
  return mName;
}

void Command::SetName(const PMString& name) {
  mName = name;
  mHasName = true;
}

IDataBase* Command::GetTargetDataBase() const {
  if (mTarget != nullptr) return mTarget;
  return mHasItemList ? mItemList.GetDataBase() : nullptr;
}
