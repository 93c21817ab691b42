/*
 * Runs edits on a story in two steps, Do and then DoNotify. TextCmd::Do finds the story, checks
 * the range and passes both to the subclass's Change, whose result becomes the global error code.
 * DoNotify then writes the affected range on the command and broadcasts. InsertTextsCmd follows
 * the same two steps with its own data interface, and both share NotifyChange.
 */
#include "host/text/TextCommands.h"

#include <algorithm>
#include "host/commands/CmdUtils.h"

#include "host/commands/CommandIDs.h"
#include "host/commands/ErrorUtils.h"
#include "host/commands/IRangeData.h"
#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/notify/IBroadcastUtils.h"
#include "host/notify/ISubject.h"
#include "host/notify/ListLazyNotificationData.h"
#include "host/object/ClassRegistry.h"
#include "host/object/InterfacePtr.h"
#include "host/services/UtilsBoss.h"
#include "host/text/IInsertTextsCmdData.h"
#include "host/text/IOwnedItem.h"
#include "host/text/ITextCmdData.h"
#include "host/text/ITextModelMemento.h"
#include "host/text/TextIDs.h"
#include "host/text/TextModel.h"

ITextCmdData* TextCmd::Data() const {
  const uint64 generation = ClassRegistry::Instance().GetGeneration();
  // The InterfacePtr gives up its reference at the end of this block, so mData is a borrowed
  // pointer that relies on the boss staying alive. A new registry generation forces a fresh
  // lookup, and so does a null result.
  if (mData == nullptr || mDataGeneration != generation) {
    InterfacePtr<ITextCmdData> data(this, IID_ITEXTCMDDATA);
    mData = data.get();
    mDataGeneration = generation;
  }
  return mData;
}

IRangeData* TextCmd::Range() const {
  const uint64 generation = ClassRegistry::Instance().GetGeneration();
  // A separate flag marks the lookup as done, because null is a valid answer here: a command
  // without the interface is not queried again until the generation changes.
  if (!mRangeFound || mRangeGeneration != generation) {
    InterfacePtr<IRangeData> range(this, IID_IRANGEDATA);
    mRange = range.get();
    mRangeGeneration = generation;
    mRangeFound = true;
  }
  return mRange;
}

void TextCmd::Do() {
  const UIDList* items = GetItemList();
  ITextCmdData* data = Data();
  if (items == nullptr || items->Length() != 1 || data == nullptr) {
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return;
  }
  InterfacePtr<ITextModel> model(items->GetRef(0), IID_ITEXTMODEL);
  auto* story = static_cast<TextModel*>(model.get());
  const TextIndex start = data->GetStart();
  const int32 length = data->GetLength();
  // An insertion must have length 0, so start 5 with length 2 is refused even if both lie inside
  // the story. The null test comes first in both branches because the story is called right after
  // it.
  const bool16 valid = InsertsOnly() ? story != nullptr && length == 0 && story->IsValidInsertion(start)
                                     : story != nullptr && story->IsValidRange(start, length);
  ErrorUtils::PMSetGlobalErrorCode(valid ? Change(story, data, start, length) : kFailure);
}

namespace {

// The story's own observers hear the change first, then the document's listeners to text models.
void NotifyChange(const ClassID& commandClass, void* command, const UIDList& items) {
  InterfacePtr<ISubject> storySubject(items.GetRef(0), IID_ISUBJECT);
  if (storySubject) storySubject->Change(commandClass, IID_ITEXTMODEL, command);
  InterfacePtr<IBroadcastUtils> broadcast(static_cast<IBroadcastUtils*>(UtilsBoss::QueryUtils(IID_IBROADCASTUTILS)));
  IDataBase* db = items.GetDataBase();
  // Leaving here avoids building the change record when nobody listens for text model changes in
  // this database.
  if (!broadcast || !broadcast->HasListeners(db, IID_ITEXTMODEL)) return;
  auto* record = new ListLazyNotificationData<UID>();
  record->ItemChanged(items.At(0));
  broadcast->BroadcastModelChange(db, commandClass, IID_ITEXTMODEL, command, record);
}

}  // namespace

