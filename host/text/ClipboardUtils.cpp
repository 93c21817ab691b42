/*
 * Moves story text through a private database kept in one static Scrap. A copy builds a whole new
 * database and swaps it in as its last step, while cut and paste run as commands that reach the
 * story through their item list. Copy and paste share the same two helpers, one splitting
 * attributes into segments and one carrying owned items across, and differ in that copy writes to
 * the model directly where paste mostly goes through processed commands. Text goes in first, since
 * attributes and items are placed by offsets into it.
 */
#include "host/text/ClipboardUtils.h"

#include <memory>
#include <vector>

#include "host/commands/CmdUtils.h"
#include "host/commands/Command.h"
#include "host/commands/ErrorUtils.h"
#include "host/db/DataBase.h"
#include "host/db/IPMPersist.h"
#include "host/layout/LayoutIDs.h"
#include "host/layout/LayoutRegistration.h"
#include "host/object/HostClassIDs.h"
#include "host/object/InterfacePtr.h"
#include "host/text/IItemStrand.h"
#include "host/text/IOwnedItem.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/ITextModelMemento.h"
#include "host/text/PasteData.h"
#include "host/text/PasteDataXRefContext.h"
#include "host/text/TextIDs.h"
#include "host/text/TextModel.h"

namespace {

struct Scrap {
  std::unique_ptr<DataBase> db;
  UID story;
};

// One instance for the whole process, built at first use. An absent db is what marks the clipboard
// as empty; story means nothing without it.
Scrap& TheScrap() {
  static Scrap scrap;
  return scrap;
}

// An unchecked downcast: it relies on each ITextModel met here being a TextModel. A nil face gives
// a null model, which callers test for.
TextModel* ModelOf(const InterfacePtr<ITextModel>& face) { return static_cast<TextModel*>(face.get()); }

// The clipboard's own text is no source or target: a new copy replaces the database it lives in.
bool IsInClipboard(const TextModel* model) {
  // The db test comes first because an empty clipboard would otherwise match a model without a
  // database, null against null.
  return model != nullptr && TheScrap().db && ::GetDataBase(model) == TheScrap().db.get();
}

// A range that can travel: inside one thread's text, not empty, and without a table's anchor, whose
// table cannot come along.
bool IsCopyable(const TextModel* model, TextIndex start, int32 length) {
  // The order matters: the model is tested before it is used, and the range is known to be valid
  // before the loop reads characters from it.
  if (model == nullptr || IsInClipboard(model) || length <= 0 || !model->IsValidRange(start, length)) return false;
  for (TextIndex i = start; i < start + length; ++i) {
    const UTF32TextChar c = model->GetChar(i);
    if (c == kTextChar_Table || c == kTextChar_TableContinued) return false;
  }
  return true;
}

// The character attributes of a range, as segments of equal attributes; styles stay with their document.
std::vector<std::pair<int32, AttributeBossList>> AttributeSegments(const TextModel* model, TextIndex start,
                                                                   int32 length) {
  // Segment lengths add up to the length of the range, so a caller can walk them with a running
  // position. Five characters with attributes A A B B B give (2, A) and (3, B). Characters without
  // attributes form segments too, with an empty list.
  std::vector<std::pair<int32, AttributeBossList>> segments;
  for (TextIndex i = start; i < start + length; ++i) {
    const AttributeBossList* attributes = model->GetAttributesAt(i);
    AttributeBossList list = attributes != nullptr ? *attributes : AttributeBossList();
    // Styles are dropped before the comparison, so neighbours that differ in nothing but their
    // style join into one segment.
    list.ClearOverride(kCharStyleAttrBoss);
    list.ClearOverride(kParaStyleAttrBoss);
    if (!segments.empty() && segments.back().second == list) {
      ++segments.back().first;
    } else {
      segments.emplace_back(1, std::move(list));
    }
  }
  return segments;
}

// Keeps a memento alive after its transfer, so that a paste can still call OnPaste on it once the
// loop over the items is over.
struct Transfer {
  TextIndex offset;  // from the start of the range
  UID source;
  InterfacePtr<ITextModelMemento> memento;
};

// Asks every owned item of the range for a memento and carries each through OnCopyRange and TransferTo;
// answers the copies, each with its offset, in text order.
std::vector<std::pair<TextIndex, UID>> TransferOwnedItems(const TextModel* from, TextIndex start, int32 length,
                                                          PasteDataXRefContext* context,
                                                          std::vector<Transfer>* transfers) {
  IDataBase* db = ::GetDataBase(from);
  PasteData pasteData(::GetUIDRef(from), start, length);
  std::vector<std::pair<TextIndex, UID>> copies;
  for (const auto& item : from->GetOwnedItems(start, length)) {
    InterfacePtr<IOwnedItem> owned(db, item.second, IID_IOWNEDITEM);
    InterfacePtr<ITextModelMemento> memento(owned ? owned->QueryMemento() : nullptr);
    if (!memento) continue;
    // OnCopyRange comes before TransferTo for each memento. An item at index 12 of a range
    // starting at 10 is recorded with offset 2, which the caller adds to its own start.
    memento->OnCopyRange(&pasteData);
    if (memento->TransferTo(context) == kSuccess) {
      const UID copy = context->GetXRef(item.second);
      if (copy != kInvalidUID) copies.emplace_back(item.first - start, copy);
    }
    // Recorded even when the transfer failed or left no copy in the context, so transfers can be
    // longer than copies, and a paste calls OnPaste for those mementos as well.
    transfers->push_back({item.first - start, item.second, memento});
  }
  return copies;
}

// Builds the new clipboard aside and touches the Scrap at the very end, so each kFailure return
// leaves the former contents as they were.
ErrorCode CopyIntoScrap(const TextModel* from, TextIndex start, int32 length) {
  if (!IsCopyable(from, start, length)) return kFailure;
  auto db = DataBase::New(kDocBoss, "Clipboard");
  const UID story = db->NewUID(kTextStoryBoss);
  InterfacePtr<ITextModel> face(db.get(), story, IID_ITEXTMODEL);
  TextModel* to = ModelOf(face);
  if (to == nullptr || to->InsertText(0, from->GetText(start, length)) != kSuccess) return kFailure;
  TextIndex at = 0;
  for (const auto& segment : AttributeSegments(from, start, length)) {
    if (segment.second.CountBosses() > 0) to->ApplyAttributes(at, segment.first, segment.second);
    // Advances past segments without attributes too; otherwise later segments would land too
    // early.
    at += segment.first;
  }
  PasteDataXRefContext context(UIDRef(::GetDataBase(from), kRootUID), UIDRef(db.get(), kRootUID));
  std::vector<Transfer> transfers;
  for (const auto& copy : TransferOwnedItems(from, start, length, &context, &transfers)) {
    to->Bind(copy.first, copy.second);
  }
  face.reset();
  db->ClearUndo();
  db->SetModified(kFalse);
  Scrap& scrap = TheScrap();
  scrap.db = std::move(db);  // the old clipboard goes
  scrap.story = story;
  return kSuccess;
}

// Takes a null command as a failure, so callers can pass on what a command factory gave them
// without a test of their own.
ErrorCode Process(ICommand* command) { return command != nullptr ? CmdUtils::ProcessCommand(command) : kFailure; }

// The clipboard's commands: their story is their one item, the range their own.
class ClipboardCmd : public Command {
 public:
  explicit ClipboardCmd(IPMUnknown* boss) : Command(boss) {}
  void SetRange(TextIndex start, int32 length) {
    mStart = start;
    mLength = length;
  }

