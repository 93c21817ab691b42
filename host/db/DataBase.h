#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "host/db/IDataBase.h"
#include "host/db/UndoDelta.h"

class HostBoss;

// The host's document database.
class DataBase final : public IDataBase {
 public:
  // A new database whose root object (UID 1) is of the class.
  static std::unique_ptr<DataBase> New(ClassID rootClass, const std::string& name = "Untitled");
  // Opens a document file's bytes; nil with a message when the data is truncated, corrupt or of an
  // unknown format. Nothing else is changed when it fails.
  static std::unique_ptr<DataBase> OpenFromBytes(const std::vector<uint8>& bytes, std::string* error);
  static std::unique_ptr<DataBase> Open(const std::string& path, std::string* error);

  ~DataBase() override;

  UID NewUID(ClassID classID) override;
  bool16 DeleteUID(UID uid) override;
  ClassID GetClass(UID uid) const override;
  IPMUnknown* Instantiate(UID uid, PMIID interfaceID) override;
  std::vector<UID> GetObjectUIDs() const override;

  void BeginTransaction(const std::string& name) override;
  void EndTransaction() override;
  // A transaction inside an open one, which names no step.
  void BeginNestedTransaction() {
    const size_t depth = mMarks.size() + 1;
    if (depth == 1 || mLevelSerials.size() <= depth) {
      BeginTransaction(std::string());
      return;
    }
    mMarks.push_back(mOpen.actions.size());
    mLevelSerials[depth] = mNextLevelSerial++;
    mLevelFirstUIDs[depth] = mNextUID;
    mLogMarks[depth] = mDirtyLog.size();
  }
  // EndTransaction where the open transaction is nested in another.
  void EndInnerTransaction() {
    if (mMarks.size() < 2) {
      EndTransaction();
      return;
    }
    mMarks.pop_back();
  }
  void AbortTransaction() override;
  int32 GetTransactionDepth() const override { return static_cast<int32>(mMarks.size()); }
  void MergeLastStepWithPrevious() override;
  bool16 CanUndo() const override { return !mUndo.empty() || !mLoose.actions.empty(); }
  bool16 CanRedo() const override { return !mRedo.empty(); }
  bool16 Undo() override;
  bool16 Redo() override;
  std::string GetUndoName() const override;
  void ClearUndo() override;
  int32 GetUndoStepCount() const override { return static_cast<int32>(mUndo.size()); }

  bool16 IsModified() const override { return mModified; }
  void SetModified(bool16 modified) override { mModified = modified; }

  std::vector<uint8> SaveToBytes() override;
  ErrorCode SaveAs(const std::string& path, std::string* error) override;
  std::string GetFilePath() const override { return mPath; }
  void GetPlugInDataVersion(uint32 plugInID, int32* major, int32* minor) const override;
  uint64 GetChangeCount(ImplementationID implementation) const override;
  uint64 GetSerial() const override { return GetLiveSerial(this); }

  const std::string& GetName() const { return mName; }
  // Whether the database exists still, so that work queued for a closed document can be dropped.
  static bool16 IsLive(const IDataBase* db) { return GetLiveSerial(db) != 0; }
  // A number that tells this database from every other made in the process; 0 when db is not live.
  static uint64 GetLiveSerial(const IDataBase* db) {
    // Commands ask about the same database again and again.
    if (db == sLastLive && db != nullptr) return sLastLiveSerial;
    return FindLiveSerial(db);
  }

  // The serial the next database made will take: databases made after a call have larger ones.
  static uint64 GetNextSerial();
  // Called with a database about to record a change while no transaction is open on it, so that
  // commands and sequences running meanwhile can open theirs first.
  using ChangeOutsideTransaction = void (*)(DataBase* db);
  static void SetChangeOutsideTransaction(ChangeOutsideTransaction hook) { sChangeOutside = hook; }

