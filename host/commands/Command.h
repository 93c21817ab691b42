#pragma once

#include <memory>

#include "host/commands/ICommand.h"
#include "host/object/CPMUnknown.h"

// The base of every command implementation. A command keeps its item list, undoability, name and target;
// its data travels in the data interfaces of its boss.
class Command : public CPMUnknown<ICommand> {
 public:
  explicit Command(IPMUnknown* boss);
  ~Command() override;

  const UIDList* GetItemList() const override { return mHasItemList ? &mItemList : nullptr; }
  UIDList& GetItemListReference() override;
  void SetItemList(const UIDList& list) override;

  Undoability GetUndoability() const override { return mUndoability; }
  void SetUndoability(Undoability undoability) override { mUndoability = undoability; }

  const PMString& GetName() override;
  void SetName(const PMString& name) override;

  IDataBase* GetTargetDataBase() const override;
  void SetTargetDataBase(IDataBase* db) override { mTarget = db; }

  void Execute() override { Do(); }
  void Notify() override { DoNotify(); }

 protected:
  // The change. It ends by setting the global error code (ErrorUtils::PMSetGlobalErrorCode); a non-zero
  // code makes the host roll back everything the command changed.
  virtual void Do() = 0;
  // Called after a successful Do: broadcasts the change.
  virtual void DoNotify() {}
  // A new name, which the host takes over; nil for none.
  virtual PMString* CreateName() { return nullptr; }

 private:
  UIDList mItemList;
  bool mHasItemList = false;
  Undoability mUndoability = kRegularUndo;
  PMString mName;
  bool mHasName = false;
  IDataBase* mTarget = nullptr;
};