 protected:
  // Gives a nil pointer unless the item list holds exactly one item; both commands then finish
  // with kFailure.
  InterfacePtr<ITextModel> Story() const {
    const UIDList* items = GetItemList();
    if (items == nullptr || items->Length() != 1) return InterfacePtr<ITextModel>();
    return InterfacePtr<ITextModel>(items->GetRef(0), IID_ITEXTMODEL);
  }
  // Do returns nothing, so the outcome is reported through the global error code.
  void Finish(ErrorCode code) { ErrorUtils::PMSetGlobalErrorCode(code); }

  TextIndex mStart = 0;
  int32 mLength = 0;
};

class CutTextCmd : public ClipboardCmd {
 public:
  explicit CutTextCmd(IPMUnknown* boss) : ClipboardCmd(boss) {}

 protected:
  void Do() override {
    InterfacePtr<ITextModel> story = Story();
    TextModel* model = ModelOf(story);
    // Copying comes first, so text that cannot be copied is never deleted. If the deletion fails
    // later, the clipboard already holds the new copy.
    if (model == nullptr || CopyIntoScrap(model, mStart, mLength) != kSuccess) return Finish(kFailure);
    const UIDRef storyRef = ::GetUIDRef(model);
    const K2Vector<Text::StoryRange> ranges(1, Text::StoryRange(mStart, mStart + mLength));
    for (const auto& item : model->GetOwnedItems(mStart, mLength)) {
      InterfacePtr<IOwnedItem> owned(storyRef.GetDataBase(), item.second, IID_IOWNEDITEM);
      InterfacePtr<ITextModelMemento> memento(owned ? owned->QueryMemento() : nullptr);
      // The mementos hear of the cut before the deletion is created, while their items are still
      // bound in the range.
      if (memento) memento->OnCut(storyRef, mStart, mLength, ranges);
    }
    InterfacePtr<ITextModelCmds> commands(story, IID_ITEXTMODELCMDS);
    InterfacePtr<ICommand> deletion(commands ? commands->DeleteCmd(mStart, mLength) : nullptr);
    Finish(Process(deletion));
  }
  PMString* CreateName() override { return new PMString("Cut"); }
};

class PasteTextCmd : public ClipboardCmd {
 public:
  explicit PasteTextCmd(IPMUnknown* boss) : ClipboardCmd(boss) {}

