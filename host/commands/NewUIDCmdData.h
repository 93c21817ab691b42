/*
 * Keeps the new-UID command's parameters in memory, for the command to read in Do and when asked
 * for its target database.
 */
#pragma once

#include "host/commands/INewUIDCmdData.h"
#include "host/object/CPMUnknown.h"

class NewUIDCmdData : public CPMUnknown<INewUIDCmdData> {
 public:
  explicit NewUIDCmdData(IPMUnknown* boss) : CPMUnknown<INewUIDCmdData>(boss) {}
  void Set(IDataBase* db, const ClassID& classID, int32 count) override {
    mDataBase = db;
    mClass = classID;
    mCount = count;
  }
  IDataBase* GetDataBase() const override { return mDataBase; }
  ClassID GetNewClass() const override { return mClass; }
  int32 GetCount() const override { return mCount; }

 private:
  /* A plain pointer: this class takes no reference and releases nothing. */
  IDataBase* mDataBase = nullptr;
  ClassID mClass;
  int32 mCount = 1;
};
