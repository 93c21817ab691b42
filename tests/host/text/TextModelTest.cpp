/*
 * Runs text, attribute, style and story commands on a fresh document for each test and checks the
 * results through the model, the scanner and the strands. Attribute values are built as separate
 * objects, gathered in a list and applied by a command or directly to a style; the scanner then
 * tells which one is in force at an index. Undo, redo and saved bytes show whether a change can be
 * taken back completely. The test classes and the memento's verdict are global, so tests use class
 * IDs of their own and set the verdict back after use.
 */
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <functional>

#include "TextTestSupport.h"
#include "host/db/DataBase.h"
#include "host/db/IPMStream.h"
#include "host/object/ClassRegistry.h"
#include "host/object/HostBoss.h"
#include "host/object/HostClassIDs.h"
#include "host/object/ImplementationFactory.h"
#include "host/text/AttributeBossList.h"
#include "host/text/COwnedItem.h"
#include "host/text/IComposeScanner.h"
#include "host/text/IItemStrand.h"
#include "host/text/IStoryList.h"
#include "host/text/IStyleGroupManager.h"
#include "host/text/IStyleUnpacker.h"
#include "host/text/ITextAttributes.h"
#include "host/text/ITextModelMemento.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/TextAttrValueImpl.h"
#include "host/text/TextAttrValues.h"
#include "host/text/TextIterator.h"

namespace {

// An owned item whose memento refuses, allows, or allows and hands back an insertion of "Z" at 0.
constexpr ClassID kGuardedItemBoss(0x4F0);
constexpr ClassID kGuardMementoBoss(0x4F1);
constexpr ImplementationID kGuardedItemImpl(0x4F0);
constexpr ImplementationID kGuardMementoImpl(0x4F1);
enum Verdict { kAllow = 0, kRefuse = 1, kAllowAndHandBack = 2 };
// A memento is created anew for each query, so a test can't configure the object itself and sets
// its answer here instead. The value is read when the command asks the memento, not when the
// command is made, and it stays in force for later tests unless it is set back to kAllow.
Verdict gVerdict = kAllow;
// Counts questions about deletions and replacements together. GuardedFixture sets it to zero after
// its own setup, so a test counts only what its own commands cause.
int gMementoCalls = 0;

// Answers according to gVerdict and counts how often it is asked. Only deletion and replacement
// depend on the verdict; cutting, copying, transferring and pasting succeed without being counted.
class GuardMemento : public CPMUnknown<ITextModelMemento> {
 public:
  explicit GuardMemento(IPMUnknown* boss) : CPMUnknown<ITextModelMemento>(boss) {}
  UID GetAssociatedUID() const override { return kInvalidUID; }
  // A refusal returns before anything is added to the command list. When handing back, the
  // insertion is only created and queued here; it is the caller that has to run it, which lets the
  // test tell whether it ran before or after the deletion.
  ErrorCode OnDelete(const UIDRef& story, TextIndex, int32, const K2Vector<Text::StoryRange>&,
                     K2Vector<InterfacePtr<ICommand>>& cmds) override {
    ++gMementoCalls;
    if (gVerdict == kRefuse) return kFailure;
    if (gVerdict == kAllowAndHandBack) {
      InterfacePtr<ITextModelCmds> textCmds(story, IID_ITEXTMODELCMDS);
      cmds.push_back(InterfacePtr<ICommand>(textCmds->InsertCmd(0, boost::make_shared<WideString>("Z"))));
    }
    return kSuccess;
  }
  ErrorCode OnCut(const UIDRef&, TextIndex, int32, const K2Vector<Text::StoryRange>&) override { return kSuccess; }
  ErrorCode OnCopyRange(PasteData*) override { return kSuccess; }
  // Forwards to OnDelete, so a replacement obeys the same verdict and is counted once, just as a
  // deletion is. The length of the new text plays no part in the answer.
  ErrorCode OnReplace(const UIDRef& story, TextIndex start, int32 length, int32,
                      const K2Vector<Text::StoryRange>& ranges, K2Vector<InterfacePtr<ICommand>>& cmds) override {
    return OnDelete(story, start, length, ranges, cmds);
  }
  ErrorCode TransferTo(PasteDataXRefContext*) override { return kSuccess; }
  ErrorCode OnPaste() override { return kSuccess; }
  bool16 MustHandleReplaceIndividually() const override { return kTrue; }
};

// Differs from a plain owned item in that it offers a memento, which gives it a say in whether its
// text may be deleted.
class GuardedItem : public COwnedItem {
 public:
  explicit GuardedItem(IPMUnknown* boss) : COwnedItem(boss) {}
  ITextModelMemento* QueryMemento() override {
    return static_cast<ITextModelMemento*>(CreateObject(kGuardMementoBoss, IID_ITEXTMODELMEMENTO));
  }
};

// The registries are shared by the tests of the process, so the definitions are made once, guarded
// by the flag. It must have run before an object of kGuardedItemBoss is created, which
// GuardedFixture sees to.
void DefineTestBosses() {
  static bool done = false;
  if (done) return;
  done = true;
  FactoryRegistry::Instance().Register(CREATE_PERSIST_PMINTERFACE(GuardedItem, kGuardedItemImpl));
  FactoryRegistry::Instance().Register(CREATE_PMINTERFACE(GuardMemento, kGuardMementoImpl));
  ClassRegistry::Instance().DefineClass(kGuardedItemBoss, "kGuardedItemBoss");
  ClassRegistry::Instance().AddInterface(kGuardedItemBoss, IID_IOWNEDITEM, kGuardedItemImpl);
  ClassRegistry::Instance().DefineClass(kGuardMementoBoss, "kGuardMementoBoss");
  ClassRegistry::Instance().AddInterface(kGuardMementoBoss, IID_ITEXTMODELMEMENTO, kGuardMementoImpl);
}

// Reaches the owned item strand through the fixture's current story. It looks the model up on each
// call, so a test that changes f.story gets the strand of the new story from then on.
InterfacePtr<IItemStrand> Strand(const StoryFixture& f) {
  InterfacePtr<ITextModel> model = f.Model();
  return InterfacePtr<IItemStrand>(
      static_cast<IItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IID_IITEMSTRAND)));
}

// A guarded item bound to index 2 of "abcdef".
struct GuardedFixture : StoryFixture {
  UID item;
  // The order matters: the class must be defined before the item is created, and the text must be
  // there before index 2 can take it. Resetting the counter comes last.
  GuardedFixture() {
    DefineTestBosses();
    Insert(0, "abcdef");
    item = NewObject(kGuardedItemBoss);
    Strand(*this)->SetOwnedUID(2, item);
    gMementoCalls = 0;
  }
};

TEST(TextModelTest, ANewStoryHoldsOnlyItsTerminator) {
  StoryFixture f;
  EXPECT_EQ(f.Text(), "|");
  // The span counts the terminator, so it is 1 for an empty story, while the thread's text end
  // leaves it out and stays at 0.
  EXPECT_EQ(f.Model()->GetPrimaryStoryThreadSpan(), 1);
  InterfacePtr<ITextStoryThread> thread(f.Model()->QueryStoryThread(0));
  ASSERT_TRUE(thread);
  EXPECT_EQ(thread->GetTextStart(), 0);
  EXPECT_EQ(thread->GetTextEnd(), 0);
}