  // Called by a boss's implementation before its data changes.
  void PreDirty(const HostBoss* boss, ImplementationID id);
  // Records a change of the implementation as a delta instead of a snapshot.
  void RecordDelta(const HostBoss* boss, ImplementationID id, std::unique_ptr<UndoDelta> delta);
  bool IsRecordingUndo() const { return !mApplying; }
  // The delta of the implementation when it is the last change recorded at the open level, else nil.
  const UndoDelta* GetLastDelta(const HostBoss* boss, ImplementationID id) const;

 private:
  DataBase();
  static uint64 FindLiveSerial(const IDataBase* db);
  // The database last asked about by GetLiveSerial, and its serial.
  inline static const IDataBase* sLastLive = nullptr;
  inline static uint64 sLastLiveSerial = 0;
  inline static ChangeOutsideTransaction sChangeOutside = nullptr;
  // Before a change is recorded: outside every transaction, the hook may open some.
  void BeforeChange() {
    if (mMarks.empty() && !mApplying && sChangeOutside != nullptr) sChangeOutside(this);
  }

  // One recorded change, in the form that takes it back. The payload depends on the kind: every
  // implementation's data (kRestoreObject), one implementation's data (kSetData), or a delta (kDelta);
  // one owned pointer holds it, so that the many actions of a long step stay small.
  struct Action {
    using ObjectData = std::map<ImplementationID, std::vector<uint8>>;
    enum Kind : uint32 { kRemoveObject, kRestoreObject, kSetData, kDelta } kind;
    UID uid;
    ClassID classID;
    ImplementationID implementation;

    Action() : kind(kRemoveObject) {}
    Action(Kind kind_, UID uid_, ClassID classID_, ImplementationID implementation_)
        : kind(kind_), uid(uid_), classID(classID_), implementation(implementation_) {}
    Action(Action&& other) noexcept
        : kind(other.kind),
          uid(other.uid),
          classID(other.classID),
          implementation(other.implementation),
          mPayload(other.mPayload) {
      other.mPayload = nullptr;
    }
    Action& operator=(Action&& other) noexcept {
      if (this == &other) return *this;
      Free();
      kind = other.kind;
      uid = other.uid;
      classID = other.classID;
      implementation = other.implementation;
      mPayload = other.mPayload;
      other.mPayload = nullptr;
      return *this;
    }
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;
    ~Action() {
      if (mPayload != nullptr) FreePayload();
    }

    // kRestoreObject; nil when none was captured.
    ObjectData* GetData() const { return kind == kRestoreObject ? static_cast<ObjectData*>(mPayload) : nullptr; }
    void SetData(std::unique_ptr<ObjectData> data);
    // kSetData: the data, after its length in one small block; none (nil) when empty.
    const uint8* GetBytes() const {
      return kind == kSetData && mPayload != nullptr ? static_cast<const uint8*>(mPayload) + kBytesStart : nullptr;
    }
    size_t GetByteCount() const {
      return kind == kSetData && mPayload != nullptr ? *static_cast<const size_t*>(mPayload) : 0;
    }
    void SetBytes(const uint8* bytes, size_t count);
    // kDelta; nil when none.
    UndoDelta* GetDelta() const { return kind == kDelta ? static_cast<UndoDelta*>(mPayload) : nullptr; }
    void SetDelta(std::unique_ptr<UndoDelta> delta) {
      Free();
      kind = kDelta;
      mPayload = delta.release();
    }
    // An empty action (one that holds no payload) becomes the delta's.
    void BecomeDelta(UID uid_, ClassID classID_, ImplementationID implementation_, std::unique_ptr<UndoDelta> delta) {
      kind = kDelta;
      uid = uid_;
      classID = classID_;
      implementation = implementation_;
      mPayload = delta.release();
    }

   private:
    static constexpr size_t kBytesStart = sizeof(size_t);
    void Free() {
      if (mPayload != nullptr) FreePayload();
    }
    void FreePayload();
    void* mPayload = nullptr;
  };

