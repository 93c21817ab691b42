// Undo and redo of text edits recorded as the changes they made, several of them often taken into one
// record: every step must come back to the very state before it, runs of each thread and owned items
// included, and redo to the state after it.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "host/db/DataBase.h"
#include "host/object/HostBoss.h"
#include "host/tables/ITableModel.h"
#include "host/tables/TableCmdData.h"
#include "host/tables/TableIDs.h"
#include "host/text/AttributeBossList.h"
#include "host/text/IItemStrand.h"
#include "host/text/IOwnedItem.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/TextAttrValues.h"
#include "host/text/TextModel.h"

namespace {

// StateOf reads Int16 values back from the runs, so the number given here is the one that shows up
// in the state string.
InterfacePtr<IPMUnknown> Value(int16 v) {
  InterfacePtr<ITextAttrInt16> value(
      static_cast<ITextAttrInt16*>(CreateObject(kTextAttrInt16Boss, IID_ITEXTATTRINT16)));
  value->Set(v);
  return InterfacePtr<IPMUnknown>(value, IID_IPMPERSIST);
}

// "abcdefgh" with the value 1 over "cd", 2 over "ef", a 2 by 2 table after "h" with filled cells, and
// owned items on "b" and "g".
struct EditFixture : StoryFixture {
  UID table;
  std::vector<UID> items;
  // The attributes go on while the story holds only its eight letters, then the table follows at
  // index 8. The cells (0, 1) and (1, 0) stay empty, for the cases that fill a new cell.
  EditFixture() {
    Insert(0, "abcdefgh");
    Apply(2, 2, 1);
    Apply(4, 2, 2);
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewTableCmdBoss));
    InterfacePtr<INewTableCmdData> data(command, IID_INEWTABLECMDDATA);
    data->Set(UIDRef(db, story), 8, 2, 2);
    EXPECT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
    table = command->GetItemList()->At(0);
    EXPECT_EQ(Insert(Cell(0, 0), "one"), kSuccess);
    EXPECT_EQ(Insert(Cell(1, 1), "four"), kSuccess);
    // Four items are made but only two are bound; items[2] and items[3] are free for the cases to
    // bind.
    for (int i = 0; i < 4; ++i) items.push_back(NewObject(kTestOwnedItemBoss));
    EXPECT_EQ(Bind(1, items[0]), kSuccess);
    EXPECT_EQ(Bind(6, items[1]), kSuccess);
  }
  // The cast reaches the implementation class, whose InsertText, DeleteText, Bind and thread
  // contents the tests call directly.
  TextModel* Story() const { return static_cast<TextModel*>(Model().get()); }
  TextIndex Cell(int32 r, int32 c) const {
    InterfacePtr<ITableModel> model(db, table, IID_ITABLEMODEL);
    InterfacePtr<ITextStoryThread> thread(db, model->GetCellContentUID(GridAddress(r, c)), IID_ITEXTSTORYTHREAD);
    return thread->GetTextStart();
  }
  ErrorCode Apply(TextIndex start, int32 length, int16 v) {
    auto list = boost::make_shared<AttributeBossList>();
    list->ApplyAttribute(Value(v));
    return Run(Cmds()->ApplyCmd(start, length, list, kParaAttrStrandBoss));
  }
  // The model's own edits, as a command makes them: recorded at the level the command opened.
  void Put(TextIndex at, const char* text) { EXPECT_EQ(Story()->InsertText(at, WideString(text)), kSuccess); }
  // DeleteText hands back the items that lost their character. They are dropped here, since State
  // shows the outcome anyway.
  void Cut(TextIndex at, int32 length) {
    std::vector<UID> unbound;
    EXPECT_EQ(Story()->DeleteText(at, length, &unbound), kSuccess);
  }
  void Set(TextIndex start, int32 length, int16 v) {
    AttributeBossList list;
    list.ApplyAttribute(Value(v));
    EXPECT_EQ(Story()->ApplyAttributes(start, length, list), kSuccess);
  }
  // Binding goes through the strand interface and not through Run. Passing kInvalidUID unbinds
  // whatever stands at the index.
  ErrorCode Bind(TextIndex at, UID uid) {
    InterfacePtr<IItemStrand> strand(db, story, IID_IITEMSTRAND);
    return strand->SetOwnedUID(at, uid);
  }
  // Everything the model knows, thread by thread: text, runs with their values, owned items both ways.
  std::string State() const { return StateOf(Story()); }
  // Takes the model as an argument so that a model opened from saved bytes can be described in the
  // same form as the live one.
  std::string StateOf(TextModel* model) const {
    std::string out;
    // Thread IDs are gathered by asking each index. The set drops repeats and sorts them, so two
    // equal models give the same string.
    std::set<int32> threads;
    for (TextIndex i = 0; i < model->TotalLength(); ++i) threads.insert(model->GetThreadID(i));
    for (int32 id : threads) {
      TextModel::Content content = model->GetThreadContent(id);
      // A thread reads as ID, start, span and text, followed by its runs as length and values. The
      // fixture's primary thread begins its runs with " 2: 2:1 2:2": "ab" without a value, "cd"
      // with 1, "ef" with 2. A boundary between runs that should have been joined is therefore
      // visible.
      out += "[" + std::to_string(id) + "@" + std::to_string(model->GetThreadStart(id)) + "+" +
             std::to_string(model->GetThreadSpan(id)) + " " + content.text.GetUTF8String();
      for (const TextModel::Run& run : content.runs) {
        out += " " + std::to_string(run.length) + ":";
        for (int32 n = 0; n < run.attributes.CountBosses(); ++n) {
          InterfacePtr<ITextAttrInt16> value(
              static_cast<ITextAttrInt16*>(run.attributes.QueryBossN(n, IID_ITEXTATTRINT16)));
          // An attribute that has no Int16 interface is written as "?", so its presence still
          // counts in the comparison.
          out += value ? std::to_string(value->Get()) : "?";
        }
      }
      out += "]";
    }
    // Ownership is written both ways, first from index to item and then from item to index, so
    // that the two disagreeing shows up even when one of them is right.
    for (TextIndex i = 0; i < model->TotalLength(); ++i) {
      if (model->GetOwnedUID(i) != kInvalidUID)
        out += " " + std::to_string(i) + "=" + std::to_string(model->GetOwnedUID(i).Get());
    }
    for (UID uid : items) out += " " + std::to_string(model->GetIndexOf(uid));
    return out;
  }
};