TEST(TextModelTest, TextCommandsEditTheStory) {
  StoryFixture f;
  // The text goes from "Hello world" to "Hello there", "ello there" and "Jello there". That is
  // eleven characters, which makes index 11 the terminator's place and the last one where text can
  // be inserted.
  EXPECT_EQ(f.Insert(0, "Hello world"), kSuccess);
  EXPECT_EQ(f.Replace(6, 5, "there"), kSuccess);
  EXPECT_EQ(f.Delete(0, 1), kSuccess);
  EXPECT_EQ(f.Insert(0, "J"), kSuccess);
  EXPECT_EQ(f.Text(), "Jello there|");
  EXPECT_EQ(f.Insert(11, "!"), kSuccess) << "inserting at the terminator appends";
  EXPECT_EQ(f.Text(), "Jello there!|");
  // U+D800 is half of a surrogate pair and not a character, so the conversion to a stored form has
  // nothing valid to write. It goes through Run directly because it can't be given as an ordinary
  // UTF-8 literal.
  EXPECT_EQ(f.Run(f.Cmds()->InsertCmd(0, boost::make_shared<WideString>(std::u32string(1, 0xD800)))), kFailure)
      << "a lone surrogate could not be stored";
  TextIterator it(f.Model(), 1);
  EXPECT_EQ((*it).GetValue(), static_cast<uint32>('e'));
  ++it;
  EXPECT_EQ((*it).GetValue(), static_cast<uint32>('l'));
}

TEST(TextModelTest, CommandsOutsideTheStoryFailWithOneAndChangeNothing) {
  // One row is one command with a range that doesn't fit "abcd", whose terminator is at index 4.
  // Inserting at 4 would be allowed, so the row past it uses 5. Deleting or replacing the
  // terminator is refused even though it is inside the total length. The length is ignored for
  // insertions.
  struct Case {
    const char* name;
    int kind;  // 0 insert, 1 delete, 2 replace, 3 apply attribute, 4 clear overrides
    TextIndex start;
    int32 length;
  };
  const std::vector<Case> cases = {
      {"insert before the story", 0, -1, 0},    {"insert past the terminator", 0, 5, 0},
      {"delete with negative start", 1, -1, 1}, {"delete the terminator", 1, 4, 1},
      {"delete past the end", 1, 2, 5},         {"delete negative length", 1, 1, -1},
      {"replace past the end", 2, 4, 1},        {"replace negative length", 2, 0, -2},
      {"apply past the end", 3, 0, 9},          {"clear overrides before the story", 4, -3, 1},
  };
  for (const Case& c : cases) {
    StoryFixture f;
    f.Insert(0, "abcd");
    // The whole database is compared with this snapshot afterwards, which also catches changes the
    // text doesn't show, such as an attribute run that was split before the range was rejected.
    const std::vector<uint8> before = f.db->SaveToBytes();
    auto attrs = boost::make_shared<AttributeBossList>();
    InterfacePtr<ITextAttrInt16> value(
        static_cast<ITextAttrInt16*>(CreateObject(kTextAttrInt16Boss, IID_ITEXTATTRINT16)));
    attrs->ApplyAttribute(value);
    ErrorCode result = kSuccess;
    switch (c.kind) {
      case 0:
        result = f.Insert(c.start, "x");
        break;
      case 1:
        result = f.Delete(c.start, c.length);
        break;
      case 2:
        result = f.Replace(c.start, c.length, "x");
        break;
      case 3:
        result = f.Run(f.Cmds()->ApplyCmd(c.start, c.length, attrs, kParaAttrStrandBoss));
        break;
      case 4:
        result = f.Run(f.Cmds()->ClearOverridesCmd(c.start, c.length, attrs));
        break;
    }
    EXPECT_EQ(result, kFailure) << c.name;
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kFailure) << c.name;
    EXPECT_EQ(f.Text(), "abcd|") << c.name;
    EXPECT_EQ(f.db->SaveToBytes(), before) << c.name;
  }
}

TEST(TextModelTest, AMementoThatRefusesLeavesTheTextWhole) {
  for (bool replace : {false, true}) {
    // The item sits at index 2 and both commands cover [1, 4), so the memento is asked. A single
    // call is expected, and neither the text nor the binding may have changed by the time it
    // refuses.
    GuardedFixture f;
    gVerdict = kRefuse;
    EXPECT_EQ(replace ? f.Replace(1, 3, "xy") : f.Delete(1, 3), kFailure);
    EXPECT_EQ(gMementoCalls, 1);
    EXPECT_EQ(f.Text(), "abcdef|");
    EXPECT_EQ(Strand(f)->GetOwnedUID(2), f.item) << "the item stays bound";
    gVerdict = kAllow;
  }
}

TEST(TextModelTest, HandedBackCommandsRunAfterAPermittedDeletion) {
  GuardedFixture f;
  gVerdict = kAllowAndHandBack;
  // Removing [1, 4) from "abcdef" leaves "aef", and the queued insertion at 0 then gives "Zaef".
  // Since both belong to one undo step, a single undo below has to restore the text as well as the
  // item's binding.
  EXPECT_EQ(f.Delete(1, 3), kSuccess);
  gVerdict = kAllow;
  // Run before the deletion the insertion would have shifted the range: "Zabcdef" less [1, 4) is "Zdef".
  EXPECT_EQ(f.Text(), "Zaef|");
  EXPECT_EQ(Strand(f)->GetIndexOf(f.item), -1);
  EXPECT_TRUE(f.db->IsValidUID(f.item)) << "an item with a memento is the memento's to dispose of";
  EXPECT_EQ(f.db->GetUndoName(), "Delete Text") << "the follow-up joins the deletion's undo step";
  EXPECT_EQ(CmdUtils::UndoCommand(f.db), kSuccess);
  EXPECT_EQ(f.Text(), "abcdef|");
  EXPECT_EQ(Strand(f)->GetOwnedUID(2), f.item);
}

TEST(TextModelTest, OwnedItemsFollowTheirCharacter) {
  StoryFixture f;
  f.Insert(0, "abc");
  const UID item = f.NewObject(kTestOwnedItemBoss);
  // The strand is kept across the edits below, so it has to answer for the story as it is at each
  // call. The item starts on "b", index 1, and two characters inserted in front move it to 3.
  InterfacePtr<IItemStrand> strand = Strand(f);
  ASSERT_EQ(strand->SetOwnedUID(1, item), kSuccess);
  InterfacePtr<IOwnedItem> owned(f.db, item, IID_IOWNEDITEM);
  EXPECT_EQ(owned->GetTextIndex(), 1);
  EXPECT_EQ(owned->GetDiskPage(), f.story);
  EXPECT_EQ(strand->GetOwnedUID(1, kTestOwnedItemBoss), item);
  EXPECT_EQ(strand->GetOwnedUID(1, kStyleBoss), kInvalidUID) << "another class finds nothing";
  EXPECT_EQ(strand->SetOwnedUID(3, item), kFailure) << "the terminator takes no item";
  f.Insert(0, "xx");
  EXPECT_EQ(owned->GetTextIndex(), 3);
  EXPECT_EQ(strand->SetOwnedUID(2, item), kFailure) << "an item binds to one character";
  // Setting the invalid UID at an index unbinds the item there without deleting it. The item then
  // reports index -1 and no page, and can be bound again, as happens two steps later.
  EXPECT_EQ(strand->SetOwnedUID(3, kInvalidUID), kSuccess);
  EXPECT_EQ(owned->GetTextIndex(), -1);
  EXPECT_EQ(owned->GetDiskPage(), kInvalidUID);
  strand->SetOwnedUID(3, item);
  // The object is released first because the next command deletes the item from the database. The
  // text is "xxabc", so deleting two characters from 2 removes "a" and the "b" that carries the
  // item.
  owned.reset();
  f.Delete(2, 2);
  EXPECT_FALSE(f.db->IsValidUID(item)) << "an item without a memento goes with its text";
}

