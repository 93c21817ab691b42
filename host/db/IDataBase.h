#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/db/UIDRef.h"
#include "host/object/IPMUnknown.h"

// A document database: objects of a class, addressed by UID, with undo steps, saving and opening.
// UID 1 is the root; UIDs are never reused within a database.
class IDataBase {
 public:
  virtual ~IDataBase() = default;

  virtual UID GetRootUID() const { return kRootUID; }
  // Creates an object of the class and records its creation for undo.
  virtual UID NewUID(ClassID classID) = 0;
  // Deletes the object and every object it owns; the deletions are recorded for undo.
  virtual bool16 DeleteUID(UID uid) = 0;
  // kInvalidClass when no object has the UID.
  virtual ClassID GetClass(UID uid) const = 0;
  bool16 IsValidUID(UID uid) const { return GetClass(uid) != kInvalidClass; }
  // A counted interface of the object, or nil when the object or the interface is missing.
  virtual IPMUnknown* Instantiate(UID uid, PMIID interfaceID) = 0;
  // The UIDs of all objects, in increasing order.
  virtual std::vector<UID> GetObjectUIDs() const = 0;

  // Undo steps. A transaction groups changes into one step; nested transactions join the outer step,
  // and aborting one rolls back just what it changed.
  virtual void BeginTransaction(const std::string& name) = 0;
  virtual void EndTransaction() = 0;
  virtual void AbortTransaction() = 0;
  virtual int32 GetTransactionDepth() const = 0;
  // Marks the last finished step to be undone and redone together with the one before it.
  virtual void MergeLastStepWithPrevious() = 0;
  virtual bool16 CanUndo() const = 0;
  virtual bool16 CanRedo() const = 0;
  virtual bool16 Undo() = 0;
  virtual bool16 Redo() = 0;
  virtual std::string GetUndoName() const = 0;
  virtual void ClearUndo() = 0;
  // The number of finished undo steps (a command that changed nothing adds none).
  virtual int32 GetUndoStepCount() const = 0;

  virtual bool16 IsModified() const = 0;
  virtual void SetModified(bool16 modified) = 0;

  // The whole database as a document file's bytes, and saving into a file.
  virtual std::vector<uint8> SaveToBytes() = 0;
  virtual ErrorCode SaveAs(const std::string& path, std::string* error) = 0;
  virtual std::string GetFilePath() const = 0;

  // The version of a plug-in's stored data in this database: for an opened document, the version the
  // file recorded; otherwise the plug-in's current version. (0, 0) for a plug-in the file did not list.
  virtual void GetPlugInDataVersion(uint32 plugInID, int32* major, int32* minor) const = 0;

  // A count that grows whenever the data of the implementation, on any object of the database, is
  // about to change, and with every undo, redo or rollback. Equal counts mean no such change happened
  // in between, which lets callers keep what they derived from that data.
  virtual uint64 GetChangeCount(ImplementationID implementation) const = 0;
  // A number that tells this database from every other made in the process, also from one made later
  // at the same address.
  virtual uint64 GetSerial() const = 0;
};