void TextCmd::DoNotify() {
  const UIDList* items = GetItemList();
  if (items == nullptr || items->IsEmpty()) return;
  // The story's own observers hear the change first, with the changed range on the command: from the
  // start over the new text, or over the range the command was given.
  ITextCmdData* data = Data();
  IRangeData* range = Range();
  if (data != nullptr && range != nullptr) {
    const boost::shared_ptr<WideString> text = data->GetText();
    const TextIndex start = data->GetStart();
    // Replacing 4 characters at 10 with 7 gives 10 to 17. With no text set, as in a plain deletion
    // of those 4, it gives 10 to 14, the range as it was before the change.
    range->Set(RangeData(start, start + (text ? text->CharCount() : data->GetLength())));
  }
  NotifyChange(::GetClass(this), this, *items);
}

ErrorCode InsertTextCmd::Change(TextModel* story, ITextCmdData* data, TextIndex start, int32) {
  boost::shared_ptr<WideString> text = data->GetText();
  // A null text fails, while an empty string is still passed to the story.
  if (!text) return kFailure;
  return story->InsertText(start, *text);
}

// Serves both deletion and replacement, with IsReplace choosing between them. A replacement is a
// deletion followed by an insertion at the same start. Owned items are consulted before the
// deletion and cleaned up after it.
ErrorCode DeleteTextCmd::Change(TextModel* story, ITextCmdData* data, TextIndex start, int32 length) {
  boost::shared_ptr<WideString> text = data->GetText();
  if (IsReplace() && !text) return kFailure;
  // Without owned items in the range nothing has a say and nothing goes with the text.
  if (length == 0 || !story->HasOwnedItems(start, length)) {
    // Length 0 skips the deletion, so a replacement becomes a plain insertion and a deletion
    // succeeds without touching the story.
    if (length > 0 && story->DeleteText(start, length, nullptr) != kSuccess) return kFailure;
    return IsReplace() && story->InsertText(start, *text) != kSuccess ? kFailure : kSuccess;
  }
  const int32 newLength = text ? text->CharCount() : 0;

  // Every owned item in the range has its say before any text goes.
  K2Vector<InterfacePtr<ICommand>> handedBack;
  K2Vector<Text::StoryRange> ranges;  // made for the first memento
  std::vector<UID> withMemento;
  // The list has to be read before DeleteText, while the items are still bound to the range.
  const std::vector<std::pair<TextIndex, UID>> items = story->GetOwnedItems(start, length);
  // Only the owned items need the story's database and reference; the items unbound are among them.
  IDataBase* db = items.empty() ? nullptr : ::GetDataBase(story);
  const UIDRef storyRef = items.empty() ? UIDRef() : ::GetUIDRef(story);
  for (const auto& item : items) {
    InterfacePtr<IOwnedItem> owned(db, item.second, IID_IOWNEDITEM);
    // An item without the interface, or without a memento, cannot refuse the change. If the
    // deletion unbinds it, the last loop removes it.
    if (!owned) continue;
    InterfacePtr<ITextModelMemento> memento(owned->QueryMemento());
    if (!memento) continue;
    if (ranges.empty()) ranges.push_back(Text::StoryRange(start, start + length));
    // Remembered so that the last loop leaves this item alone: its memento has taken charge of
    // what follows, through the commands it hands back.
    withMemento.push_back(item.second);
    const ErrorCode answer = IsReplace() ? memento->OnReplace(storyRef, start, length, newLength, ranges, handedBack)
                                         : memento->OnDelete(storyRef, start, length, ranges, handedBack);
    // The text is still untouched at this point, and the commands collected so far are dropped
    // without being run.
    if (answer != kSuccess) return kFailure;
  }
  std::vector<UID> unbound;
  // Also collects the UIDs of the items that lost their place in the text, for the clean-up below.
  if (story->DeleteText(start, length, &unbound) != kSuccess) return kFailure;
  if (IsReplace() && story->InsertText(start, *text) != kSuccess) return kFailure;

  // These run only once the text has changed, so they see the story in its new state. Their
  // results are not looked at.
  for (InterfacePtr<ICommand>& command : handedBack) {
    if (command) CmdUtils::ProcessCommand(command);
  }
  // Owned items without a memento go with their text, through their own removal command when they have one.
  if (!unbound.empty() && db == nullptr) db = ::GetDataBase(story);
  for (UID uid : unbound) {
    // The validity test matters because a command run earlier, from a memento or from a previous
    // pass of this loop, may already have deleted this UID.
    if (std::find(withMemento.begin(), withMemento.end(), uid) != withMemento.end() || !db->IsValidUID(uid)) continue;
    InterfacePtr<IOwnedItem> owned(db, uid, IID_IOWNEDITEM);
    InterfacePtr<ICommand> remove(owned ? owned->QueryRemoveFromDocumentCmd() : nullptr);
    // Lets go of the item before it is removed, so that no reference from here outlives the object
    // in the database.
    owned.reset();
    if (remove) {
      CmdUtils::ProcessCommand(remove);
    } else {
      db->DeleteUID(uid);
    }
  }
  // A follow-up that failed is its own affair; the change itself stands.
  return kSuccess;
}

