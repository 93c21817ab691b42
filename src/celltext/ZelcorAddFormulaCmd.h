#pragma once

#include "host/commands/Command.h"
#include "host/object/HostTypes.h"

class IDataBase;
class IItemStrand;
class ITextModel;

// Makes the new formulas of its item list known to the document: records each one's context (the table
// whose text holds its start marker, or the document root), registers it in the dependency lists of
// what it reads and enters it into the document's formula list.
class ZelcorAddFormulaCmd : public Command {
 public:
  explicit ZelcorAddFormulaCmd(IPMUnknown* boss) : Command(boss) {}

  // Undone and redone with the step that created the formulas.
  Undoability GetUndoability() const override { return kAutoUndo; }

  // The context of a formula whose start marker stands at the index: the table whose cell text holds it,
  // or the document root. The table, or kInvalidUID, goes to *table when asked for.
  static UID ContextAt(IDataBase* db, ITextModel* textModel, TextIndex start, UID* table = nullptr);

  // A place whose context was just read by ContextAt: the command takes it for the formula whose start
  // marker it still finds there, instead of reading it again.
  struct ReadContext {
    UID formula;
    IDataBase* db;
    const IItemStrand* strand;  // the story's owned-item strand
    UID story;
    TextIndex start;
    UID context;
    UID table;
  };
  // Tells the place to the commands processed until the next call; answers the one told before.
  static const ReadContext* TellReadContext(const ReadContext* read);

 protected:
  void Do() override;
  void DoNotify() override;
  PMString* CreateName() override;
};