// An owned item keeps its story's model between questions: it must follow every change of its story.
TEST(TextModelTest, AnOwnedItemFollowsItsStoryThroughEdits) {
  StoryFixture f;
  f.Insert(0, "abc");
  const UID first = f.story;
  const UID second = f.NewObject(kTextStoryBoss);
  const UID item = f.NewObject(kTestOwnedItemBoss);
  ASSERT_EQ(Strand(f)->SetOwnedUID(1, item), kSuccess);
  InterfacePtr<IOwnedItem> held(f.db, item, IID_IOWNEDITEM);
  // Deletes a story by command and not directly in the database, so that the later row can take
  // the deletion back with a single undo.
  auto removeStory = [&](UID story) {
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteStoryCmdBoss));
    remove->SetItemList(UIDList(UIDRef(f.db, story)));
    EXPECT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
  };
  // A row changes the state that the previous one left, so rows can't be reordered or removed
  // alone. The index and page describe the item as looked up afresh, while heldIsCurrent tells
  // whether the object obtained before the first row must give the same answer.
  struct Case {
    const char* what;
    std::function<void()> change;
    TextIndex index;  // of the item as the database has it now; -1 also for the object held
    UID page;
    bool heldIsCurrent;  // the object held is still the item's
  };
  const Case cases[] = {
      {"bound", [] {}, 1, first, true},
      {"text before it", [&] { f.Insert(0, "xx"); }, 3, first, true},
      {"text after it", [&] { f.Insert(5, "yy"); }, 3, first, true},
      {"the insertion undone", [&] { CmdUtils::UndoCommand(f.db); }, 3, first, true},
      {"text before it deleted", [&] { f.Delete(0, 1); }, 2, first, true},
      {"unbound", [&] { EXPECT_EQ(Strand(f)->SetOwnedUID(2, kInvalidUID), kSuccess); }, -1, kInvalidUID, true},
      {"bound in another story",
       [&] {
         // Pointing the fixture at the second story also redirects the last row's insertion, which
         // therefore lands in front of the item where it is now bound.
         f.story = second;
         f.Insert(0, "pq");
         EXPECT_EQ(Strand(f)->SetOwnedUID(1, item), kSuccess);
       },
       1, second, true},
      {"its story deleted", [&] { removeStory(second); }, -1, kInvalidUID, false},
      {"the deletion undone", [&] { CmdUtils::UndoCommand(f.db); }, 1, second, false},
      {"text before it again", [&] { f.Insert(0, "z"); }, 2, second, false},
  };
  for (const Case& c : cases) {
    c.change();
    // Looked up again after each change, since deleting the story deletes the item too and leaves
    // nothing to find. Undo brings the item back in the database, but the object held from before
    // does not become current again and keeps answering -1.
    InterfacePtr<IOwnedItem> current(f.db, item, IID_IOWNEDITEM);
    EXPECT_EQ(current ? current->GetTextIndex() : -1, c.index) << c.what;
    EXPECT_EQ(current ? current->GetDiskPage() : kInvalidUID, c.page) << c.what;
    const TextIndex fromHeld = c.heldIsCurrent ? c.index : -1;
    EXPECT_EQ(held->GetTextIndex(), fromHeld) << c.what << ", the object held";
    // The second question comes with no change in between, so it tests an answer that may rest on
    // what the first one kept.
    EXPECT_EQ(held->GetTextIndex(), fromHeld) << c.what << ", the object held asked again";
  }
}

// An int16 attribute of the test's own class, with the value v.
InterfacePtr<IPMUnknown> Attribute(int16 v) {
  InterfacePtr<ITextAttrInt16> value(
      static_cast<ITextAttrInt16*>(CreateObject(kTextAttrInt16Boss, IID_ITEXTATTRINT16)));
  value->Set(v);
  return InterfacePtr<IPMUnknown>(value, IID_IPMPERSIST);
}

// Returns the attribute value in force at start, or -1 when there is none, so tests must not use
// -1 as a real value. With a length pointer it also reports how far from start the same value
// holds within the range.
int16 ValueAt(const StoryFixture& f, TextIndex start, TextIndex end, int32* length = nullptr) {
  InterfacePtr<IComposeScanner> scanner(f.db, f.story, IID_ICOMPOSESCANNER);
  InterfacePtr<IPMUnknown> found(scanner->QueryAttributeAt(start, end, kTextAttrInt16Boss, length));
  InterfacePtr<ITextAttrInt16> value(found, IID_ITEXTATTRINT16);
  return value ? value->Get() : -1;
}

TEST(TextModelTest, TheScannerResolvesOverridesStylesAndDefaults) {
  StoryFixture f;
  f.Insert(0, "label 12,5");
  // Values 1 to 4 are put in place from the weakest source to the strongest: workspace defaults,
  // root paragraph style, character style, then an override on the text. Because each value is
  // different, the number read back tells which source answered.
  InterfacePtr<ITextAttributes> defaults(f.document->GetDocWorkSpace(), IID_ITEXTATTRIBUTES);
  AttributeBossList list;
  list.ApplyAttribute(Attribute(1));
  defaults->ApplyAttributes(&list);
  EXPECT_EQ(ValueAt(f, 0, 10), 1) << "the workspace's text defaults";

  InterfacePtr<IStyleGroupManager> styles(f.document->GetDocWorkSpace(), IID_ISTYLEGROUPMANAGER);
  const UID root = styles->GetRootStyleUID(IStyleInfo::kParagraph);
  ASSERT_NE(root, kInvalidUID);
  const UID style = styles->CreateStyle(IStyleInfo::kCharacter, "Numbers");
  {
    InterfacePtr<ITextAttributes> rootAttributes(f.db, root, IID_ITEXTATTRIBUTES);
    AttributeBossList two;
    two.ApplyAttribute(Attribute(2));
    rootAttributes->ApplyAttributes(&two);
    InterfacePtr<ITextAttributes> styleAttributes(f.db, style, IID_ITEXTATTRIBUTES);
    AttributeBossList three;
    three.ApplyAttribute(Attribute(3));
    styleAttributes->ApplyAttributes(&three);
  }
  EXPECT_EQ(ValueAt(f, 0, 10), 2) << "the root style before the defaults";
  // The character style covers [6, 10), the digits of "label 12,5", and the override after it
  // covers only index 8. This leaves the runs [0, 6) with 2, [6, 8) with 3 and index 8 with 4,
  // which explains the lengths 6 and 2 below.
  EXPECT_EQ(f.Run(f.Cmds()->ApplyStyleCmd(6, 4, style, kFalse)), kSuccess);
  auto four = boost::make_shared<AttributeBossList>();
  four->ApplyAttribute(Attribute(4));
  EXPECT_EQ(f.Run(f.Cmds()->ApplyCmd(8, 1, four, kParaAttrStrandBoss)), kSuccess);

  int32 length = 0;
  EXPECT_EQ(ValueAt(f, 0, 10, &length), 2);
  EXPECT_EQ(length, 6);
  EXPECT_EQ(ValueAt(f, 6, 10, &length), 3) << "the character style";
  EXPECT_EQ(length, 2);
  EXPECT_EQ(ValueAt(f, 8, 8), 4) << "an empty range asks for the attribute at its start";
  EXPECT_EQ(ValueAt(f, 99, 100), -1) << "outside the story nothing is in force";

  // A null list names no particular attributes and here removes the override at 8. The character
  // style stays applied, so that index falls back to 3 and not to the root style's 2.
  EXPECT_EQ(f.Run(f.Cmds()->ClearOverridesCmd(0, 10, boost::shared_ptr<AttributeBossList>())), kSuccess);
  EXPECT_EQ(ValueAt(f, 8, 9), 3) << "clearing overrides keeps the style";
  EXPECT_EQ(styles->CreateStyle(IStyleInfo::kCharacter, "Numbers"), kInvalidUID) << "names are unique per kind";
}