TEST(TextUndoTest, EditsInOneStepUndoAndRedoExactly) {
  struct Case {
    const char* name;
    std::function<void(EditFixture&)> edits;
  };
  const std::vector<Case> cases = {
      {"inserts into the text just inserted",
       [](EditFixture& f) {
         // The inserts fall inside, at the end and at the start of the text just put in:
         // "abcxydefgh", "abcx12ydefgh", "abcx12yzdefgh" and at last "abc<x12yzdefgh".
         f.Insert(3, "xy");
         f.Insert(4, "12");
         f.Insert(7, "z");
         f.Insert(3, "<");
       }},
      {"an insert just outside the last one",
       [](EditFixture& f) {
         // Position 2 is one character before the new text. The "!" pushes "xy" to 4 and 5, so
         // position 6 is right behind it.
         f.Insert(3, "xy");
         f.Insert(2, "!");
         f.Insert(6, "?");
       }},
      {"replace at a thread's start", [](EditFixture& f) { f.Replace(0, 3, "ABCDE"); }},
      {"replace across runs", [](EditFixture& f) { f.Replace(3, 2, "-"); }},
      {"replace at a run's start after another run", [](EditFixture& f) { f.Replace(4, 1, "E"); }},
      {"delete a whole run so that its neighbours meet",
       [](EditFixture& f) {
         // "ab" gets the value 2, as "ef" already has. Once "cd" between them is gone, the two
         // runs are equal neighbours and should be one.
         f.Apply(0, 2, 2);
         f.Apply(4, 2, 2);
         f.Delete(2, 2);
       }},
      {"delete an owned item's character, then insert there",
       [](EditFixture& f) {
         // The item on "b" goes with the deleted characters, and the new text at the same place
         // must not pick it up.
         f.Delete(0, 2);
         f.Insert(0, "new");
       }},
      {"bind, insert before, bind in the new text",
       [](EditFixture& f) {
         // The insert at 3 moves the item just bound from 3 to 6, and the second bind lands on the
         // "y" of the new text.
         f.Bind(3, f.items[2]);
         f.Insert(3, "xyz");
         f.Bind(4, f.items[3]);
       }},
      {"binds side by side",
       [](EditFixture& f) {
         // The last call unbinds at an index where nothing is bound, beside two fresh items.
         f.Bind(3, f.items[2]);
         f.Bind(4, f.items[3]);
         f.Bind(5, kInvalidUID);
       }},
      {"unbind, rebind elsewhere, unbind again",
       [](EditFixture& f) {
         // One item travels from 1 to 2, to nowhere and then to 7. Undo has to bring it back to 1,
         // not to one of the stops between.
         f.Bind(1, kInvalidUID);
         f.Bind(2, f.items[0]);
         f.Bind(2, kInvalidUID);
         f.Bind(7, f.items[0]);
       }},
      {"a long text with an item in it deleted across runs, then put back and formatted",
       [](EditFixture& f) {
         // The sixteen characters take the indexes 7 to 22. Deleting 1 to 20 removes the items at
         // 1, 6 and 10 and the runs of "cd" and "ef" at once, leaving "a", "EF" and "h" around the
         // place where the text is put back.
         f.Insert(7, "0123456789ABCDEF");
         f.Bind(10, f.items[2]);
         f.Delete(1, 20);
         f.Insert(1, "0123456789ABCDEF");
         f.Apply(2, 12, 3);
       }},
      {"insert, then attributes over it",
       [](EditFixture& f) {
         // The attributes cover "e", "x" and "y", so they begin before the new text and end inside
         // it.
         f.Insert(5, "xyz");
         f.Apply(4, 3, 7);
       }},
      {"replace, then attributes twice",
       [](EditFixture& f) {
         f.Replace(0, 2, "XY");
         f.Apply(0, 3, 5);
         f.Apply(1, 6, 6);
         f.Insert(1, "q");
       }},
      {"attributes, then inserts and deletes",
       [](EditFixture& f) {
         f.Apply(1, 3, 3);
         f.Insert(2, "mn");
         f.Delete(1, 4);
       }},
      {"edits in two threads by turns",
       [](EditFixture& f) {
         // Consecutive edits change threads, so an edit cannot simply be joined to the one right
         // before it. Cell is asked again each time, as the edits shift the cells.
         f.Replace(f.Cell(0, 0), 3, "uno");
         f.Insert(2, "x");
         f.Insert(f.Cell(0, 0) + 3, "!");
         f.Delete(f.Cell(1, 1), 2);
         f.Insert(2, "y");
       }},
      {"a cell filled, emptied and filled again",
       [](EditFixture& f) {
         f.Insert(f.Cell(0, 1), "two");
         f.Delete(f.Cell(0, 1), 3);
         f.Insert(f.Cell(0, 1), "2");
         f.Apply(f.Cell(0, 1), 1, 4);
       }},
      {"several texts by one command: two threads, one place twice, a thread's end",
       [](EditFixture& f) {
         // The positions are those before the command, and the Cell calls are evaluated before
         // anything is inserted. The two texts at 1 must land as "xyz" in the order given.
         f.InsertAll({{1, "xy"}, {1, "z"}, {8, "!"}, {f.Cell(0, 1), "two"}, {f.Cell(1, 1) + 4, "?"}});
       }},
      {"several texts by one command after an edit of the same thread",
       [](EditFixture& f) {
         f.Insert(2, "q");
         f.InsertAll({{2, "r"}, {3, "s"}});
       }},
      {"the model: inserts into the text just inserted",
       [](EditFixture& f) {
         // From here on most cases call the model directly through Put, Cut and Set, with no
         // command between. The transaction opened by the test around each case makes them one
         // step.
         f.Put(3, "xy");
         f.Put(4, "12");
         f.Put(7, "z");
         f.Put(3, "<");
       }},
      {"the model: an insert just outside the last one",
       [](EditFixture& f) {
         f.Put(3, "xy");
         f.Put(2, "!");
         f.Put(6, "?");
       }},
      {"the model: replace at a thread's start",
       [](EditFixture& f) {
         f.Cut(0, 3);
         f.Put(0, "ABCDE");
       }},
      {"the model: replace across runs",
       [](EditFixture& f) {
         f.Cut(3, 2);
         f.Put(3, "-");
       }},
      {"the model: replace at a run's start after another run",
       [](EditFixture& f) {
         f.Cut(4, 1);
         f.Put(4, "E");
       }},
      {"the model: replace a whole run",
       [](EditFixture& f) {
         f.Cut(2, 2);
         f.Put(2, "CD");
       }},
      {"the model: delete a whole run so that its neighbours meet, then insert",
       [](EditFixture& f) {
         // As in the case above, the runs around "cd" are made equal and meet after the cut. The
         // insert at 2 then falls exactly on the seam.
         f.Set(0, 2, 2);
         f.Set(4, 2, 2);
         f.Cut(2, 2);
         f.Put(2, "x");
       }},
      {"the model: delete an owned item's character, then insert there",
       [](EditFixture& f) {
         f.Cut(0, 2);
         f.Put(0, "new");
         f.Bind(1, f.items[2]);
       }},
      {"the model: bind, insert before, bind in the new text",
       [](EditFixture& f) {
         // The insert moves the first item from 3 to 6, so the last call unbinds that one and
         // leaves the item bound at 4.
         f.Bind(3, f.items[2]);
         f.Put(3, "xyz");
         f.Bind(4, f.items[3]);
         f.Bind(6, kInvalidUID);
       }},
      {"the model: unbind and bind right after inserted text",
       [](EditFixture& f) {
         // The text at 6 pushes the item on "g" to 8, right behind it. That item is unbound,
         // another takes its place, and a third is bound on "h" next to it.
         f.Put(6, "xy");
         f.Bind(8, kInvalidUID);
         f.Bind(8, f.items[2]);
         f.Bind(9, f.items[3]);
       }},
      {"the model: rebind right after replaced text",
       [](EditFixture& f) {
         // After the replacement the "g" and its item stand at 7, so this bind replaces an item
         // without unbinding it first. The insert at the start then moves the result once more.
         f.Cut(4, 2);
         f.Put(4, "xyz");
         f.Bind(7, f.items[2]);
         f.Put(0, "0");
       }},
      {"the model: bind, then insert right after the bound character",
       [](EditFixture& f) {
         // The first insert is right behind the bound character and must leave its item at 3. The
         // second is at the character itself and pushes the item to 4.
         f.Bind(3, f.items[2]);
         f.Put(4, "xy");
         f.Put(3, "z");
       }},
      {"the model: insert, then attributes over it",
       [](EditFixture& f) {
         f.Put(5, "xyz");
         f.Set(4, 3, 7);
         f.Put(6, "q");
       }},
      {"the model: delete within a run, then attributes, then insert",
       [](EditFixture& f) {
         // The cut takes "g" and its item. Seven letters are left, so the attributes cover all the
         // remaining letters.
         f.Cut(6, 1);
         f.Set(0, 7, 3);
         f.Put(0, "w");
       }},
      {"the model: attributes twice, then edits",
       [](EditFixture& f) {
         f.Set(1, 3, 3);
         f.Set(2, 4, 4);
         f.Put(2, "mn");
         f.Cut(1, 4);
       }},
      {"the model: edits in two threads by turns",
       [](EditFixture& f) {
         f.Put(f.Cell(0, 0) + 1, "x");
         f.Put(2, "x");
         f.Put(f.Cell(0, 0) + 1, "y");
         f.Cut(f.Cell(1, 1), 2);
         f.Put(f.Cell(1, 1), "z");
       }},
      {"the model: a new cell's text",
       [](EditFixture& f) {
         f.Put(f.Cell(0, 1), "two");
         f.Cut(f.Cell(0, 1), 1);
         f.Set(f.Cell(0, 1), 1, 4);
       }},
      {"the model: insert into one run, then attributes over others of the thread",
       [](EditFixture& f) {
         // The insert touches the first run, while the attributes go to "d", "e" and "f" at 5 to
         // 7, in other runs of the same thread. The last insert returns to the first new text.
         f.Put(0, "xy");
         f.Set(5, 3, 9);
         f.Put(1, "z");
       }},
      {"the model: attributes over every run of a thread",
       [](EditFixture& f) {
         f.Set(0, 8, 5);
         f.Put(8, "!");
       }},
      {"the model: attributes that join the run after",
       [](EditFixture& f) {
         // Giving "cd" the value 2 makes it equal to "ef", so the runs join, and the insert lands
         // inside the joined run.
         f.Set(2, 2, 2);
         f.Put(3, "x");
       }},
      {"the model: overrides cleared so that both neighbours meet",
       [](EditFixture& f) {
         // Without values, "cdef" equals both "ab" before it and "gh" after it, so three stretches
         // become one run.
         EXPECT_EQ(f.Story()->ClearOverrides(2, 4, nullptr), kSuccess);
         f.Put(0, "w");
         f.Cut(5, 2);
       }},
      {"the model: the same attributes again, then an insert in them",
       [](EditFixture& f) {
         // "cd" already has the value 1, so this call and the last one set what is there. They
         // must not split the run.
         f.Set(2, 2, 1);
         f.Put(3, "x");
         f.Set(3, 1, 1);
       }},
      {"the model: replace, attributes over the new text, insert in it",
       [](EditFixture& f) {
         f.Cut(2, 3);
         f.Put(2, "123");
         f.Set(2, 3, 6);
         f.Put(3, "x");
         f.Set(0, 1, 6);
       }},
      {"the model: a cell's text formatted, cut and put back",
       [](EditFixture& f) {
         // "on" gets a value, then the "o" is cut and "Z" put before "ne". The last call covers
         // "ne" only, splitting off what the new character has.
         f.Set(f.Cell(0, 0), 2, 3);
         f.Cut(f.Cell(0, 0), 1);
         f.Put(f.Cell(0, 0), "Z");
         f.Set(f.Cell(0, 0) + 1, 2, 4);
       }},
      {"the model's own edits in one command's place",
       [](EditFixture& f) {
         TextModel* model = f.Story();
         std::vector<UID> unbound;
         // Here the model is called with its own methods throughout, also for binding: a text is
         // replaced, its first and last characters get items, a space is added behind it, and one
         // value goes over the four characters.
         model->DeleteText(0, 3, &unbound);
         model->InsertText(0, WideString("=A1"));
         model->Bind(0, f.items[2]);
         model->Bind(2, f.items[3]);
         model->InsertText(3, WideString(" "));
         AttributeBossList list;
         list.ApplyAttribute(Value(8));
         model->ApplyAttributes(0, 4, list);
       }},
  };
  for (const Case& c : cases) {
    // Each case gets its own fixture, so the positions in it count from the same starting text.
    EditFixture f;
    const std::string before = f.State();
    const std::vector<uint8> beforeBytes = f.db->SaveToBytes();
    // One transaction, as one command's, so that the model's own edits are one step too.
    f.db->BeginTransaction(c.name);
    c.edits(f);
    f.db->EndTransaction();
    const std::string after = f.State();
    const std::vector<uint8> afterBytes = f.db->SaveToBytes();
    // A case that changed nothing would pass the undo checks without testing them.
    EXPECT_NE(after, before) << c.name;
    // What is saved opens as the same model: runs that should have met or gone show here.
    std::string error;
    std::unique_ptr<DataBase> opened = DataBase::OpenFromBytes(afterBytes, &error);
    ASSERT_TRUE(opened) << c.name << ": " << error;
    InterfacePtr<ITextModel> reopened(opened.get(), f.story, IID_ITEXTMODEL);
    EXPECT_EQ(f.StateOf(static_cast<TextModel*>(reopened.get())), after) << c.name;
    // The second round undoes what was just redone, so the record must still be right after being
    // applied in both directions. A single undo has to take back the whole case.
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(CmdUtils::UndoCommand(f.db), kSuccess) << c.name;
      EXPECT_EQ(f.State(), before) << c.name << ", undo " << round;
      // The saved bytes are compared besides the state string, which catches differences that
      // State does not write out.
      EXPECT_EQ(f.db->SaveToBytes(), beforeBytes) << c.name << ", undo " << round;
      EXPECT_EQ(CmdUtils::RedoCommand(f.db), kSuccess) << c.name;
      EXPECT_EQ(f.State(), after) << c.name << ", redo " << round;
      EXPECT_EQ(f.db->SaveToBytes(), afterBytes) << c.name << ", redo " << round;
    }
    // The items the strand knows follow too.
    for (UID uid : f.items) {
      // An item may be gone together with its character, in which case there is no interface to
      // ask. Those that exist must name the same index as the model does.
      InterfacePtr<IOwnedItem> item(f.db, uid, IID_IOWNEDITEM);
      if (item) {
        EXPECT_EQ(item->GetTextIndex(), f.Story()->GetIndexOf(uid)) << c.name;
      }
    }
  }
}