  // The actions of a step in order, in chunks: a long step grows without moving what it holds, and a
  // short one takes a single chunk. Every chunk but the last is full, and the last holds an action
  // unless the list is empty.
  class ActionList {
   public:
    ActionList() = default;
    ActionList(ActionList&& other) noexcept : mChunks(std::move(other.mChunks)), mSize(other.mSize) {
      other.mChunks.clear();
      other.mSize = 0;
    }
    ActionList& operator=(ActionList&& other) noexcept {
      mChunks.swap(other.mChunks);
      std::swap(mSize, other.mSize);
      return *this;
    }
    size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    Action& back() { return mChunks.back().Last(); }
    const Action& back() const { return mChunks.back().Last(); }
    void push_back(Action&& action) {
      if (!mChunks.empty()) {
        Chunk& last = mChunks.back();
        if (last.count < last.capacity) {
          last.actions[last.count++] = std::move(action);
          ++mSize;
          return;
        }
      }
      PushBackGrowing(std::move(action));
    }
    // A new empty action at the end, to be filled in place.
    Action& Add() {
      if (!mChunks.empty()) {
        Chunk& last = mChunks.back();
        if (last.count < last.capacity) {
          ++mSize;
          return last.actions[last.count++];
        }
      }
      return AddGrowing();
    }
    // Room for a short list in one piece.
    void reserve(size_t count);
    // Empty, keeping the memory of the first chunk.
    void clear();
    // Moves the actions from the index on to the end of into, and drops them here.
    void MoveTailTo(size_t from, ActionList* into);
    template <class F>
    void ForEach(F&& visit) {
      for (Chunk& chunk : mChunks) {
        for (size_t i = 0; i < chunk.count; ++i) visit(chunk.actions[i]);
      }
    }
    template <class F>
    void ForEachReversed(F&& visit) {
      for (auto chunk = mChunks.rbegin(); chunk != mChunks.rend(); ++chunk) {
        for (size_t i = chunk->count; i > 0; --i) visit(chunk->actions[i - 1]);
      }
    }

   private:
    // The actions in [0, count) are the list's; those above are empty.
    struct Chunk {
      std::unique_ptr<Action[]> actions;
      size_t count = 0;
      size_t capacity = 0;
      Action& Last() const { return actions[count - 1]; }
    };
    // push_back when the last chunk is full or there is none.
    [[gnu::noinline]] void PushBackGrowing(Action&& action);
    // Add when the last chunk is full or there is none.
    [[gnu::noinline]] Action& AddGrowing() {
      PushBackGrowing(Action());
      return back();
    }
    // The only chunk to the capacity, its actions kept.
    void Regrow(size_t capacity);
    // The first chunk grows to this size; the others are made with it.
    static constexpr size_t kChunk = 1024;
    std::vector<Chunk> mChunks;
    size_t mSize = 0;
  };
  // Steps of the same name share one text: most steps are named alike, and a document keeps many.
  using StepName = std::shared_ptr<const std::string>;
  struct Step {
    StepName name;  // nil for the empty name
    ActionList actions;
    bool mergeWithPrevious = false;
  };

  // The keys recorded by the open transaction levels, each with the serial of the level that recorded
  // it: the first few in a short list, more in one open-addressed table that is kept for the next
  // step's use. An entry of the table counts only with the table's current epoch, so that emptying it
  // takes no pass over it. Adding a key allocates only when the table grows.
  class KeySet {
   public:
    // The serial of the key, added with 0 when missing; valid until the next call.
    uint32& Slot(uint64 key) {
      if (mTableOn) return SlotInTable(key);
      for (size_t i = 0; i < mSize; ++i) {
        if (mFew[i].key == key) return mFew[i].serial;
      }
      if (mSize < kFew) {
        mFew[mSize] = Entry{key, 0, 0};
        return mFew[mSize++].serial;
      }
      return SlotAfterFew(key);
    }
    size_t Size() const { return mSize; }
    void Clear();

