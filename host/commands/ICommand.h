#pragma once

#include "host/db/UIDList.h"
#include "host/object/IPMUnknown.h"
#include "host/strings/PMString.h"

class IDataBase;

// A command: one change of a model, run by the host (CmdUtils::ProcessCommand) inside an undoable
// transaction of its database. Plug-in commands derive from Command, which implements this interface.
class ICommand : public IPMUnknown {
 public:
  // How undo treats the command's step: kAutoUndo steps are undone and redone with the step before.
  enum Undoability { kAutoUndo = 0, kRegularUndo = 1 };
  // Queue priorities: higher runs first.
  using CommandPriority = int32;
  static constexpr CommandPriority kLowestPriority = 0;
  static constexpr CommandPriority kLowPriority = 1;
  static constexpr CommandPriority kMediumPriority = 2;
  static constexpr CommandPriority kHighPriority = 3;
  static constexpr CommandPriority kHighestPriority = 4;

  // The objects the command works on; nil until an item list is set.
  virtual const UIDList* GetItemList() const = 0;
  // The item list, made empty first when the command has none.
  virtual UIDList& GetItemListReference() = 0;
  virtual void SetItemList(const UIDList& list) = 0;

  virtual Undoability GetUndoability() const = 0;
  virtual void SetUndoability(Undoability undoability) = 0;

  // The command's name (an untranslated key as a rule), made by the command when first asked for.
  virtual const PMString& GetName() = 0;
  virtual void SetName(const PMString& name) = 0;

  // The database whose transaction the command runs in: the one set here, or else the item list's.
  // Nil for a command that changes no database.
  virtual IDataBase* GetTargetDataBase() const = 0;
  virtual void SetTargetDataBase(IDataBase* db) = 0;

  // Called by the host's command processor only: run the change, then announce it.
  virtual void Execute() = 0;
  virtual void Notify() = 0;
};