// Texts inserted by one command land as the same inserts one by one would put them, runs included; a
// list that one insertion would fail changes nothing.
TEST(TextUndoTest, SeveralTextsByOneCommandAsOneByOne) {
  struct Case {
    const char* name;
    std::vector<std::pair<TextIndex, const char*>> texts;  // each position as it is before the command
    bool valid;
  };
  // The primary text has its run boundaries at 2, 4 and 6, so the second case inserts once inside
  // "cd" and twice exactly where a run begins. The invalid lists each start with a text that would
  // fit by itself.
  const std::vector<Case> cases = {
      {"one text", {{3, "xy"}}, true},
      {"into runs and before a run", {{3, "a"}, {4, "b"}, {6, "c"}}, true},
      {"one place twice", {{5, "1"}, {5, "2"}, {5, "3"}}, true},
      {"the primary thread's end and cells", {{8, "end"}, {-2, "two"}, {-1, "three"}}, true},
      {"out of order", {{4, "a"}, {2, "b"}}, false},
      {"past the story", {{1, "a"}, {10000, "b"}}, false},
  };
  for (const Case& c : cases) {
    // Both fixtures are built alike, so positions found in bulk also hold for single as long as
    // neither has been edited.
    EditFixture bulk, single;
    // Negative positions name cells: -1 the cell (1, 1), -2 the cell (0, 1).
    auto place = [](EditFixture& f, TextIndex at) { return at == -1 ? f.Cell(1, 1) : at == -2 ? f.Cell(0, 1) : at; };
    std::vector<std::pair<TextIndex, const char*>> texts;
    // The cell markers are turned into indexes before the bulk insert, as the command expects
    // positions from before it.
    for (const auto& text : c.texts) texts.emplace_back(place(bulk, text.first), text.second);
    const std::string before = bulk.State();
    const std::vector<uint8> beforeBytes = bulk.db->SaveToBytes();
    const ErrorCode result = bulk.InsertAll(texts);
    // A refused list must leave the text and the saved bytes untouched, including the part of it
    // that was valid.
    if (!c.valid) {
      EXPECT_NE(result, kSuccess) << c.name;
      EXPECT_EQ(bulk.State(), before) << c.name;
      EXPECT_EQ(bulk.db->SaveToBytes(), beforeBytes) << c.name;
      continue;
    }
    ASSERT_EQ(result, kSuccess) << c.name;
    {
      CmdUtils::SequenceContext sequence;
      int32 moved = 0;
      for (const auto& text : texts) {
        // Single inserts have to allow for the text already put in before them. The three texts at
        // 5 go to 5, 6 and 7 and give "123", the order expected from the one command.
        ASSERT_EQ(single.Insert(text.first + moved, text.second), kSuccess) << c.name;
        moved += WideString(text.second).CharCount();
      }
    }
    EXPECT_EQ(bulk.State(), single.State()) << c.name;
    EXPECT_EQ(bulk.db->SaveToBytes(), single.db->SaveToBytes()) << c.name;
    EXPECT_EQ(CmdUtils::UndoCommand(bulk.db), kSuccess) << c.name;
    EXPECT_EQ(bulk.State(), before) << c.name;
    EXPECT_EQ(bulk.db->SaveToBytes(), beforeBytes) << c.name;
    EXPECT_EQ(CmdUtils::RedoCommand(bulk.db), kSuccess) << c.name;
    EXPECT_EQ(bulk.State(), single.State()) << c.name;
  }
  EditFixture f;
  const std::string before = f.State();
  // The lengths do share out the two characters here, so the refusal has to come from 0xD800,
  // which is half of a surrogate pair and no character by itself.
  EXPECT_NE(f.Run(f.Cmds()->InsertTextsCmd({{1, 1}, {2, 1}}, WideString(std::u32string{U'a', char32_t(0xD800)}))),
            kSuccess)
      << "a lone surrogate";
  EXPECT_EQ(f.State(), before) << "a lone surrogate";
  // For the three characters of "abc", {1, 1} uses too few, {3, 1} too many, and {2, -1} has a
  // negative length.
  for (const auto& lengths : std::vector<std::vector<int32>>{{1, 1}, {3, 1}, {2, -1}}) {
    std::vector<IInsertTextsCmdData::Insertion> insertions;
    for (size_t i = 0; i < lengths.size(); ++i) insertions.push_back({static_cast<TextIndex>(i + 1), lengths[i]});
    EXPECT_NE(f.Run(f.Cmds()->InsertTextsCmd(std::move(insertions), WideString("abc"))), kSuccess)
        << "lengths that do not share out the texts";
    EXPECT_EQ(f.State(), before);
  }
}

