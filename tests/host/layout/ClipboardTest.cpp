/*
 * Exercises copy, cut and paste of story text through the clipboard's own database. A test item,
 * bound to a marker character and carrying a number, logs what its memento is asked to do, so the
 * tests can check the order of calls as well as the resulting text. The number grows by one with
 * each transfer: the original has 10, the clipboard's copy 11 and a pasted one 12. The fixture
 * builds a source and a target story for every test and empties the clipboard before and after.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/commands/CmdUtils.h"
#include "host/commands/CommandIDs.h"
#include "host/commands/INewUIDCmdData.h"
#include "host/db/DataBase.h"
#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/object/ClassRegistry.h"
#include "host/object/HostBoss.h"
#include "host/object/HostClassIDs.h"
#include "host/object/IDataInterfaces.h"
#include "host/object/ImplementationFactory.h"
#include "host/object/InterfacePtr.h"
#include "host/services/IDocument.h"
#include "host/text/COwnedItem.h"
#include "host/text/ClipboardUtils.h"
#include "host/text/IItemStrand.h"
#include "host/text/ITextModelMemento.h"
#include "host/text/PasteDataXRefContext.h"
#include "host/text/TextAttrValues.h"
#include "host/text/TextIDs.h"
#include "host/text/TextModel.h"

namespace {

constexpr ClassID kTagItemBoss(0x5F4);
constexpr ClassID kTagMementoBoss(0x5F5);
constexpr ImplementationID kTagItemImpl(0x5F4);
constexpr ImplementationID kTagMementoImpl(0x5F5);

// Log shared by all mementos. The fixture empties it for each test, and some tests do so again
// after the copy to see the paste alone.
std::vector<std::string> gEvents;
bool gScheduleOnTransfer = false;

std::string Name(IDataBase* db) {
  return static_cast<DataBase*>(db)->GetName() == "Clipboard" ? "clipboard" : "document";
}

// An owned item carrying a number, with a memento in the manner of a plug-in's: a copy makes a new item in
// the destination through the new-UID command and records it in the context; a deletion takes the item.
class TagItem : public COwnedItem {
 public:
  explicit TagItem(IPMUnknown* boss) : COwnedItem(boss) {}
  ITextModelMemento* QueryMemento() override;
};

// Holds no item itself: the item it speaks for is kept in the IUIDData of the same boss and read
// through Item(). The mode flag below is its only other state.
class TagMemento : public CPMUnknown<ITextModelMemento> {
 public:
  explicit TagMemento(IPMUnknown* boss) : CPMUnknown<ITextModelMemento>(boss) {}
  UID GetAssociatedUID() const override { return Item().GetUID(); }
  ErrorCode OnDelete(const UIDRef&, TextIndex, int32, const K2Vector<Text::StoryRange>&,
                     K2Vector<InterfacePtr<ICommand>>& cmds) override {
    // Does not delete anything here. The command is handed to the caller, who processes it as part
    // of the text change, so that one undo restores text and item together.
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteUIDCmdBoss));
    remove->SetItemList(UIDList(Item()));
    cmds.push_back(remove);
    return kSuccess;
  }
  ErrorCode OnCut(const UIDRef&, TextIndex start, int32 length, const K2Vector<Text::StoryRange>&) override {
    gEvents.push_back("cut " + std::to_string(Value(Item())) + " " + std::to_string(start) + "+" +
                      std::to_string(length));
    return kSuccess;
  }
  ErrorCode OnCopyRange(PasteData*) override {
    // Arms the next TransferTo, which refuses to run without it.
    mIsCopy = true;
    return kSuccess;
  }
  ErrorCode OnReplace(const UIDRef& story, TextIndex start, int32 length, int32,
                      const K2Vector<Text::StoryRange>& ranges, K2Vector<InterfacePtr<ICommand>>& cmds) override {
    return OnDelete(story, start, length, ranges, cmds);
  }
  ErrorCode TransferTo(PasteDataXRefContext* context) override {
    // Taken before the memento is pointed at the copy below, so the later uses of source still
    // mean the original item.
    const UIDRef source = Item();
    if (!mIsCopy) return kFailure;
    // The permission is used up by one transfer, so each further one needs its own OnCopyRange.
    mIsCopy = false;
    IDataBase* destination = context->GetDestinationRef().GetDataBase();
    InterfacePtr<ICommand> newUID(CmdUtils::CreateCommand(kNewUIDCmdBoss));
    InterfacePtr<INewUIDCmdData> data(newUID, IID_INEWUIDCMDDATA);
    data->Set(destination, kTagItemBoss);
    // Both the result and the length are checked before the first entry is read.
    if (CmdUtils::ProcessCommand(newUID) != kSuccess || newUID->GetItemList()->Length() != 1) return kFailure;
    const UIDRef copy = newUID->GetItemList()->GetRef(0);
    InterfacePtr<IIntData> value(copy, IID_IINTDATA);
    value->Set(Value(source) + 1);  // each generation counts up, so a test tells copies apart
    context->AddXRef(source.GetUID(), copy.GetUID());
    InterfacePtr<IUIDData> self(this, IID_IUIDDATA);
    // From here on the memento stands for the copy. OnPaste reads its number through Item() and so
    // reports 12 and not the clipboard's 11.
    self->Set(copy);
    gEvents.push_back("transfer " + std::to_string(Value(source)) + " to " + Name(destination));
    if (gScheduleOnTransfer) {
      // Follow-up work, as a plug-in queues the set-up of what it pasted.
      InterfacePtr<ICommand> later(CmdUtils::CreateCommand(kNewUIDCmdBoss));
      InterfacePtr<INewUIDCmdData> laterData(later, IID_INEWUIDCMDDATA);
      laterData->Set(destination, kTestPersistBoss);
      CmdUtils::ScheduleCommand(later, ICommand::kLowPriority);
    }
    return kSuccess;
  }
  ErrorCode OnPaste() override {
    // Logging the length of the queue shows whether follow-up work is still waiting at this point.
    gEvents.push_back("paste " + std::to_string(Value(Item())) + " queued " +
                      std::to_string(CmdUtils::GetScheduledCmdCount()));
    return kSuccess;
  }
  bool16 MustHandleReplaceIndividually() const override { return kTrue; }

  static int32 Value(const UIDRef& item) {
    InterfacePtr<IIntData> value(item, IID_IINTDATA);
    // -1 means that the reference gives no number, as for an item that is gone. The tests use
    // positive numbers only, so it cannot be mistaken for one.
    return value ? value->Get() : -1;
  }

 private:
  UIDRef Item() const {
    InterfacePtr<IUIDData> self(this, IID_IUIDDATA);
    return self ? self->GetRef() : UIDRef();
  }
  bool mIsCopy = false;
};

ITextModelMemento* TagItem::QueryMemento() {
  auto* memento = static_cast<ITextModelMemento*>(CreateObject(kTagMementoBoss, IID_ITEXTMODELMEMENTO));
  InterfacePtr<IUIDData> self(memento, IID_IUIDDATA);
  // The memento has to know its item before it is handed out, as its methods read the UID from
  // here. It is returned without a release, so the reference passes to the caller.
  self->Set(::GetUIDRef(this));
  return memento;
}

struct ClipboardFixture : testing::Test {
  static void SetUpTestSuite() {
    ClassRegistry& classes = ClassRegistry::Instance();
    // The registries are shared by the whole process, so a second set-up must not register the
    // same classes again.
    if (classes.IsDefined(kTagItemBoss)) return;
    FactoryRegistry::Instance().Register(CREATE_PERSIST_PMINTERFACE(TagItem, kTagItemImpl));
    FactoryRegistry::Instance().Register(CREATE_PMINTERFACE(TagMemento, kTagMementoImpl));
    classes.DefineClass(kTagItemBoss, "kTagItemBoss");
    classes.AddInterface(kTagItemBoss, IID_IOWNEDITEM, kTagItemImpl);
    classes.AddInterface(kTagItemBoss, IID_IINTDATA, kPersistIntDataImpl);
    classes.DefineClass(kTagMementoBoss, "kTagMementoBoss");
    classes.AddInterface(kTagMementoBoss, IID_ITEXTMODELMEMENTO, kTagMementoImpl);
    classes.AddInterface(kTagMementoBoss, IID_IUIDDATA, kUIDDataImpl);
  }

  // These initializers run in the order of declaration and before the constructor's body: the
  // document first, then its database, then the stories in it. Reordering them would use a
  // database that is not there yet.
  IDocument* document = DocumentUtils::NewDocument("clipboard");
  IDataBase* db = ::GetDataBase(document);
  UID source = db->NewUID(kTextStoryBoss);
  UID target = db->NewUID(kTextStoryBoss);
  UID tag = kInvalidUID;

  ClipboardFixture() {
    gEvents.clear();
    gScheduleOnTransfer = false;
    ClipboardUtils::Clear();
    // "ab", the tagged marker, "cd"; the tag carries 10.
    Model(source)->InsertText(0, WideString("ab\xEF\xBB\xBF"
                                            "cd"));
    tag = db->NewUID(kTagItemBoss);
    InterfacePtr<IIntData> value(db, tag, IID_IINTDATA);
    value->Set(10);
    // Index 2 is the marker, behind a and b. The item has to exist before it can be bound.
    Model(source)->Bind(2, tag);
    Model(target)->InsertText(0, WideString("XY"));
    // Undo history and modified flag are reset last, so whatever the tests find there comes from
    // the clipboard calls.
    db->ClearUndo();
    db->SetModified(kFalse);
  }
  ~ClipboardFixture() override {
    ClipboardUtils::Clear();
    DocumentUtils::CloseDocument(document);
  }

  TextModel* Model(UID story, IDataBase* in = nullptr) {
    IPMUnknown* face = (in != nullptr ? in : db)->Instantiate(story, IID_ITEXTMODEL);
    face->Release();  // the database keeps the story alive
    // The cast goes by way of ITextModel because that is the interface the pointer was asked for.
    return static_cast<TextModel*>(static_cast<ITextModel*>(face));
  }
  std::string Text(UID story, IDataBase* in = nullptr) {
    TextModel* model = Model(story, in);
    // The total length includes the closing paragraph character, hence the \r at the end of every
    // expected text.
    return model->GetText(0, model->TotalLength()).GetUTF8String();
  }
  int32 TagAt(UID story, TextIndex index, IDataBase* in = nullptr) {
    in = in != nullptr ? in : db;
    // Gives -1 both for a position without an item and for an item without a number.
    const UID item = Model(story, in)->GetOwnedUID(index);
    return item == kInvalidUID ? -1 : TagMemento::Value(UIDRef(in, item));
  }
};

TEST_F(ClipboardFixture, CopyCarriesTextAndOwnedItemsIntoTheClipboardAndLeavesTheSource) {
  // Range 1 with length 3 covers b, the marker and c. The marker is one position in the story,
  // although it takes three bytes in the UTF-8 strings below.
  ASSERT_EQ(ClipboardUtils::CopyText(UIDRef(db, source), 1, 3), kSuccess);
  IDataBase* scrap = ClipboardUtils::GetScrapDataBase();
  ASSERT_NE(scrap, nullptr);
  const UID scrapStory = ClipboardUtils::GetScrapStory().GetUID();
  // The literal is split after \xBF because c is a hex digit: written in one piece, it would be
  // read as part of the escape.
  EXPECT_EQ(Text(scrapStory, scrap),
            "b\xEF\xBB\xBF"
            "c\r");
  EXPECT_EQ(TagAt(scrapStory, 1, scrap), 11) << "the clipboard holds a copy, bound to the copied marker";
  EXPECT_EQ(gEvents, std::vector<std::string>({"transfer 10 to clipboard"}));
  EXPECT_EQ(Text(source),
            "ab\xEF\xBB\xBF"
            "cd\r");
  EXPECT_EQ(TagAt(source, 2), 10);
  EXPECT_FALSE(db->IsModified()) << "copying changes nothing in the document";
}

TEST_F(ClipboardFixture, EachPasteMakesItsOwnCopyAndUndoTakesItBack) {
  // Copies the marker and c. The log is then cleared so that it holds only what the two pastes do.
  ASSERT_EQ(ClipboardUtils::CopyText(UIDRef(db, source), 2, 2), kSuccess);
  gEvents.clear();
  const std::vector<uint8> before = db->SaveToBytes();
  ASSERT_EQ(ClipboardUtils::PasteText(UIDRef(db, target), 1), kSuccess);
  EXPECT_EQ(Text(target),
            "X\xEF\xBB\xBF"
            "cY\r");
  EXPECT_EQ(TagAt(target, 1), 12);
  // Pasting two characters at 0 pushes the first paste from 1 to 3, which is why index 3 is read
  // below.
  ASSERT_EQ(ClipboardUtils::PasteText(UIDRef(db, target), 0), kSuccess);
  EXPECT_EQ(Text(target),
            "\xEF\xBB\xBF"
            "cX\xEF\xBB\xBF"
            "cY\r");
  // Both pasted items carry 12, since both come from the same 11 in the clipboard, but they must
  // be separate objects.
  EXPECT_NE(Model(target)->GetOwnedUID(0), Model(target)->GetOwnedUID(3));
  EXPECT_EQ(TagAt(target, 0), 12);
  EXPECT_EQ(gEvents, std::vector<std::string>({"transfer 11 to document", "paste 12 queued 0",
                                               "transfer 11 to document", "paste 12 queued 0"}));

  // Each paste is a single step, although it creates an item and inserts text, so two undos lead
  // back to the saved bytes.
  ASSERT_EQ(CmdUtils::UndoCommand(db), kSuccess);
  ASSERT_EQ(CmdUtils::UndoCommand(db), kSuccess);
  EXPECT_EQ(Text(target), "XY\r");
  EXPECT_EQ(db->SaveToBytes(), before);
}

TEST_F(ClipboardFixture, WorkQueuedDuringThePasteRunsOnceThePasteIsDone) {
  ASSERT_EQ(ClipboardUtils::CopyText(UIDRef(db, source), 2, 1), kSuccess);
  // Switched on only after the copy, so the transfer into the clipboard queues nothing.
  gScheduleOnTransfer = true;
  gEvents.clear();
  const size_t objects = db->GetObjectUIDs().size();
  ASSERT_EQ(ClipboardUtils::PasteText(UIDRef(db, target), 0), kSuccess);
  // The queue still holds the command while OnPaste runs and is empty when PasteText returns, so
  // the work waited for the whole paste.
  EXPECT_EQ(gEvents, std::vector<std::string>({"transfer 11 to document", "paste 12 queued 1"}));
  EXPECT_EQ(CmdUtils::GetScheduledCmdCount(), 0);
  EXPECT_EQ(db->GetObjectUIDs().size(), objects + 2) << "the pasted item and the queued command's object";
}

TEST_F(ClipboardFixture, PasteReplacesTheRangeItIsGiven) {
  ASSERT_EQ(ClipboardUtils::CopyText(UIDRef(db, source), 0, 2), kSuccess);
  // Replaces one character at 0: the X goes, a and b take its place and Y stays.
  ASSERT_EQ(ClipboardUtils::PasteText(UIDRef(db, target), 0, 1), kSuccess);
  EXPECT_EQ(Text(target), "abY\r");
}

TEST_F(ClipboardFixture, CutTellsTheMementoCopiesAndDeletesAndPasteBringsTheItemBack) {
  // Range 1 with length 2 takes b and the marker. The item is copied to the clipboard first, and
  // only then told about the cut, while its number can still be read.
  ASSERT_EQ(ClipboardUtils::CutText(UIDRef(db, source), 1, 2), kSuccess);
  EXPECT_EQ(Text(source), "acd\r");
  EXPECT_FALSE(db->IsValidUID(tag)) << "the item went with its text";
  EXPECT_EQ(gEvents, std::vector<std::string>({"transfer 10 to clipboard", "cut 10 1+2"}));
  EXPECT_EQ(TagAt(ClipboardUtils::GetScrapStory().GetUID(), 1, ClipboardUtils::GetScrapDataBase()), 11);

  ASSERT_EQ(ClipboardUtils::PasteText(UIDRef(db, source), 1), kSuccess);
  EXPECT_EQ(Text(source),
            "ab\xEF\xBB\xBF"
            "cd\r");
  // The paste does not revive the cut item. It brings a new one, counted up from the 11 in the
  // clipboard.
  EXPECT_EQ(TagAt(source, 2), 12);

  // The first undo takes back the paste, the second the cut.
  ASSERT_EQ(CmdUtils::UndoCommand(db), kSuccess);
  ASSERT_EQ(CmdUtils::UndoCommand(db), kSuccess);
  EXPECT_EQ(Text(source),
            "ab\xEF\xBB\xBF"
            "cd\r");
  EXPECT_TRUE(db->IsValidUID(tag));
  EXPECT_EQ(TagAt(source, 2), 10) << "undoing the cut gives back the original item";
}

TEST_F(ClipboardFixture, AttributesTravelWithTheText) {
  InterfacePtr<ITextAttrInt16> attr(static_cast<ITextAttrInt16*>(CreateObject(kTextAttrInt16Boss, IID_ITEXTATTRINT16)));
  attr->Set(7);
  AttributeBossList list;
  list.ApplyAttribute(attr);
  // Only b gets the attribute, so the paste has to keep the border between the runs. Pasted at 2,
  // a lands at 2 without it and b at 3 with it.
  ASSERT_EQ(Model(source)->ApplyAttributes(1, 1, list), kSuccess);
  ASSERT_EQ(ClipboardUtils::CopyText(UIDRef(db, source), 0, 2), kSuccess);
  ASSERT_EQ(ClipboardUtils::PasteText(UIDRef(db, target), 2), kSuccess);
  EXPECT_EQ(Text(target), "XYab\r");
  const AttributeBossList* plain = Model(target)->GetAttributesAt(2);
  const AttributeBossList* marked = Model(target)->GetAttributesAt(3);
  ASSERT_NE(marked, nullptr);
  // No attribute list at all counts as plain too.
  EXPECT_TRUE(plain == nullptr || !plain->ContainsAttribute(kTextAttrInt16Boss));
  InterfacePtr<ITextAttrInt16> pasted(
      static_cast<ITextAttrInt16*>(marked->QueryByClassID(kTextAttrInt16Boss, IID_ITEXTATTRINT16)));
  ASSERT_TRUE(pasted);
  EXPECT_EQ(pasted->Get(), 7);
}

TEST_F(ClipboardFixture, BadRangesAndAnEmptyClipboardFailAndChangeNothing) {
  const UIDRef story(db, source);
  struct Row {
    const char* name;
    // The lambdas capture nothing and so convert to plain function pointers, which lets calls of
    // different kinds share one table.
    ErrorCode (*call)(const UIDRef&);
  } rows[] = {
      {"paste from an empty clipboard", [](const UIDRef& s) { return ClipboardUtils::PasteText(s, 0); }},
      {"copy nothing", [](const UIDRef& s) { return ClipboardUtils::CopyText(s, 1, 0); }},
      {"copy past the end", [](const UIDRef& s) { return ClipboardUtils::CopyText(s, 3, 9); }},
      {"copy the terminator", [](const UIDRef& s) { return ClipboardUtils::CopyText(s, 4, 2); }},
      {"copy from before the start", [](const UIDRef& s) { return ClipboardUtils::CopyText(s, -1, 2); }},
      {"cut past the end", [](const UIDRef& s) { return ClipboardUtils::CutText(s, 2, 40); }},
      {"copy from no story",
       [](const UIDRef& s) { return ClipboardUtils::CopyText(UIDRef(s.GetDataBase(), kRootUID), 0, 1); }},
  };
  // The source has five characters at 0 to 4 and its terminator at 5. Copying two from 4 would
  // take in the terminator, so it fails although the position itself is valid.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.call(story), kFailure);
    EXPECT_EQ(ClipboardUtils::GetScrapDataBase(), nullptr) << "the clipboard stays empty";
    EXPECT_EQ(Text(source),
              "ab\xEF\xBB\xBF"
              "cd\r");
  }
  // Fills the clipboard first, so the rows below fail because of their ranges and not because
  // there is nothing to paste.
  ASSERT_EQ(ClipboardUtils::CopyText(story, 0, 1), kSuccess);
  struct PasteRow {
    const char* name;
    TextIndex position;
    int32 replace;
  } pastes[] = {{"beyond the story", 9, 0},
                {"before the start", -1, 0},
                {"replacing past the end", 1, 9},
                {"a negative replacement", 0, -1}};
  for (const PasteRow& row : pastes) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ClipboardUtils::PasteText(UIDRef(db, target), row.position, row.replace), kFailure);
    EXPECT_EQ(Text(target), "XY\r");
  }
  // The clipboard's own story is neither source nor target.
  IDataBase* scrap = ClipboardUtils::GetScrapDataBase();
  EXPECT_EQ(ClipboardUtils::PasteText(ClipboardUtils::GetScrapStory(), 0), kFailure);
  EXPECT_EQ(ClipboardUtils::CopyText(ClipboardUtils::GetScrapStory(), 0, 1), kFailure);
  EXPECT_EQ(ClipboardUtils::CutText(ClipboardUtils::GetScrapStory(), 0, 1), kFailure);
  // A refused copy or cut must not replace the clipboard first: it is still the same database with
  // the same text.
  EXPECT_EQ(ClipboardUtils::GetScrapDataBase(), scrap);
  EXPECT_EQ(Text(ClipboardUtils::GetScrapStory().GetUID(), scrap), "a\r");
  EXPECT_FALSE(db->CanUndo()) << "a failed command leaves no step";
}

}  // namespace