ErrorCode ApplyTextAttrCmd::Change(TextModel* story, ITextCmdData* data, TextIndex start, int32 length) {
  boost::shared_ptr<AttributeBossList> attributes = data->GetAttributes();
  if (!attributes) return kFailure;
  return story->ApplyAttributes(start, length, *attributes);
}

ErrorCode ApplyTextStyleCmd::Change(TextModel* story, ITextCmdData* data, TextIndex start, int32 length) {
  return story->ApplyStyle(start, length, data->GetStyle(), data->IsParagraphStyle());
}

// A missing list is allowed here, unlike in ApplyTextAttrCmd, and reaches the story as a null
// pointer.
ErrorCode ClearTextOverridesCmd::Change(TextModel* story, ITextCmdData* data, TextIndex start, int32 length) {
  boost::shared_ptr<AttributeBossList> classes = data->GetAttributes();
  return story->ClearOverrides(start, length, classes.get());
}

// Checks only that there is one story and that the data exists. Positions are not tested here, so
// the outcome rests on what InsertTexts returns.
void InsertTextsCmd::Do() {
  const UIDList* items = GetItemList();
  InterfacePtr<IInsertTextsCmdData> data(this, IID_IINSERTTEXTSCMDDATA);
  if (items == nullptr || items->Length() != 1 || !data) {
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return;
  }
  InterfacePtr<ITextModel> model(items->GetRef(0), IID_ITEXTMODEL);
  auto* story = static_cast<TextModel*>(model.get());
  ErrorUtils::PMSetGlobalErrorCode(story != nullptr ? story->InsertTexts(data->GetInsertions(), data->GetTexts())
                                                    : kFailure);
}

void InsertTextsCmd::DoNotify() {
  const UIDList* items = GetItemList();
  if (items == nullptr || items->IsEmpty()) return;
  InterfacePtr<IInsertTextsCmdData> data(this, IID_IINSERTTEXTSCMDDATA);
  InterfacePtr<IRangeData> range(this, IID_IRANGEDATA);
  if (data && range && !data->GetInsertions().empty()) {
    const std::vector<IInsertTextsCmdData::Insertion>& insertions = data->GetInsertions();
    // Adding the length of all the texts to the last position accounts for the shift caused by
    // earlier insertions. With 2 characters at 3 and 4 at 10, the second text lands at 12 and ends
    // at 16, which is 10 + 6. This relies on positions in ascending order, counted before any
    // insertion.
    range->Set(RangeData(insertions.front().position, insertions.back().position + data->GetTexts().CharCount()));
  }
  NotifyChange(::GetClass(this), this, *items);
}