// The quick check for owned items in a range answers as the list of them: items at a range's ends, in
// other threads and past the story's end.
TEST(TextUndoTest, TheCheckForOwnedItemsAnswersAsTheirList) {
  // The third item is on the "u" of "four", so the walk meets items in the primary text as well as
  // in a cell.
  EditFixture f;
  f.Bind(f.Cell(1, 1) + 2, f.items[2]);
  TextModel* model = f.Story();
  const TextIndex total = model->TotalLength();
  for (TextIndex start = -2; start <= total + 1; ++start) {
    // Lengths start at -1, and with starts from -2 the pairs include empty, negative and
    // overhanging ranges, for which both calls must still agree.
    for (int32 length = -1; start + length <= total + 2; ++length) {
      EXPECT_EQ(model->HasOwnedItems(start, length), !model->GetOwnedItems(start, length).empty())
          << start << "+" << length;
    }
  }
}

// The same edits one step each: undoing them all walks back through every state, redoing them forward.
TEST(TextUndoTest, EditsOneStepEachWalkBackAndForth) {
  EditFixture f;
  // The state before the first edit is kept too, so there is one state more than there are edits,
  // and states[i] is the text after i steps.
  std::vector<std::string> states{f.State()};
  // Later edits hit what earlier ones left: the item is bound on the "z" just inserted, and the
  // replacement after it removes that character again. With no transaction around them, each edit
  // is expected to be one undo step.
  const std::vector<std::function<void(EditFixture&)>> edits = {
      [](EditFixture& e) { e.Insert(3, "xy"); },
      [](EditFixture& e) { e.Insert(4, "z"); },
      [](EditFixture& e) { e.Bind(4, e.items[2]); },
      [](EditFixture& e) { e.Replace(3, 3, "Q"); },
      [](EditFixture& e) { e.Apply(0, 5, 9); },
      [](EditFixture& e) { e.Delete(1, 2); },
      [](EditFixture& e) { e.Bind(2, e.items[3]); },
      [](EditFixture& e) { e.Insert(0, "start "); },
      [](EditFixture& e) { e.Delete(0, 9); },
      [](EditFixture& e) { e.Replace(e.Cell(1, 1), 4, "x"); },
      [](EditFixture& e) {
        e.InsertAll({{1, "ab"}, {e.Cell(0, 0), "cell"}, {e.Cell(1, 1) + 1, "!"}});
      },
      [](EditFixture& e) { e.Insert(e.Cell(0, 0) + 2, "+"); },
  };
  for (const auto& edit : edits) {
    edit(f);
    states.push_back(f.State());
  }
  // Stops at 1 because each pass compares with the state before it. The index is unsigned, so
  // counting on below 0 would wrap around.
  for (size_t i = states.size() - 1; i > 0; --i) {
    EXPECT_EQ(CmdUtils::UndoCommand(f.db), kSuccess);
    EXPECT_EQ(f.State(), states[i - 1]) << "undo to state " << i - 1;
  }
  for (size_t i = 1; i < states.size(); ++i) {
    EXPECT_EQ(CmdUtils::RedoCommand(f.db), kSuccess);
    EXPECT_EQ(f.State(), states[i]) << "redo to state " << i;
  }
}

}  // namespace

