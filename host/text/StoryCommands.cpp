/*
 * Creates and deletes stories and announces the result. Do changes the database and the story list
 * together and sets the global error code; DoNotify then passes the command's item list to
 * Broadcast. That item list links the two steps: creation replaces it with the new story, while
 * deletion leaves the deleted UIDs in it for the observers.
 */
#include "host/text/StoryCommands.h"

#include "host/commands/ErrorUtils.h"
#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/notify/IBroadcastUtils.h"
#include "host/notify/ListLazyNotificationData.h"
#include "host/object/InterfacePtr.h"
#include "host/services/UtilsBoss.h"
#include "host/text/StoryList.h"
#include "host/text/TextIDs.h"

namespace {
void Broadcast(ICommand* command, bool16 deleted) {
  const UIDList* items = command->GetItemList();
  if (items == nullptr || items->IsEmpty()) return;
  auto* record = new ListLazyNotificationData<UID>();
  for (UID uid : items->GetUIDs()) {
    if (deleted) {
      record->ItemDeleted(uid);
    } else {
      record->ItemAdded(uid);
    }
  }
  InterfacePtr<IBroadcastUtils> broadcast(static_cast<IBroadcastUtils*>(UtilsBoss::QueryUtils(IID_IBROADCASTUTILS)));
  if (!broadcast) {
    // Without a broadcaster nothing takes the record over, so it is freed here.
    delete record;
    return;
  }
  broadcast->BroadcastModelChange(items->GetDataBase(), ::GetClass(command), IID_ISTORYLIST, command, record);
}
}  // namespace

void NewStoryCmd::Do() {
  const UIDList* items = GetItemList();
  // Exactly one item is accepted; with none or two, db stays nil and the command ends in the
  // failure branch.
  IDataBase* db = items != nullptr && items->Length() == 1 ? items->GetDataBase() : nullptr;
  InterfacePtr<IStoryList> list(db, db != nullptr ? items->At(0) : kInvalidUID, IID_ISTORYLIST);
  const UID story = list ? db->NewUID(kTextStoryBoss) : kInvalidUID;
  if (story == kInvalidUID) {
    // An emptied item list makes Broadcast return early, so a failed creation announces nothing.
    SetItemList(UIDList(db));
    return ErrorUtils::PMSetGlobalErrorCode(kFailure);
  }
  static_cast<StoryList*>(list.get())->Add(story);
  SetItemList(UIDList(UIDRef(db, story)));
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

void NewStoryCmd::DoNotify() { Broadcast(this, kFalse); }

void DeleteStoryCmd::Do() {
  const UIDList* items = GetItemList();
  IDataBase* db = items != nullptr ? items->GetDataBase() : nullptr;
  if (db == nullptr || items->IsEmpty()) return ErrorUtils::PMSetGlobalErrorCode(kFailure);
  InterfacePtr<IStoryList> list(db, kRootUID, IID_ISTORYLIST);
  for (UID story : items->GetUIDs()) {
    if (db->GetClass(story) != kTextStoryBoss) return ErrorUtils::PMSetGlobalErrorCode(kFailure);
    // The list drops the UID before the object goes, so it does not name a deleted story.
    if (list) static_cast<StoryList*>(list.get())->Remove(story);
    db->DeleteUID(story);
  }
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

void DeleteStoryCmd::DoNotify() { Broadcast(this, kTrue); }