 protected:
  void Do() override {
    Scrap& scrap = TheScrap();
    InterfacePtr<ITextModel> story = Story();
    TextModel* model = ModelOf(story);
    InterfacePtr<ITextModel> scrapFace(scrap.db.get(), scrap.story, IID_ITEXTMODEL);
    const TextModel* from = ModelOf(scrapFace);
    InterfacePtr<ITextModelCmds> commands(story, IID_ITEXTMODELCMDS);
    InterfacePtr<IItemStrand> strand(story, IID_IITEMSTRAND);
    if (model == nullptr || from == nullptr || IsInClipboard(model) || !commands || !strand || mLength < 0) {
      return Finish(kFailure);
    }
    // A length of zero is a plain insertion and needs a valid position; a positive one needs a
    // valid range to replace.
    if (mLength > 0 ? !model->IsValidRange(mStart, mLength) : !model->IsValidInsertion(mStart)) return Finish(kFailure);
    // A thread span of 6 gives 5 characters to paste. This is settled before the deletion below,
    // so a clipboard without text does not cost the user the replaced range.
    const int32 length = from->GetPrimaryStoryThreadSpan() - 1;  // without the terminator
    if (length <= 0) return Finish(kFailure);

    // Deleting first keeps mStart as the insertion point, and the new text does not mix with the
    // old.
    if (mLength > 0) {
      InterfacePtr<ICommand> deletion(commands->DeleteCmd(mStart, mLength));
      if (Process(deletion) != kSuccess) return Finish(kFailure);
    }
    InterfacePtr<ICommand> insertion(
        commands->InsertCmd(mStart, boost::shared_ptr<WideString>(new WideString(from->GetText(0, length)))));
    if (Process(insertion) != kSuccess) return Finish(kFailure);
    // Segment offsets count from 0 in the clipboard and are shifted to the target: pasting at 20,
    // segments of 2 and 3 characters cover 20 to 21 and 22 to 24.
    TextIndex at = mStart;
    for (const auto& segment : AttributeSegments(from, 0, length)) {
      if (segment.second.CountBosses() > 0) {
        // The command gets a list of its own on the heap, since the segments go away with the
        // loop.
        InterfacePtr<ICommand> apply(commands->ApplyCmd(
            at, segment.first, boost::shared_ptr<AttributeBossList>(new AttributeBossList(segment.second)),
            kParaAttrStrandBoss));
        if (Process(apply) != kSuccess) return Finish(kFailure);
      }
      at += segment.first;
    }

    // The direction is the reverse of a copy: the clipboard's root is now the source and the
    // story's database the destination.
    PasteDataXRefContext context(UIDRef(scrap.db.get(), kRootUID), UIDRef(::GetDataBase(model), kRootUID));
    std::vector<Transfer> transfers;
    for (const auto& copy : TransferOwnedItems(from, 0, length, &context, &transfers)) {
      // Needs the inserted text in place, as each copy is bound to the character at its offset
      // from mStart.
      strand->SetOwnedUID(mStart + copy.first, copy.second);
    }
    // Every item has arrived before any hears of the paste.
    for (Transfer& transfer : transfers) transfer.memento->OnPaste();
    Finish(kSuccess);
  }
  PMString* CreateName() override { return new PMString("Paste"); }
};

ErrorCode RunClipboardCmd(ClassID commandClass, const UIDRef& story, TextIndex start, int32 length) {
  if (story.GetDataBase() == nullptr) return kFailure;
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
  if (!command) return kFailure;
  // Another unchecked cast: commandClass must name a command derived from ClipboardCmd. The range
  // and the item list are both set before processing, because Do reads them.
  static_cast<ClipboardCmd*>(command.get())->SetRange(start, length);
  command->SetItemList(UIDList(story));
  return CmdUtils::ProcessCommand(command);
}

}  // namespace

