#pragma once

#include "host/commands/Command.h"

class IRangeData;
class ITextCmdData;
class TextModel;

// The text commands. Each takes its story from its one item and its arguments from ITextCmdData, checks
// its range, changes the story and broadcasts the change on the IID_ITEXTMODEL protocol.
class TextCmd : public Command {
 public:
  explicit TextCmd(IPMUnknown* boss) : Command(boss) {}
  // The arguments as the maker of the command found them on its boss, as of the class definitions'
  // generation.
  void TakeArguments(ITextCmdData* data, uint64 generation) {
    mData = data;
    mDataGeneration = generation;
  }

 protected:
  void Do() override;
  void DoNotify() override;
  // The change itself, on a story whose range has been checked, with the command's arguments.
  virtual ErrorCode Change(TextModel* story, ITextCmdData* data, TextIndex start, int32 length) = 0;
  virtual bool16 InsertsOnly() const { return kFalse; }
  // The command's arguments, found once: they live as long as the command's boss.
  ITextCmdData* Data() const;
  // The range the command tells its story's observers of; nil for commands that change no character.
  IRangeData* Range() const;

 private:
  mutable ITextCmdData* mData = nullptr;
  mutable IRangeData* mRange = nullptr;
  mutable uint64 mDataGeneration = 0;
  mutable uint64 mRangeGeneration = 0;
  mutable bool mRangeFound = false;
};

class InsertTextCmd : public TextCmd {
 public:
  explicit InsertTextCmd(IPMUnknown* boss) : TextCmd(boss) {}

 protected:
  ErrorCode Change(TextModel* story, ITextCmdData* data, TextIndex start, int32 length) override;
  bool16 InsertsOnly() const override { return kTrue; }
  PMString* CreateName() override { return new PMString("Insert Text"); }
};

// Deletion and replacement ask the owned items bound in the range for mementos first: one refusal
// refuses the change, and the commands they hand back run after it.
class DeleteTextCmd : public TextCmd {
 public:
  explicit DeleteTextCmd(IPMUnknown* boss) : TextCmd(boss) {}

 protected:
  ErrorCode Change(TextModel* story, ITextCmdData* data, TextIndex start, int32 length) override;
  PMString* CreateName() override { return new PMString("Delete Text"); }
  virtual bool16 IsReplace() const { return kFalse; }
};

class ReplaceTextCmd : public DeleteTextCmd {
 public:
  explicit ReplaceTextCmd(IPMUnknown* boss) : DeleteTextCmd(boss) {}

 protected:
  PMString* CreateName() override { return new PMString("Replace Text"); }
  bool16 IsReplace() const override { return kTrue; }
};

class ApplyTextAttrCmd : public TextCmd {
 public:
  explicit ApplyTextAttrCmd(IPMUnknown* boss) : TextCmd(boss) {}

 protected:
  ErrorCode Change(TextModel* story, ITextCmdData* data, TextIndex start, int32 length) override;
  PMString* CreateName() override { return new PMString("Apply Attributes"); }
};

class ApplyTextStyleCmd : public TextCmd {
 public:
  explicit ApplyTextStyleCmd(IPMUnknown* boss) : TextCmd(boss) {}

 protected:
  ErrorCode Change(TextModel* story, ITextCmdData* data, TextIndex start, int32 length) override;
  PMString* CreateName() override { return new PMString("Apply Style"); }
};

class ClearTextOverridesCmd : public TextCmd {
 public:
  explicit ClearTextOverridesCmd(IPMUnknown* boss) : TextCmd(boss) {}

 protected:
  ErrorCode Change(TextModel* story, ITextCmdData* data, TextIndex start, int32 length) override;
  PMString* CreateName() override { return new PMString("Clear Overrides"); }
};

// Inserts several texts (IInsertTextsCmdData) and tells the story's observers once, with the range from
// the first position to the end of the last text.
class InsertTextsCmd : public Command {
 public:
  explicit InsertTextsCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override;
  void DoNotify() override;
  PMString* CreateName() override { return new PMString("Insert Text"); }
};