TEST(TextModelTest, TheScannerTellsWhichCharactersTakeAllFromTheirStyles) {
  StoryFixture f;
  f.Insert(0, "label 12,5");
  InterfacePtr<IStyleGroupManager> styles(f.document->GetDocWorkSpace(), IID_ISTYLEGROUPMANAGER);
  const UID numbers = styles->CreateStyle(IStyleInfo::kCharacter, "Numbers");
  EXPECT_EQ(f.Run(f.Cmds()->ApplyStyleCmd(6, 4, numbers, kFalse)), kSuccess);
  auto own = boost::make_shared<AttributeBossList>();
  own->ApplyAttribute(Attribute(4));
  EXPECT_EQ(f.Run(f.Cmds()->ApplyCmd(8, 1, own, kParaAttrStrandBoss)), kSuccess);
  InterfacePtr<IComposeScanner> scanner(f.db, f.story, IID_ICOMPOSESCANNER);
  // Describes one index by three questions: whether its attributes come from styles alone, and the
  // same when asked only about a class it overrides or only about a class it doesn't. The style
  // UID is compared only where the answer is yes.
  struct Row {
    const char* name;
    TextIndex at;
    bool16 styled;
    bool16 styledForOwnClass;  // asked for the class of the attribute at 8
    bool16 styledForOthers;    // asked for classes it holds none of
    UID charStyle;
  };
  // The character style covers [6, 10) and the override sits at 8. There the general question and
  // the one about int16 are answered no, but the one about int32 is still yes, since the text
  // holds no attribute of that class itself.
  const Row rows[] = {
      {"no attribute", 0, kTrue, kTrue, kTrue, kInvalidUID},
      {"a character style only", 6, kTrue, kTrue, kTrue, numbers},
      {"an attribute of its own", 8, kFalse, kFalse, kTrue, numbers},
      {"outside the story", 99, kFalse, kFalse, kFalse, kInvalidUID},
  };
  const ClassID ownClass[] = {kTextAttrInt16Boss};
  const ClassID others[] = {kTextAttrInt32Boss};
  for (const Row& r : rows) {
    UID charStyle = kInvalidUID, paraStyle = kInvalidUID;
    EXPECT_EQ(scanner->GetStylesAt(r.at, &charStyle, &paraStyle), r.styled) << r.name;
    if (r.styled) {
      EXPECT_EQ(charStyle, r.charStyle) << r.name;
    }
    const struct {
      const ClassID* classes;
      int32 count;
      bool16 styled;
    } asks[] = {{ownClass, 1, r.styledForOwnClass}, {others, 1, r.styledForOthers}};
    for (const auto& ask : asks) {
      // Both outputs are reset before each question, so a UID left over from the previous one
      // can't pass for an answer.
      charStyle = paraStyle = kInvalidUID;
      EXPECT_EQ(scanner->GetStylesFor(r.at, ask.classes, ask.count, &charStyle, &paraStyle), ask.styled) << r.name;
      if (ask.styled) {
        EXPECT_EQ(charStyle, r.charStyle) << r.name;
      }
    }
  }
}