ErrorCode ClipboardUtils::CopyText(const UIDRef& story, TextIndex start, int32 length) {
  InterfacePtr<ITextModel> face(story, IID_ITEXTMODEL);
  if (!face) return kFailure;
  // Work the mementos queue (the copies' own set-up) runs once the copy is complete.
  CmdUtils::SequenceContext sequence;
  return CopyIntoScrap(ModelOf(face), start, length);
}

ErrorCode ClipboardUtils::CutText(const UIDRef& story, TextIndex start, int32 length) {
  return RunClipboardCmd(kCutTextCmdBoss, story, start, length);
}

ErrorCode ClipboardUtils::PasteText(const UIDRef& story, TextIndex position, int32 replaceLength) {
  return RunClipboardCmd(kPasteTextCmdBoss, story, position, replaceLength);
}

IDataBase* ClipboardUtils::GetScrapDataBase() { return TheScrap().db.get(); }

UIDRef ClipboardUtils::GetScrapStory() {
  Scrap& scrap = TheScrap();
  return scrap.db ? UIDRef(scrap.db.get(), scrap.story) : UIDRef();
}

void ClipboardUtils::Clear() {
  // Once the database is gone, GetScrapStory answers an empty reference and IsInClipboard matches
  // no model.
  TheScrap().db.reset();
  TheScrap().story = kInvalidUID;
}

// Cut and paste create their commands by class, so this registration has to precede the first of
// them; CopyText creates neither.
void AddClipboardFactories(FactoryRegistry& factories) {
  factories.Register(CREATE_PMINTERFACE(CutTextCmd, kCutTextCmdImpl));
  factories.Register(CREATE_PMINTERFACE(PasteTextCmd, kPasteTextCmdImpl));
}