   private:
    struct Entry {
      uint64 key;
      uint32 serial;
      uint32 epoch;
    };
    static constexpr size_t kFew = 8;
    // Keys of neighbouring UIDs sit side by side, so that a step over many objects made one after the
    // other walks the table in order; the UIDs beyond the table's reach fold in.
    size_t Home(uint64 key) const {
      const size_t spot = (static_cast<size_t>(key >> 32) << 2) + ((static_cast<uint32>(key) * 0x9E3779B1u) >> 30);
      return (spot ^ (spot >> mBits)) & mMask;
    }
    uint32& SlotInTable(uint64 key) {
      if ((mSize + 1) * 2 > mTable.size()) Grow();
      for (size_t i = Home(key);; i = (i + 1) & mMask) {
        Entry& entry = mTable[i];
        if (entry.epoch != mEpoch) {
          entry = Entry{key, 0, mEpoch};
          ++mSize;
          return entry.serial;
        }
        if (entry.key == key) return entry.serial;
      }
    }
    // The list is full: the table takes its keys and the new one.
    uint32& SlotAfterFew(uint64 key);
    void Grow();
    // Entries of other epochs are free; epoch 0 is never current.
    std::vector<Entry> mTable;
    size_t mMask = 0;
    int mBits = 0;
    uint32 mEpoch = 1;
    size_t mSize = 0;
    bool mTableOn = false;
    Entry mFew[kFew] = {};
  };

  static uint64 DirtyKey(UID uid, ImplementationID id) { return (uint64{uid.Get()} << 32) | id.Get(); }
  HostBoss* FindBoss(UID uid) const;
  IPMUnknown* InstantiateNew(UID uid, PMIID interfaceID);
  HostBoss* MakeBoss(UID uid, ClassID classID);
  void Record(Action&& action) {
    if (mApplying) return;
    mModified = kTrue;
    if (!mRedo.empty()) ClearRedo();
    (mMarks.empty() ? mLoose : mOpen).actions.push_back(std::move(action));
  }
  [[gnu::noinline]] void ClearRedo() { mRedo.clear(); }
  // The implementation's data as it is now, recorded to be put back.
  [[gnu::noinline]] void RecordSnapshot(const HostBoss* boss, ImplementationID id);
  std::unique_ptr<std::map<ImplementationID, std::vector<uint8>>> CaptureObject(HostBoss* boss);
  // The count of changes of the implementation, made 0 when missing.
  uint64& ChangeCount(ImplementationID id) {
    RecentCount& recent = Recent(id);
    if (recent.count == nullptr || recent.id != id) return FindChangeCount(id);
    return *recent.count;
  }
  // ChangeCount where the recent counts miss: kept apart, so that the changes stay small functions.
  [[gnu::noinline]] uint64& FindChangeCount(ImplementationID id);
  // PreDirty for an object made before the open level: recorded once per level.
  [[gnu::noinline]] void RecordFirstChange(const HostBoss* boss, ImplementationID id);
  void RemoveObject(UID uid);
  void CollectOwned(UID uid, std::vector<UID>* into, std::set<UID>* seen);
  // Carries out the action and answers the one that takes it back; the action is used up.
  Action Apply(Action& action);
  Step ApplyStep(Step& step);
  void CloseLooseStep();
  // The outermost transaction begins or ends its step.
  [[gnu::noinline]] void BeginStep(const std::string& name);
  [[gnu::noinline]] void EndStep();
  // Room for the levels' data at a new depth.
  [[gnu::noinline]] void AddLevel();

  std::string mName;
  std::string mPath;
  // An object: its class (kInvalidClass for none) and its boss once made.
  struct ObjectEntry {
    ClassID classID;
    HostBoss* boss = nullptr;
  };
  ObjectEntry* FindEntry(UID uid) {
    const uint32 value = uid.Get();
    if (value < mObjects.size()) return &mObjects[value];
    return mFarObjects.empty() ? nullptr : FindFarEntry(value);
  }
  ObjectEntry* FindFarEntry(uint32 uid);
  const ObjectEntry* FindEntry(UID uid) const { return const_cast<DataBase*>(this)->FindEntry(uid); }
  // The entry, made empty when missing; entries move when one is added.
  ObjectEntry& AddEntry(UID uid) {
    const uint32 value = uid.Get();
    if (value < mObjects.size()) return mObjects[value];
    if (value == mObjects.size() && mFarObjects.empty()) return mObjects.emplace_back();  // the next new UID
    return AddEntryBeyond(value);
  }
  ObjectEntry& AddEntryBeyond(uint32 uid);
  void SetClass(UID uid, ClassID classID);
  // Calls the function with each entry in UID order, also for entries added meanwhile.
  template <class F>
  void ForEachEntry(F&& visit);