// The scanner keeps what the styles answered: every change below must show in the next query.
TEST(TextModelTest, TheScannerSeesEveryChangeOfTheStyles) {
  StoryFixture f;
  f.Insert(0, "12,5");
  InterfacePtr<IStyleGroupManager> styles(f.document->GetDocWorkSpace(), IID_ISTYLEGROUPMANAGER);
  const UID root = styles->GetRootStyleUID(IStyleInfo::kParagraph);
  const UID body = styles->CreateStyle(IStyleInfo::kParagraph, "Body");
  const UID other = styles->CreateStyle(IStyleInfo::kParagraph, "Other");
  const UID numbers = styles->CreateStyle(IStyleInfo::kCharacter, "Numbers");
  const UID more = styles->CreateStyle(IStyleInfo::kCharacter, "More");
  auto set = [&](UID object, int16 v) {
    InterfacePtr<ITextAttributes> attributes(f.db, object, IID_ITEXTATTRIBUTES);
    AttributeBossList list;
    list.ApplyAttribute(Attribute(v));
    attributes->ApplyAttributes(&list);
  };
  // The list serves to name the class to clear. Its value of 0 differs from the values that are
  // cleared below, so a match by value would leave them in place and fail the rows that expect a
  // fallback.
  auto clear = [&](UID object) {
    InterfacePtr<ITextAttributes> attributes(f.db, object, IID_ITEXTATTRIBUTES);
    AttributeBossList list;
    list.ApplyAttribute(Attribute(0));
    attributes->ClearOverrides(&list);
  };
  // Wraps a direct change in a transaction, which makes it one undo step of its own. The rows that
  // call Undo or Redo depend on this to take back exactly one change.
  auto step = [&](const std::function<void()>& change) {
    f.db->BeginTransaction("change");
    change();
    f.db->EndTransaction();
  };
  const UID workspace = f.document->GetDocWorkSpace().GetUID();
  struct Case {
    const char* what;
    std::function<void()> change;
    int16 expected;
  };
  // The rows accumulate and their order is essential. The value is read at index 1, where a
  // character style wins over the paragraph style, which falls back to its parent, the root style
  // and then the workspace defaults.
  const Case cases[] = {
      {"nothing in force", [] {}, -1},
      {"the workspace's defaults", [&] { step([&] { set(workspace, 1); }); }, 1},
      {"the root paragraph style", [&] { step([&] { set(root, 2); }); }, 2},
      {"a paragraph style applied", [&] { EXPECT_EQ(f.Run(f.Cmds()->ApplyStyleCmd(0, 4, body, kTrue)), kSuccess); }, 2},
      {"the applied style's own value", [&] { step([&] { set(body, 5); }); }, 5},
      {"its value cleared", [&] { step([&] { clear(body); }); }, 2},
      {"a new parent with a value",
       [&] {
         step([&] {
           set(other, 6);
           InterfacePtr<IStyleInfo> info(f.db, body, IID_ISTYLEINFO);
           info->SetBasedOn(other);
         });
       },
       6},
      {"the parent deleted", [&] { step([&] { f.db->DeleteUID(other); }); }, 2},
      {"the deletion undone", [&] { f.db->Undo(); }, 6},
      {"the deletion redone", [&] { f.db->Redo(); }, 2},
      {"a character style over it",
       [&] {
         // Setting the value and applying the style are two separate undo steps. The next row adds
         // a third, the change to 8, and the undo after it takes back only that one, so the style
         // stays applied with 7.
         step([&] { set(numbers, 7); });
         EXPECT_EQ(f.Run(f.Cmds()->ApplyStyleCmd(1, 2, numbers, kFalse)), kSuccess);
       },
       7},
      {"the character style's value changed", [&] { step([&] { set(numbers, 8); }); }, 8},
      {"the character style taken back", [&] { f.db->Undo(); }, 7},
      {"another character style over it",
       [&] {
         step([&] { set(more, 9); });
         EXPECT_EQ(f.Run(f.Cmds()->ApplyStyleCmd(1, 2, more, kFalse)), kSuccess);
       },
       9},
      {"that application undone", [&] { CmdUtils::UndoCommand(f.db); }, 7},
      {"the character style cleared from the text",
       [&] {
         // The character style is itself held on the text as an attribute, so naming its class in
         // the list clears the style. The paragraph style stays, and through it the root's 2.
         auto classes = boost::make_shared<AttributeBossList>();
         InterfacePtr<IPMUnknown> style(CreateObject(kCharStyleAttrBoss, IID_IPMPERSIST));
         classes->ApplyAttribute(style);
         EXPECT_EQ(f.Run(f.Cmds()->ClearOverridesCmd(0, 4, classes)), kSuccess);
       },
       2},
      {"the root's value and the defaults cleared",
       [&] {
         step([&] {
           clear(root);
           clear(workspace);
           clear(numbers);
         });
       },
       -1},
  };
  // A caller that keeps the value it read under the serial of the styles' answers.
  InterfacePtr<IComposeScanner> scanner(f.db, f.story, IID_ICOMPOSESCANNER);
  const ClassID classes[] = {kTextAttrInt16Boss};
  const PMIID faces[] = {IID_ITEXTATTRINT16};
  // Zero means that there is no serial. As each serial is asserted to be nonzero, the first row
  // can't match this starting value and nothing is compared before a value has been kept.
  uint64 keptSerial = 0;
  int16 keptValue = -1;
  for (const Case& c : cases) {
    c.change();
    EXPECT_EQ(ValueAt(f, 1, 1), c.expected) << c.what;
    EXPECT_EQ(ValueAt(f, 1, 1), c.expected) << c.what << ", asked again";
    const uint64 serial = scanner->GetStyleAnswersSerial(1, classes, faces, 1);
    ASSERT_NE(serial, 0u) << c.what;
    // An unchanged serial promises that a value read earlier still holds. The serial may change
    // without need, but it must not stay the same when the expected value differs, which is the
    // mistake that would give a caller stale text attributes.
    if (serial == keptSerial) {
      EXPECT_EQ(keptValue, c.expected) << c.what << ", the value kept under the serial";
    }
    UID charStyle, paraStyle;
    ASSERT_TRUE(scanner->GetStylesFor(1, classes, 1, &charStyle, &paraStyle)) << c.what;
    // A caller that already knows the two styles can ask by them and must get the same serial as
    // one that asks by text index.
    EXPECT_EQ(scanner->GetStyleAnswersSerialFor(charStyle, paraStyle, classes, faces, 1), serial) << c.what;
    EXPECT_EQ(scanner->GetStyleAnswersSerial(1, classes, faces, 1), serial) << c.what << ", unchanged";
    keptSerial = serial;
    keptValue = ValueAt(f, 1, 1);
  }
  EXPECT_EQ(ValueAt(f, 0, 0), -1) << "outside the character style";
  // A character with an attribute of the class of its own has no serial; other classes still do.
  auto own = boost::make_shared<AttributeBossList>();
  // Applied at index 1, the attribute lies on the text itself, so styles no longer decide the
  // int16 value there and the serial becomes 0. The int32 class has no such attribute and keeps a
  // serial.
  own->ApplyAttribute(Attribute(3));
  ASSERT_EQ(f.Run(f.Cmds()->ApplyCmd(1, 1, own, kParaAttrStrandBoss)), kSuccess);
  EXPECT_EQ(ValueAt(f, 1, 1), 3);
  EXPECT_EQ(scanner->GetStyleAnswersSerial(1, classes, faces, 1), 0u) << "an attribute of its own";
  const ClassID others[] = {kTextAttrInt32Boss};
  const PMIID otherFaces[] = {IID_ITEXTATTRINT32};
  EXPECT_NE(scanner->GetStyleAnswersSerial(1, others, otherFaces, 1), 0u) << "another class";
  EXPECT_EQ(scanner->GetStyleAnswersSerial(-1, classes, faces, 1), 0u) << "outside the story";
}

// Copies of attributes carry every stored value of their class, also after the class gained one.
TEST(TextModelTest, AttributeCopiesFollowTheirClassDefinition) {
  constexpr ClassID kGrowingAttrBoss(0x4F2);
  ClassRegistry::Instance().DefineClass(kGrowingAttrBoss, "kGrowingAttrBoss");
  ClassRegistry::Instance().AddInterface(kGrowingAttrBoss, IID_ITEXTATTRINT16, kTextAttrInt16Impl);
  // Sets the int32 value only if the class has that interface at the moment, so the same function
  // serves before and after the class is extended.
  auto make = [&](int16 small, int32 large) {
    IPMUnknown* attribute = CreateObject(kGrowingAttrBoss, IID_IPMPERSIST);
    InterfacePtr<ITextAttrInt16> first(attribute, IID_ITEXTATTRINT16);
    first->Set(small);
    InterfacePtr<ITextAttrInt32> second(attribute, IID_ITEXTATTRINT32);
    if (second) second->Set(large);
    return InterfacePtr<IPMUnknown>(attribute);
  };
  // Passes the attribute through a list, which makes the copy, and reads both values from the
  // list's object. A value whose interface is absent comes back as -1.
  auto copied = [&](const InterfacePtr<IPMUnknown>& attribute) {
    AttributeBossList list;
    list.ApplyAttribute(attribute);
    InterfacePtr<IPMUnknown> held(list.QueryByClassID(kGrowingAttrBoss, IID_IPMPERSIST));
    InterfacePtr<ITextAttrInt16> first(held, IID_ITEXTATTRINT16);
    InterfacePtr<ITextAttrInt32> second(held, IID_ITEXTATTRINT32);
    return std::make_pair(first ? int32(first->Get()) : -1, second ? second->Get() : -1);
  };
  EXPECT_EQ(copied(make(3, 4)), std::make_pair(3, -1));
  // The class has already been copied once at this point. A description of its values kept from
  // that first copy would know only the int16, and the result would be (5, -1) instead of (5, 6).
  ClassRegistry::Instance().AddInterface(kGrowingAttrBoss, IID_ITEXTATTRINT32, kTextAttrInt32Impl);
  EXPECT_EQ(copied(make(5, 6)), std::make_pair(5, 6)) << "the value the class gained is copied too";
}