// Every edit counts as a change of the text model, also one that the edit record before it takes in,
// so that what is kept by the model's change count is found stale.
TEST(TextUndoTest, EditsTakenInByTheRecordBeforeStillCount) {
  // Each case edits "axyzbc" where "xyz" has just been inserted at 1 to 3. The three edits touch
  // that new text, so the record of the insert may take them in.
  struct Case {
    const char* name;
    std::function<ErrorCode(StoryFixture&, UID item)> edit;
  };
  const std::vector<Case> cases = {
      {"an insert into the text just inserted", [](StoryFixture& f, UID) { return f.Insert(2, "12"); }},
      {"attributes over the text just inserted",
       [](StoryFixture& f, UID) {
         InterfacePtr<ITextAttrInt32> attribute(
             static_cast<ITextAttrInt32*>(CreateObject(kTextAttrInt32Boss, IID_ITEXTATTRINT32)));
         attribute->Set(4);
         auto list = boost::make_shared<AttributeBossList>();
         list->ApplyAttribute(InterfacePtr<IPMUnknown>(attribute, IID_IPMPERSIST));
         return f.Run(f.Cmds()->ApplyCmd(1, 2, list, kParaAttrStrandBoss));
       }},
      {"an item bound in the text just inserted",
       [](StoryFixture& f, UID item) {
         InterfacePtr<IItemStrand> strand(f.db, f.story, IID_IITEMSTRAND);
         return strand->SetOwnedUID(2, item);
       }},
  };
  for (const Case& c : cases) {
    StoryFixture f;
    f.Insert(0, "abc");
    const UID item = f.NewObject(kTestOwnedItemBoss);
    // The sequence is opened before the first insert and stays open for the edit, so that both
    // belong to one step. The item is made before it and stays out of that step.
    CmdUtils::SequenceContext sequence;
    f.Insert(1, "xyz");
    // The count is read between the two edits. The first insert has already been counted, so only
    // the edit under test can raise it further.
    const uint64 before = f.db->GetChangeCount(kTextModelImpl);
    ASSERT_EQ(c.edit(f, item), kSuccess) << c.name;
    EXPECT_GT(f.db->GetChangeCount(kTextModelImpl), before) << c.name;
  }
}