  // UIDs are dense and never reused, so objects sit in a table indexed by UID. The UIDs of an opened
  // file that lie far beyond the others go to mFarObjects, which holds exactly the entries at and
  // above the table's end.
  std::vector<ObjectEntry> mObjects;
  std::map<uint32, ObjectEntry> mFarObjects;
  size_t mObjectCount = 0;
  // Per implementation, the changes announced by PreDirty and RecordDelta; mAppliedCount counts the
  // changes that undo, redo and rollback made.
  std::unordered_map<ImplementationID, uint64> mChangeCounts;
  // The counts last changed, by a hash of the implementation (the map's entries stay where they are).
  struct RecentCount {
    ImplementationID id;
    uint64* count;
  };
  static constexpr int kRecentCountBits = 6;
  // Where a count was last found, for changes and for questions about it.
  mutable RecentCount mRecentCounts[1 << kRecentCountBits] = {};
  RecentCount& Recent(ImplementationID id) const {
    return mRecentCounts[(id.Get() * 0x9E3779B1u) >> (32 - kRecentCountBits)];
  }
  uint64 mAppliedCount = 0;
  uint32 mNextUID = 2;
  bool16 mModified = kFalse;
  bool16 mModifiedBeforeTransaction = kFalse;
  bool mApplying = false;

  // The name given last, shared by the steps named alike.
  StepName ShareName(const std::string& name) {
    if (name.empty()) return nullptr;
    if (mLastName == nullptr || *mLastName != name) mLastName = std::make_shared<const std::string>(name);
    return mLastName;
  }
  static const std::string& NameOf(const Step& step) {
    static const std::string kNone;
    return step.name != nullptr ? *step.name : kNone;
  }
  StepName mLastName;
  Step mOpen;  // the step of the running transaction
  // A finished step of up to this many actions is copied out, and the open step keeps its memory.
  static constexpr size_t kKeptActions = 256;
  std::vector<size_t> mMarks;  // action counts where nested transactions began
  // What the open transaction levels have recorded already (the loose step's when none is open); a
  // nested level records again, so that aborting it can restore the state at its start.
  // An object made at a level needs no snapshot of its changes there: taking the level back removes
  // it. UIDs grow and are never reused, so those are the objects at or above the next UID at the
  // level's start (objects of nested levels that ended count for it, those of aborted ones are gone).
  // Each level takes a serial larger than those of the levels begun before it, and a key counts as
  // recorded at the open level when its serial is at least the level's: a nested level that ends
  // leaves its keys to the outer level as they are. The keys a nested level (below the outermost)
  // recorded go to mDirtyLog with the serial they had, so that aborting the level restores them.
  KeySet mDirtied;
  std::vector<uint32> mLevelSerials{1};  // indexed by transaction depth
  // Indexed by transaction depth.
  std::vector<uint32> mLevelFirstUIDs{0xFFFFFFFFu};
  std::vector<size_t> mLogMarks{0};  // where each level's part of mDirtyLog begins
  std::vector<std::pair<uint64, uint32>> mDirtyLog;
  uint32 mNextLevelSerial = 2;
  // False when the open level has recorded the key already.
  bool LevelAdd(uint64 key);
  void ClearDirtied();
  Step mLoose;  // changes made outside any transaction
  std::vector<Step> mUndo;
  std::vector<Step> mRedo;
  std::map<uint32, std::pair<int32, int32>> mFileVersions;
  bool mOpened = false;
};