// A copy holds the same stored value as its source, in an object of its own, whether its values copy
// directly or through their stream form.
TEST(TextModelTest, AttributeCopiesHoldTheValueInTheirOwnObject) {
  constexpr ClassID kMixedAttrBoss(0x4F3);
  ClassRegistry::Instance().DefineClass(kMixedAttrBoss, "kMixedAttrBoss");
  ClassRegistry::Instance().AddInterface(kMixedAttrBoss, IID_ITEXTATTRINT16, kTextAttrInt16Impl);
  ClassRegistry::Instance().AddInterface(kMixedAttrBoss, IID_ITEXTATTRSTRING, kTextAttrStringImpl);
  ClassRegistry::Instance().AddInterface(kMixedAttrBoss, IID_ITEXTATTRBOOLEAN, kTextAttrBooleanImpl);
  // Each row sets a value that differs from that of a new object. The last class combines three
  // interfaces, so that values copied directly and through the stream form meet in one object.
  const struct {
    const char* what;
    ClassID classID;
    std::function<void(IPMUnknown*)> set;
  } cases[] = {
      {"a UID", kTextAttrUIDBoss, [](IPMUnknown* a) { InterfacePtr<ITextAttrUID>(a, IID_ITEXTATTRUID)->Set(UID(77)); }},
      {"an int16", kTextAttrInt16Boss,
       [](IPMUnknown* a) { InterfacePtr<ITextAttrInt16>(a, IID_ITEXTATTRINT16)->Set(int16(-12)); }},
      {"an int32", kTextAttrInt32Boss,
       [](IPMUnknown* a) { InterfacePtr<ITextAttrInt32>(a, IID_ITEXTATTRINT32)->Set(123456789); }},
      {"a boolean", kTextAttrBooleanBoss,
       [](IPMUnknown* a) { InterfacePtr<ITextAttrBoolean>(a, IID_ITEXTATTRBOOLEAN)->Set(kTrue); }},
      {"a string", kTextAttrStringBoss,
       [](IPMUnknown* a) { InterfacePtr<ITextAttrString>(a, IID_ITEXTATTRSTRING)->Set(PMString("abc")); }},
      {"a style", kCharStyleAttrBoss,
       [](IPMUnknown* a) { InterfacePtr<ITextAttrUID>(a, IID_ITEXTATTRUID)->Set(UID(5)); }},
      {"values of both kinds", kMixedAttrBoss,
       [](IPMUnknown* a) {
         InterfacePtr<ITextAttrInt16>(a, IID_ITEXTATTRINT16)->Set(int16(9));
         InterfacePtr<ITextAttrString>(a, IID_ITEXTATTRSTRING)->Set(PMString("mixed"));
         InterfacePtr<ITextAttrBoolean>(a, IID_ITEXTATTRBOOLEAN)->Set(kTrue);
       }},
  };
  for (const auto& c : cases) {
    InterfacePtr<IPMUnknown> source(CreateObject(c.classID, IID_IPMPERSIST));
    ASSERT_TRUE(source) << c.what;
    // The bytes of an untouched object serve twice: they prove that the row's setter really
    // changes the stored form, and they are what the list must hold once its attribute is replaced
    // by a new object.
    const std::vector<uint8> fresh = AttributeBossList::ValueBytes(source);
    c.set(source);
    const std::vector<uint8> value = AttributeBossList::ValueBytes(source);
    EXPECT_NE(value, fresh) << c.what;
    AttributeBossList list;
    list.ApplyAttribute(source);
    InterfacePtr<IPMUnknown> held(list.QueryByClassID(c.classID, IID_IPMPERSIST));
    ASSERT_TRUE(held) << c.what;
    EXPECT_NE(held.get(), source.get()) << c.what;
    EXPECT_EQ(AttributeBossList::ValueBytes(held), value) << c.what;
    // Copying the list must copy its attributes as well, shown by a different object with equal
    // bytes. Equality of lists therefore has to compare values and not addresses.
    const AttributeBossList copy(list);
    InterfacePtr<IPMUnknown> copied(copy.QueryByClassID(c.classID, IID_IPMPERSIST));
    EXPECT_NE(copied.get(), held.get()) << c.what << ", list copied";
    EXPECT_EQ(AttributeBossList::ValueBytes(copied), value) << c.what << ", list copied";
    EXPECT_TRUE(copy == list) << c.what;
    // The list replacing its attribute leaves the copied list as it was.
    InterfacePtr<IPMUnknown> reset(CreateObject(c.classID, IID_IPMPERSIST));
    list.ApplyAttribute(reset);
    InterfacePtr<IPMUnknown> replaced(list.QueryByClassID(c.classID, IID_IPMPERSIST));
    EXPECT_EQ(AttributeBossList::ValueBytes(replaced), fresh) << c.what << ", replaced";
    EXPECT_EQ(AttributeBossList::ValueBytes(copied), value) << c.what << ", after the list changed";
  }
}

// How a class's values copy is kept per class: a factory that comes after a copy, and a direct copy
// registered after one, are taken by the next copy.
TEST(TextModelTest, AttributeCopiesFollowFactoriesAndCopiesRegisteredLater) {
  // Static because copyOf captures nothing and still uses it. The ID belongs to this test alone,
  // since the registry keeps the class, its factory and its copy function after the test ends.
  static constexpr ClassID kLateAttrBoss(0x4F5);
  constexpr ImplementationID kLateValueImpl(0x4F5);
  ClassRegistry::Instance().DefineClass(kLateAttrBoss, "kLateAttrBoss");
  ClassRegistry::Instance().AddInterface(kLateAttrBoss, IID_ITEXTATTRINT32, kLateValueImpl);
  // Makes one copy through a list and returns its value, or -1 if the copy has no int32 interface.
  // The source's value is set only if that interface exists, because the first call comes before a
  // factory is registered.
  auto copyOf = [](int32 value) {
    InterfacePtr<IPMUnknown> source(CreateObject(kLateAttrBoss, IID_IPMPERSIST));
    if (InterfacePtr<ITextAttrInt32> held{source, IID_ITEXTATTRINT32}) held->Set(value);
    AttributeBossList list;
    list.ApplyAttribute(source);
    InterfacePtr<ITextAttrInt32> copied(
        static_cast<ITextAttrInt32*>(list.QueryByClassID(kLateAttrBoss, IID_ITEXTATTRINT32)));
    return copied ? copied->Get() : -1;
  };
  EXPECT_EQ(copyOf(5), -1) << "no factory yet";
  using Value = TextAttrValueImpl<int32>;
  ASSERT_TRUE(FactoryRegistry::Instance().Register(CREATE_PERSIST_PMINTERFACE(Value, kLateValueImpl)));
  EXPECT_EQ(copyOf(6), 6) << "through the stream form";
  static int32 direct = 0;
  // The function receives both objects by their base type and casts them to Value, which is right
  // only for objects made by the factory registered under this same ID. Reading the copy back from
  // the list doesn't copy again, so a single call is counted.
  AttributeBossList::RegisterValueCopy(kLateValueImpl, [](const IPMUnknown* from, IPMUnknown* to) {
    ++direct;
    static_cast<Value*>(to)->Set(static_cast<const Value*>(from)->Get());
  });
  EXPECT_EQ(copyOf(7), 7) << "directly";
  EXPECT_EQ(direct, 1);
}

TEST(TextModelTest, AStyleUnpacksWithItsParentsAttributes) {
  StoryFixture f;
  InterfacePtr<IStyleGroupManager> styles(f.document->GetDocWorkSpace(), IID_ISTYLEGROUPMANAGER);
  const UID root = styles->GetRootStyleUID(IStyleInfo::kParagraph);
  const UID body = styles->CreateStyle(IStyleInfo::kParagraph, "Body");
  {
    InterfacePtr<ITextAttributes> rootAttributes(f.db, root, IID_ITEXTATTRIBUTES);
    AttributeBossList list;
    list.ApplyAttribute(Attribute(1));
    InterfacePtr<ITextAttrString> text(
        static_cast<ITextAttrString*>(CreateObject(kTextAttrStringBoss, IID_ITEXTATTRSTRING)));
    text->Set("root");
    list.ApplyAttribute(text);
    rootAttributes->ApplyAttributes(&list);
    InterfacePtr<ITextAttributes> bodyAttributes(f.db, body, IID_ITEXTATTRIBUTES);
    AttributeBossList own;
    own.ApplyAttribute(Attribute(2));
    bodyAttributes->ApplyAttributes(&own);
  }
  InterfacePtr<IStyleUnpacker> unpacker(f.db, kRootUID, IID_ISTYLEUNPACKER);
  // The caller owns the unpacked list, hence the unique_ptr. The root gives an int16 and a string
  // and the style gives another int16, which replaces the root's and is not added beside it, so
  // two attributes remain.
  std::unique_ptr<AttributeBossList> unpacked(unpacker->UnpackStyle(body));
  ASSERT_TRUE(unpacked);
  EXPECT_EQ(unpacked->CountBosses(), 2);
  InterfacePtr<ITextAttrInt16> value(
      static_cast<ITextAttrInt16*>(unpacked->QueryByClassID(kTextAttrInt16Boss, IID_ITEXTATTRINT16)));
  EXPECT_EQ(value->Get(), 2) << "the style's own value wins";
  EXPECT_TRUE(unpacked->ContainsAttribute(kTextAttrStringBoss));
  EXPECT_EQ(unpacker->UnpackStyle(f.story), nullptr) << "a story is no style";
}

TEST(TextModelTest, StoriesAreMadeAndDeletedThroughTheDocumentsList) {
  StoryFixture f;
  InterfacePtr<IStoryList> stories(f.db, kRootUID, IID_ISTORYLIST);
  ASSERT_TRUE(stories);
  InterfacePtr<ICommand> make(CmdUtils::CreateCommand(kNewStoryCmdBoss));
  // The command takes the document's root as its item and leaves the new story's UID in the item
  // list, so the UID can be read only after the command has succeeded.
  make->SetItemList(UIDList(UIDRef(f.db, kRootUID)));
  ASSERT_EQ(CmdUtils::ProcessCommand(make), kSuccess);
  const UID story = make->GetItemList()->At(0);
  EXPECT_EQ(f.db->GetClass(story), kTextStoryBoss);
  // The story that the fixture made itself is not in this list, so the count is 1 and not 2.
  EXPECT_EQ(stories->GetAllTextModelCount(), 1);
  EXPECT_EQ(stories->GetNthTextModelUID(0), story);
  const UID item = f.NewObject(kTestOwnedItemBoss);
  // From here on the fixture's helpers work on the new story, so the text and the item go into the
  // one that is about to be deleted and are read from it again after the undo.
  f.story = story;
  f.Insert(0, "x");
  Strand(f)->SetOwnedUID(0, item);
  InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteStoryCmdBoss));
  remove->SetItemList(UIDList(UIDRef(f.db, story)));
  ASSERT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
  EXPECT_EQ(stories->GetAllTextModelCount(), 0);
  EXPECT_FALSE(f.db->IsValidUID(item)) << "a story owns what is bound in it";
  EXPECT_EQ(CmdUtils::UndoCommand(f.db), kSuccess);
  EXPECT_EQ(stories->GetAllTextModelCount(), 1);
  EXPECT_EQ(f.Text(), "x|");
}

// A story shares the copy it made of an attribute with the next apply of an equal value, from the same
// source or another; a value changed in place or another value, and a value without a direct comparison,
// get a copy of their own, and every range keeps the value it was given, through undo and redo.
TEST(TextModelTest, AppliedAttributesShareTheStorysCopyWhileTheValueIsEqual) {
  StoryFixture f;
  f.Insert(0, "abcdefghij");
  InterfacePtr<IPMUnknown> source(Attribute(1));
  InterfacePtr<ITextAttrString> text(
      static_cast<ITextAttrString*>(CreateObject(kTextAttrStringBoss, IID_ITEXTATTRSTRING)));
  text->Set("one");
  // Returns the address of the story's attribute object so that two ranges can be tested for
  // sharing. The pointer owns nothing: it stays usable only while the story holds the object, so
  // it is compared or read at once.
  auto held = [&](TextIndex at, ClassID attrClass) {
    InterfacePtr<ITextModel> model = f.Model();
    InterfacePtr<IPMUnknown> found(
        static_cast<TextModel*>(model.get())->GetAttributesAt(at)->QueryByClassID(attrClass, IID_IPMPERSIST));
    return found.get();
  };
  auto stringAt = [&](TextIndex at) {
    InterfacePtr<ITextAttrString> found(held(at, kTextAttrStringBoss), IID_ITEXTATTRSTRING);
    return found ? found->Get().GetUTF8String() : std::string("-");
  };
  struct Case {
    const char* what;
    TextIndex at;
    int16 value;  // set on the source before the apply; 0: another source, of 9
    int group;    // the ranges of one group hold one object
  };
  // One source object is used with the values 1, 1, 2 and 2, then another with 9, on separate
  // characters. Groups 0, 1 and 2 are the three objects expected; changing the source in place
  // must not reach the range at 0, which shares its object with the one at 2.
  const Case cases[] = {
      {"first apply", 0, 1, 0},      {"same source, same value", 2, 1, 0},
      {"changed in place", 4, 2, 1}, {"same again after the change", 6, 2, 1},
      {"another source", 8, 0, 2},
  };
  for (const Case& c : cases) {
    // Declared outside the choice below so that the other source stays alive until the command has
    // run, as from is a plain pointer to it.
    InterfacePtr<IPMUnknown> other(c.value == 0 ? Attribute(9) : InterfacePtr<IPMUnknown>());
    if (c.value != 0) InterfacePtr<ITextAttrInt16>(source, IID_ITEXTATTRINT16)->Set(c.value);
    IPMUnknown* from = c.value == 0 ? other.get() : source.get();
    auto list = boost::make_shared<AttributeBossList>();
    list->ApplyAttribute(from);
    list->ApplyAttribute(text);
    ASSERT_EQ(f.Run(f.Cmds()->ApplyCmd(c.at, 1, list, kParaAttrStrandBoss)), kSuccess) << c.what;
    EXPECT_NE(held(c.at, kTextAttrInt16Boss), from) << c.what << ": the story holds its own copy";
  }
  // Changed only after the applies are done. The ranges must still read "one", which shows that
  // the story copied the string and doesn't refer to the caller's object.
  text->Set("two");
  for (const Case& c : cases) {
    EXPECT_EQ(ValueAt(f, c.at, c.at + 1), c.value == 0 ? 9 : c.value) << c.what;
    EXPECT_EQ(stringAt(c.at), "one") << c.what << ": the caller's later change is not the story's";
    for (const Case& d : cases) {
      if (&d == &c) continue;
      // Compares each pair of ranges in both directions: the same object is required within a
      // group and forbidden across groups. Strings held the same text in each apply, yet must be
      // separate objects for each range.
      EXPECT_EQ(held(c.at, kTextAttrInt16Boss) == held(d.at, kTextAttrInt16Boss), c.group == d.group)
          << c.what << " / " << d.what;
      EXPECT_NE(held(c.at, kTextAttrStringBoss), held(d.at, kTextAttrStringBoss))
          << c.what << " / " << d.what << ": a string has no direct comparison";
    }
  }
  // Taking the last two applies back and doing them again keeps each range's value.
  EXPECT_EQ(CmdUtils::UndoCommand(f.db), kSuccess);
  // The second undo takes back the apply at 6, after the first took back the one at 8. The range
  // at 4 came earlier and keeps its 2, although it shared its object with the range at 6.
  EXPECT_EQ(CmdUtils::UndoCommand(f.db), kSuccess);
  EXPECT_EQ(ValueAt(f, 4, 5), 2);
  EXPECT_EQ(ValueAt(f, 6, 7), -1) << "nothing applied there any more";
  EXPECT_EQ(CmdUtils::RedoCommand(f.db), kSuccess);
  EXPECT_EQ(CmdUtils::RedoCommand(f.db), kSuccess);
  EXPECT_EQ(ValueAt(f, 6, 7), 2);
  EXPECT_EQ(ValueAt(f, 8, 9), 9);
  // After the redo the two ranges share one object again, so redoing brings back the shared copy
  // and not just an equal value.
  EXPECT_EQ(held(6, kTextAttrInt16Boss), held(4, kTextAttrInt16Boss));
}

TEST(TextModelTest, InsertedTextTakesTheAttributesBeforeIt) {
  StoryFixture f;
  f.Insert(0, "ab");
  auto five = boost::make_shared<AttributeBossList>();
  five->ApplyAttribute(Attribute(5));
  // The attribute covers only "a". Text inserted at 1 takes it from the character in front, so
  // "axyb" carries 5 on [0, 3), and "b" ends the run at length 3.
  f.Run(f.Cmds()->ApplyCmd(0, 1, five, kParaAttrStrandBoss));
  f.Insert(1, "xy");
  EXPECT_EQ(f.Text(), "axyb|");
  int32 length = 0;
  EXPECT_EQ(ValueAt(f, 0, 4, &length), 5);
  EXPECT_EQ(length, 3);
}

TEST(TextModelTest, StoriesSaveOpenAndUndoByteExactly) {
  StoryFixture f;
  // The escaped bytes are one character in UTF-8, so the text has nine characters and, with the
  // terminator, the ten checked after reopening. The attribute applied below covers [2, 5), which
  // puts that character inside a run.
  f.Insert(0, "one \xF0\x9F\x98\x80 two");
  const UID item = f.NewObject(kTestOwnedItemBoss);
  Strand(f)->SetOwnedUID(1, item);
  auto six = boost::make_shared<AttributeBossList>();
  six->ApplyAttribute(Attribute(6));
  f.Run(f.Cmds()->ApplyCmd(2, 3, six, kParaAttrStrandBoss));
  // Taken before two further commands, which are undone one by one below. Equal bytes then show
  // that undo restores text, attribute runs and bindings in the very form in which they are
  // stored.
  const std::vector<uint8> saved = f.db->SaveToBytes();
  f.Replace(0, 3, "three");
  f.Delete(0, 2);
  EXPECT_EQ(CmdUtils::UndoCommand(f.db), kSuccess);
  EXPECT_EQ(CmdUtils::UndoCommand(f.db), kSuccess);
  EXPECT_EQ(f.db->SaveToBytes(), saved);

  std::string error;
  std::unique_ptr<DataBase> opened = DataBase::OpenFromBytes(saved, &error);
  ASSERT_TRUE(opened) << error;
  InterfacePtr<ITextModel> model(opened.get(), f.story, IID_ITEXTMODEL);
  EXPECT_EQ(model->TotalLength(), 10) << "a character outside the basic plane counts once";
  InterfacePtr<IItemStrand> strand(opened.get(), f.story, IID_IITEMSTRAND);
  EXPECT_EQ(strand->GetOwnedUID(1), item);
  // Saving what was just read must give the same bytes, so opening may neither drop nor reorder
  // stored data.
  EXPECT_EQ(opened->SaveToBytes(), saved);
}

TEST(TextModelTest, DamagedStoryDataIsRefused) {
  StoryFixture f;
  f.Insert(0, "abc");
  auto one = boost::make_shared<AttributeBossList>();
  one->ApplyAttribute(Attribute(1));
  f.Run(f.Cmds()->ApplyCmd(0, 2, one, kParaAttrStrandBoss));
  MemoryStream out;
  InterfacePtr<IPMUnknown> model(f.db, f.story, IID_ITEXTMODEL);
  // Goes through the persist interface to the object as a whole, because reading and writing a
  // single implementation is offered by HostBoss. The test can then damage the text model's data
  // alone, without a database file around it.
  auto* boss = static_cast<HostBoss*>(static_cast<IPMPersist*>(InterfacePtr<IPMUnknown>(model, IID_IPMPERSIST).get()));
  ASSERT_TRUE(boss->ReadWriteImplementation(kTextModelImpl, &out));
  const std::vector<uint8> bytes = out.GetBytes();
  // Every truncation fails the stream and leaves the story as it was.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    // Each prefix is tried, from no bytes up to one short of the full length. As the same story is
    // used throughout, a read that changed it before failing would show up in the text check of
    // that cut.
    MemoryStream in(std::vector<uint8>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
    boss->ReadWriteImplementation(kTextModelImpl, &in);
    EXPECT_TRUE(in.Failed()) << "cut at " << cut;
    EXPECT_EQ(f.Text(), "abc|") << "cut at " << cut;
  }
  // A thread span that does not match the text is refused too.
  std::vector<uint8> bad = bytes;
  // The offset comes to byte 24 and fits this stream's layout, so it must be worked out again if
  // the stored form or the text changes. The story is four characters long with its terminator,
  // and a span of 9 contradicts that although the stream is complete.
  bad[4 + 4 * 2 + 4 + 4 + 4] = 9;  // the primary thread's span
  MemoryStream in(bad);
  boss->ReadWriteImplementation(kTextModelImpl, &in);
  EXPECT_TRUE(in.Failed());
  EXPECT_EQ(f.Text(), "abc|");
}

}  // namespace
