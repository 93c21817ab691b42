#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "host/commands/CmdUtils.h"
#include "host/commands/CommandIDs.h"
#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/notify/NotifyIDs.h"
#include "host/object/ClassRegistry.h"
#include "host/object/HostClassIDs.h"
#include "host/object/ImplementationFactory.h"
#include "host/object/InterfacePtr.h"
#include "host/services/IDocument.h"
#include "host/text/AttributeBossList.h"
#include "host/text/COwnedItem.h"
#include "host/text/IComposeScanner.h"
#include "host/text/IItemStrand.h"
#include "host/text/IStyleUnpacker.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/OwnBoss.h"
#include "host/text/StoryCommands.h"
#include "host/text/StoryList.h"
#include "host/text/StyleGroupManager.h"
#include "host/text/StyleInfo.h"
#include "host/text/TextAttrValueImpl.h"
#include "host/text/TextAttributes.h"
#include "host/text/TextCmdData.h"
#include "host/text/TextCommands.h"
#include "host/text/TextHost.h"
#include "host/text/TextIDs.h"
#include "host/text/TextModel.h"

namespace {

TextModel* ModelOf(const IPMUnknown* face) {
  IPMUnknown* model = face->QueryInterface(IID_ITEXTMODEL);
  if (model == nullptr) return nullptr;
  model->Release();  // the model lives as long as its boss
  return static_cast<TextModel*>(static_cast<ITextModel*>(model));
}

// The model of the boss an implementation is on, found once per class definitions' generation: it lives
// as long as the boss, and only a change of the definitions could make it another.
class OwnModel {
 public:
  TextModel* Get(const IPMUnknown* face) const {
    const uint64 generation = ClassRegistry::Instance().GetGeneration();
    if (generation != mGeneration) {
      mModel = ModelOf(face);
      mGeneration = generation;
    }
    return mModel;
  }
  // The boss's database, nil once the boss was deleted.
  IDataBase* GetDataBase(const IPMUnknown* face) const { return mBoss.GetDataBase(face); }

 private:
  mutable TextModel* mModel = nullptr;
  mutable uint64 mGeneration = 0;
  OwnBoss mBoss;
};

// The story's primary thread, a view of the story's own data.
class PrimaryStoryThread : public CPMUnknown<ITextStoryThread> {
 public:
  explicit PrimaryStoryThread(IPMUnknown* boss) : CPMUnknown<ITextStoryThread>(boss) {}
  ITextModel* QueryTextModel() const override { return static_cast<ITextModel*>(QueryInterface(IID_ITEXTMODEL)); }
  UIDRef GetTextModelRef() const override { return ::GetUIDRef(this); }
  TextIndex GetTextStart() const override { return 0; }
  TextIndex GetTextEnd() const override { return ModelOf(this)->GetPrimaryStoryThreadSpan() - 1; }
  int32 GetTextSpan() const override { return ModelOf(this)->GetPrimaryStoryThreadSpan(); }
  bool16 ContainsTextIndex(TextIndex index) const override { return index >= 0 && index <= GetTextEnd(); }
};

class ItemStrand : public CPMUnknown<IItemStrand> {
 public:
  explicit ItemStrand(IPMUnknown* boss) : CPMUnknown<IItemStrand>(boss) {}
  UID GetOwnedUID(TextIndex index, ClassID classID) const override {
    const UID uid = mModel.Get(this)->GetOwnedUID(index);
    if (uid == kInvalidUID || classID == kInvalidClass) return uid;
    IDataBase* db = ::GetDataBase(this);
    return db != nullptr && db->GetClass(uid) == classID ? uid : kInvalidUID;
  }
  ErrorCode SetOwnedUID(TextIndex index, UID uid) override { return mModel.Get(this)->Bind(index, uid); }
  TextIndex GetIndexOf(UID uid) const override { return mModel.Get(this)->GetIndexOf(uid); }
  int32 CountOwnedItems(TextIndex start, int32 length) const override {
    return static_cast<int32>(mModel.Get(this)->GetOwnedItems(start, length).size());
  }
  void CollectOwnedItems(TextIndex start, TextIndex end, std::vector<OwnedItemAt>* items) const override {
    IDataBase* db = ::GetDataBase(this);
    mModel.Get(this)->ForEachOwnedItem(start, end, [&](TextIndex index, UID uid) {
      items->push_back(OwnedItemAt{index, uid, db != nullptr ? db->GetClass(uid) : kInvalidClass});
    });
  }

 private:
  OwnModel mModel;
};

class ComposeScanner : public CPMUnknown<IComposeScanner> {
 public:
  explicit ComposeScanner(IPMUnknown* boss) : CPMUnknown<IComposeScanner>(boss) {}
  IPMUnknown* QueryAttributeAt(TextIndex start, TextIndex end, ClassID attrClass, int32* length) const override {
    if (length != nullptr) *length = 0;
    TextModel* model = Model();
    if (model == nullptr) return nullptr;
    IPMUnknown* found = QueryAt(model, start, attrClass);
    if (found == nullptr || length == nullptr) return found;
    const std::vector<uint8> value = AttributeBossList::ValueBytes(found);
    int32 same = 1;
    for (TextIndex i = start + 1; i < std::min(end, model->TotalLength()); ++i, ++same) {
      InterfacePtr<IPMUnknown> next(QueryAt(model, i, attrClass));
      if (!next || ::GetClass(next) != ::GetClass(found) || AttributeBossList::ValueBytes(next) != value) break;
    }
    *length = same;
    return found;
  }
  int32 QueryAttributesAt(TextIndex start, TextIndex, const ClassID* classes, int32 count,
                          IPMUnknown** out) const override {
    return Query(start, classes, nullptr, count, out);
  }
  int32 QueryAttributeInterfacesAt(TextIndex start, TextIndex, const ClassID* classes, const PMIID* interfaces,
                                   int32 count, IPMUnknown** out) const override {
    return Query(start, classes, interfaces, count, out);
  }
  bool16 GetStylesAt(TextIndex index, UID* charStyle, UID* paraStyle) const override {
    TextModel* model = Model();
    if (model == nullptr) return kFalse;
    const AttributeBossList* own = model->GetAttributesAt(index, charStyle, paraStyle);
    if (own == nullptr) return kFalse;
    // The styles themselves are held as the character's attributes.
    for (int32 i = 0, count = own->CountBosses(); i < count; ++i) {
      const ClassID attrClass = own->GetClassN(i);
      if (attrClass != kCharStyleAttrBoss && attrClass != kParaStyleAttrBoss) return kFalse;
    }
    return kTrue;
  }
  bool16 GetStylesFor(TextIndex index, const ClassID* classes, int32 count, UID* charStyle,
                      UID* paraStyle) const override {
    TextModel* model = Model();
    if (model == nullptr) return kFalse;
    const AttributeBossList* own = model->GetAttributesAt(index, charStyle, paraStyle);
    return own != nullptr && !own->ContainsAnyOf(classes, count) ? kTrue : kFalse;
  }
  uint64 GetStyleAnswersSerial(TextIndex index, const ClassID* classes, const PMIID* interfaces,
                               int32 count) const override {
    TextModel* model = Model();
    if (model == nullptr || count <= 0 || count > kCombinedClasses) return 0;
    Key key{kInvalidUID, kInvalidUID, kInvalidClass};
    const AttributeBossList* own = model->GetAttributesAt(index, &key.charStyle, &key.paraStyle);
    if (own == nullptr || own->ContainsAnyOf(classes, count)) return 0;
    return SerialFor(key, classes, interfaces, count);
  }
  uint64 GetStyleAnswersSerialFor(UID charStyle, UID paraStyle, const ClassID* classes, const PMIID* interfaces,
                                  int32 count) const override {
    if (count <= 0 || count > kCombinedClasses || Model() == nullptr) return 0;
    return SerialFor(Key{charStyle, paraStyle, kInvalidClass}, classes, interfaces, count);
  }

 private:
  // The interface asked for of the i-th answer: without a list, what the single query hands out.
  static PMIID InterfaceOf(const PMIID* interfaces, int32 i) {
    return interfaces != nullptr ? interfaces[i] : IID_IPMPERSIST;
  }

  int32 Query(TextIndex start, const ClassID* classes, const PMIID* interfaces, int32 count, IPMUnknown** out) const {
    // Every answer is nil but those found; the kept answers set them all at once.
    auto none = [&] {
      for (int32 i = 0; i < count; ++i) out[i] = nullptr;
    };
    TextModel* model = Model();
    if (model == nullptr || count <= 0) {
      none();
      return 0;
    }
    // The character's run and the kept answers' check serve every class.
    Key key{kInvalidUID, kInvalidUID, kInvalidClass};
    const AttributeBossList* own = model->GetAttributesAt(start, &key.charStyle, &key.paraStyle);
    if (own == nullptr) {
      none();
      return 0;
    }
    IDataBase* db = mModel.GetDataBase(this);
    if (db == nullptr) {
      none();
      return OwnAnswers(own, classes, interfaces, count, out);
    }
    CheckKept(db);
    // The styles' answers for the whole list under the character's style pair, kept together; the
    // character's own attributes go over them.
    const Combined* combined = count <= kCombinedClasses ? FindCombined(key, classes, interfaces, count) : nullptr;
    if (combined == nullptr && count <= kCombinedClasses) combined = Combine(db, key, classes, interfaces, count);
    if (combined == nullptr) none();
    if (combined != nullptr) {
      int32 found = combined->foundCount;
      for (int32 i = 0; i < count; ++i) {
        if ((out[i] = combined->found[i]) != nullptr) out[i]->AddRef();
      }
      for (int32 n = 0, owned = own->CountBosses(); n < owned; ++n) {
        const ClassID attrClass = own->GetClassN(n);
        for (int32 i = 0; i < count; ++i) {
          if (classes[i] != attrClass) continue;
          if (out[i] != nullptr) {
            out[i]->Release();
            --found;
          }
          if ((out[i] = own->QueryBossN(n, InterfaceOf(interfaces, i))) != nullptr) ++found;
        }
      }
      return found;
    }
    // Too many classes or objects to keep together: the character's own overrides, then each class's
    // kept answer.
    int32 found = OwnAnswers(own, classes, interfaces, count, out);
    for (int32 i = 0; i < count; ++i) {
      if (out[i] != nullptr) continue;
      key.attrClass = classes[i];
      IPMUnknown* answer = Kept(db, key)->found.get();
      if (answer == nullptr) continue;
      if (interfaces != nullptr) {
        answer = answer->QueryInterface(interfaces[i]);
        if (answer == nullptr) continue;
      } else {
        answer->AddRef();
      }
      out[i] = answer;
      ++found;
    }
    return found;
  }
  // What the styles and the workspace answer for a class under a character and a paragraph style, with
  // the objects the walk read, whose deletion would change the answer.
  struct Key {
    UID charStyle;
    UID paraStyle;
    ClassID attrClass;
    bool operator==(const Key& other) const {
      return charStyle == other.charStyle && paraStyle == other.paraStyle && attrClass == other.attrClass;
    }
  };
  struct KeyHash {
    size_t operator()(const Key& key) const {
      uint64 h = (static_cast<uint64>(key.charStyle.Get()) << 32) ^ key.paraStyle.Get();
      h = h * 0x9E3779B97F4A7C15ull ^ key.attrClass.Get();
      return static_cast<size_t>(h * 0x9E3779B97F4A7C15ull >> 16);
    }
  };
  struct Resolved {
    InterfacePtr<IPMUnknown> found;
    std::vector<InterfacePtr<IPMPersist>> read;
    bool keep = true;
  };

  TextModel* Model() const { return mModel.Get(this); }

  // The serial of the styles' answers for the classes under the key's styles. The answers kept together
  // hold exactly while their check passes: they are made anew, under a new serial, after anything they
  // depend on changed.
  uint64 SerialFor(const Key& key, const ClassID* classes, const PMIID* interfaces, int32 count) const {
    IDataBase* db = mModel.GetDataBase(this);
    if (db == nullptr) return 0;
    CheckKept(db);
    const Combined* combined = FindCombined(key, classes, interfaces, count);
    if (combined == nullptr) combined = Combine(db, key, classes, interfaces, count);
    return combined != nullptr ? combined->serial : 0;
  }

  IPMUnknown* QueryAt(TextModel* model, TextIndex index, ClassID attrClass) const {
    Key key{kInvalidUID, kInvalidUID, attrClass};
    const AttributeBossList* own = model->GetAttributesAt(index, &key.charStyle, &key.paraStyle);
    if (own == nullptr) return nullptr;
    if (IPMUnknown* found = own->QueryByClassID(attrClass, IID_IPMPERSIST)) return found;
    IDataBase* db = mModel.GetDataBase(this);
    if (db == nullptr) return nullptr;
    CheckKept(db);
    return FromKept(db, key);
  }

  // What the styles answer for the key, counted; the kept answers are checked already.
  IPMUnknown* FromKept(IDataBase* db, const Key& key) const {
    IPMUnknown* found = Kept(db, key)->found.get();
    if (found != nullptr) found->AddRef();
    return found;
  }

  // The kept answer for the key, resolved when there is none; the kept answers are checked already.
  const Resolved* Kept(IDataBase* db, const Key& key) const {
    const Resolved* resolved = Lookup(key);
    return resolved != nullptr ? resolved : Resolve(db, key);
  }

  // What the character's own attributes answer for the classes, counted.
  static int32 OwnAnswers(const AttributeBossList* own, const ClassID* classes, const PMIID* interfaces, int32 count,
                          IPMUnknown** out) {
    int32 found = 0;
    if (own->CountBosses() == 0) return 0;
    for (int32 i = 0; i < count; ++i) {
      if ((out[i] = own->QueryByClassID(classes[i], InterfaceOf(interfaces, i))) != nullptr) ++found;
    }
    return found;
  }

  // The styles' answers for a list of classes under a style pair, kept together: a cell read asks for
  // the same few classes in cell after cell of the same styles, a result's formatting for the same
  // dozen or more. They hold what they found and the objects read, as the single answers do.
  static constexpr int32 kCombinedClasses = 24;
  static constexpr int32 kCombinedRead = 16;
  struct Combined {
    UID charStyle;
    UID paraStyle;
    int32 count = 0;    // 0: empty
    bool plain = true;  // asked without interfaces: each as IID_IPMPERSIST
    ClassID classes[kCombinedClasses];
    PMIID interfaces[kCombinedClasses];
    IPMUnknown* found[kCombinedClasses];  // the interfaces of objects the kept single answers hold
    int32 foundCount = 0;
    uint64 serial = 0;  // new each time the answers are made
    // The objects the answers read, each once; the single answers hold them.
    int32 readCount = 0;
    const IPMPersist* read[kCombinedRead];
  };
  // Two places for each hash, the one used less recently taken by a new list: a cell read's and a
  // result's lists of the same styles may share a hash.
  static size_t CombinedSet(const Key& key, const ClassID* classes, int32 count) {
    Key first = key;
    first.attrClass = classes[0];
    const size_t last = classes[count - 1].Get();
    return (KeyHash()(first) + last * 0x9E3779B1u + static_cast<size_t>(count)) % (kCombined / 2) * 2;
  }
  const Combined* FindCombined(const Key& key, const ClassID* classes, const PMIID* interfaces, int32 count) const {
    if (!mCombined) return nullptr;
    const size_t set = CombinedSet(key, classes, count);
    for (size_t way = set; way < set + 2; ++way) {
      if (!Matches((*mCombined)[way], key, classes, interfaces, count)) continue;
      mCombinedLast[set / 2] = static_cast<uint8>(way - set);
      // As a kept answer: only while none of the objects read was deleted.
      const Combined& combined = (*mCombined)[way];
      for (int32 i = 0; i < combined.readCount; ++i) {
        if (combined.read[i]->GetDataBase() == nullptr) return nullptr;
      }
      return &combined;
    }
    return nullptr;
  }
  static bool Matches(const Combined& combined, const Key& key, const ClassID* classes, const PMIID* interfaces,
                      int32 count) {
    if (combined.count != count || combined.charStyle != key.charStyle || combined.paraStyle != key.paraStyle) {
      return false;
    }
    if (combined.plain != (interfaces == nullptr)) return false;
    const size_t size = static_cast<size_t>(count);
    return std::memcmp(combined.classes, classes, size * sizeof(ClassID)) == 0 &&
           (interfaces == nullptr || std::memcmp(combined.interfaces, interfaces, size * sizeof(PMIID)) == 0);
  }
  // Resolves each class and keeps the answers together, or nil when one is not to be kept or they
  // read too many objects to check at once; the kept answers are checked already.
  const Combined* Combine(IDataBase* db, const Key& key, const ClassID* classes, const PMIID* interfaces,
                          int32 count) const {
    const Resolved* resolved[kCombinedClasses];
    Key each = key;
    for (int32 i = 0; i < count; ++i) {
      each.attrClass = classes[i];
      resolved[i] = Kept(db, each);
      if (!resolved[i]->keep) return nullptr;
    }
    if (!mCombined) mCombined = std::make_unique<std::array<Combined, kCombined>>();
    const size_t set = CombinedSet(key, classes, count);
    size_t way = set + (mCombinedLast[set / 2] ^ 1u);
    if (Matches((*mCombined)[set], key, classes, interfaces, count) || (*mCombined)[set].count == 0) way = set;
    if (Matches((*mCombined)[set + 1], key, classes, interfaces, count)) way = set + 1;
    mCombinedLast[set / 2] = static_cast<uint8>(way - set);
    Combined& combined = (*mCombined)[way];
    combined.count = 0;
    int32 readCount = 0;
    for (int32 i = 0; i < count; ++i) {
      for (const auto& object : resolved[i]->read) {
        if (std::find(combined.read, combined.read + readCount, object.get()) != combined.read + readCount) continue;
        if (readCount == kCombinedRead) return nullptr;
        combined.read[readCount++] = object.get();
      }
    }
    combined.charStyle = key.charStyle;
    combined.paraStyle = key.paraStyle;
    combined.readCount = readCount;
    combined.foundCount = 0;
    combined.plain = interfaces == nullptr;
    for (int32 i = 0; i < count; ++i) {
      combined.classes[i] = classes[i];
      combined.interfaces[i] = InterfaceOf(interfaces, i);
      IPMUnknown* found = resolved[i]->found.get();
      if (found != nullptr && combined.interfaces[i] != IID_IPMPERSIST) {
        // Another interface of the same object, which lives as long as the answer holds it.
        if ((found = found->QueryInterface(combined.interfaces[i])) != nullptr) found->Release();
      }
      combined.found[i] = found;
      if (found != nullptr) ++combined.foundCount;
    }
    static uint64 serials = 0;
    combined.serial = ++serials;
    combined.count = count;
    return &combined;
  }

  // Drops the kept answers when something they depend on may have changed.
  void CheckKept(IDataBase* db) const {
    const uint64 styles = TextHost::GetStyleGeneration();
    const uint64 classes = ClassRegistry::Instance().GetGeneration();
    // The document's workspace, and every undo and redo, show in this count.
    const uint64 document = db->GetChangeCount(kDocumentImpl);
    if (styles != mStyles || classes != mClasses || document != mDocument || db != mDataBase) {
      Forget();
      mResolved.clear();
      mStyles = styles;
      mClasses = classes;
      mDocument = document;
      mDataBase = db;
    }
  }

  // The kept answer while none of the objects it read was deleted, or nil.
  const Resolved* Lookup(const Key& key) const {
    const Recent& recent = mRecent[RecentSlot(key)];
    const Resolved* resolved = recent.resolved != nullptr && recent.key == key ? recent.resolved : nullptr;
    if (resolved == nullptr) {
      auto found = mResolved.find(key);
      if (found == mResolved.end() || !found->second.keep) return nullptr;
      resolved = &found->second;
      Remember(key, resolved);
    }
    for (const auto& object : resolved->read) {
      if (object->GetDataBase() == nullptr) {  // deleted since
        Forget();
        mResolved.erase(key);
        return nullptr;
      }
    }
    return resolved;
  }

  // The answers last used, ahead of the map, one place per hash: a cell's few attribute classes fit.
  struct Recent {
    Key key;
    const Resolved* resolved = nullptr;
  };
  static size_t RecentSlot(const Key& key) { return KeyHash()(key) % kRecent; }
  void Remember(const Key& key, const Resolved* resolved) const { mRecent[RecentSlot(key)] = Recent{key, resolved}; }
  void Forget() const {
    for (auto& recent : mRecent) recent.resolved = nullptr;
    if (mCombined) {
      for (auto& combined : *mCombined) combined.count = 0;
    }
  }

  const Resolved* Resolve(IDataBase* db, const Key& key) const {
    Resolved resolved;
    IPMUnknown* found = nullptr;
    for (UID style : {key.charStyle, key.paraStyle}) {
      if ((found = FromStyle(db, style, key.attrClass, &resolved)) != nullptr) break;
    }
    if (found == nullptr) {
      const UID workspace = TextHost::FindWorkspace(db);
      Watch(db, workspace, &resolved);
      InterfacePtr<IStyleGroupManager> styles(db, workspace, IID_ISTYLEGROUPMANAGER);
      if (styles) found = FromStyle(db, styles->GetRootStyleUID(IStyleInfo::kParagraph), key.attrClass, &resolved);
      if (found == nullptr) {
        InterfacePtr<ITextAttributes> defaults(db, workspace, IID_ITEXTATTRIBUTES);
        if (defaults) found = defaults->QueryByClassID(key.attrClass, IID_IPMPERSIST);
      }
    }
    resolved.found.reset(found);
    Resolved& kept = mResolved[key];
    kept = std::move(resolved);
    if (kept.keep) Remember(key, &kept);
    return &kept;
  }

  // Resolves an attribute through a style and the styles it is based on; counted, or nil.
  static IPMUnknown* FromStyle(IDataBase* db, UID style, ClassID attrClass, Resolved* resolved) {
    for (int depth = 0; depth < 64 && style != kInvalidUID; ++depth) {
      Watch(db, style, resolved);
      InterfacePtr<ITextAttributes> attributes(db, style, IID_ITEXTATTRIBUTES);
      if (attributes) {
        IPMUnknown* found = attributes->QueryByClassID(attrClass, IID_IPMPERSIST);
        if (found != nullptr) return found;
      }
      InterfacePtr<IStyleInfo> info(db, style, IID_ISTYLEINFO);
      style = info ? info->GetBasedOn() : kInvalidUID;
    }
    return nullptr;
  }

  // Keeps the object, when it exists, to tell later whether it was deleted. An object whose styling is
  // served by other implementations than the host's, whose changes the style generation may not see,
  // makes the answer one not to keep.
  static void Watch(IDataBase* db, UID uid, Resolved* resolved) {
    InterfacePtr<IPMPersist> object(static_cast<IPMPersist*>(HostInstantiate(db, uid, IID_IPMPERSIST)));
    if (!object) return;
    const ClassRegistry& classes = ClassRegistry::Instance();
    const ClassID classID = object->GetClass();
    const ImplementationID attributes = classes.FindImplementation(classID, IID_ITEXTATTRIBUTES);
    const ImplementationID info = classes.FindImplementation(classID, IID_ISTYLEINFO);
    const ImplementationID styles = classes.FindImplementation(classID, IID_ISTYLEGROUPMANAGER);
    if ((attributes != kInvalidImpl && attributes != kStyleTextAttributesImpl &&
         attributes != kWorkspaceTextAttributesImpl) ||
        (info != kInvalidImpl && info != kStyleInfoImpl) ||
        (styles != kInvalidImpl && styles != kStyleGroupManagerImpl)) {
      resolved->keep = false;
    }
    resolved->read.push_back(std::move(object));
  }

  OwnModel mModel;
  mutable std::unordered_map<Key, Resolved, KeyHash> mResolved;
  static constexpr size_t kRecent = 32;
  mutable std::array<Recent, kRecent> mRecent{};
  static constexpr size_t kCombined = 8;
  mutable std::unique_ptr<std::array<Combined, kCombined>> mCombined;  // made on first use
  mutable std::array<uint8, kCombined / 2> mCombinedLast{};            // the way of each set used last
  mutable uint64 mStyles = 0;
  mutable uint64 mClasses = 0;
  mutable uint64 mDocument = 0;
  mutable IDataBase* mDataBase = nullptr;
};

// Makes the story's text commands, filled and ready to process.
class TextModelCmds : public CPMUnknown<ITextModelCmds> {
 public:
  explicit TextModelCmds(IPMUnknown* boss) : CPMUnknown<ITextModelCmds>(boss) {}
  ICommand* InsertCmd(TextIndex position, const boost::shared_ptr<WideString>& text, const void*) override {
    return Make(kInsertTextCmdBoss, position, 0, [&](ITextCmdData* data) { data->SetText(text); });
  }
  ICommand* InsertTextsCmd(std::vector<IInsertTextsCmdData::Insertion> insertions, WideString texts) override {
    ICommand* command = CmdUtils::CreateCommand(kInsertTextsCmdBoss);
    if (command == nullptr) return nullptr;
    InterfacePtr<IInsertTextsCmdData> data(command, IID_IINSERTTEXTSCMDDATA);
    data->SetInsertions(std::move(insertions), std::move(texts));
    command->SetItemList(UIDList(::GetUIDRef(this)));
    return command;
  }
  ICommand* DeleteCmd(TextIndex start, int32 length, int32) override {
    return Make(kDeleteTextCmdBoss, start, length, [](ITextCmdData*) {});
  }
  ICommand* ReplaceCmd(TextIndex start, int32 length, const boost::shared_ptr<WideString>& text, const void*) override {
    return Make(kReplaceTextCmdBoss, start, length, [&](ITextCmdData* data) { data->SetText(text); });
  }
  ICommand* ApplyCmd(TextIndex start, int32 length, const boost::shared_ptr<AttributeBossList>& attributes,
                     ClassID) override {
    return Make(kApplyTextAttrCmdBoss, start, length, [&](ITextCmdData* data) { data->SetAttributes(attributes); });
  }
  ICommand* ApplyStyleCmd(TextIndex start, int32 length, UID style, bool16 paragraphStyle) override {
    return Make(kApplyTextStyleCmdBoss, start, length,
                [&](ITextCmdData* data) { data->SetStyle(style, paragraphStyle); });
  }
  ICommand* ClearOverridesCmd(TextIndex start, int32 length,
                              const boost::shared_ptr<AttributeBossList>& classes) override {
    return Make(kClearTextOverridesCmdBoss, start, length, [&](ITextCmdData* data) { data->SetAttributes(classes); });
  }

 private:
  template <class Fill>
  ICommand* Make(ClassID commandClass, TextIndex start, int32 length, Fill fill) {
    ICommand* command = CmdUtils::CreateCommand(commandClass);
    if (command == nullptr) return nullptr;
    InterfacePtr<ITextCmdData> data(command, IID_ITEXTCMDDATA);
    data->SetRange(start, length);
    fill(data.get());
    command->SetItemList(UIDList(::GetUIDRef(this)));
    // A command that is the host's text command takes the data found here instead of finding it again.
    if (IsHostTextCmd(commandClass)) {
      static_cast<TextCmd*>(command)->TakeArguments(data.get(), ClassRegistry::GetGeneration());
    }
    return command;
  }

  // The text command classes and their implementations follow each other from the insertion's.
  static constexpr uint32 kTextCmdCount = 6;
  static_assert(kClearTextOverridesCmdBoss.Get() == kInsertTextCmdBoss.Get() + kTextCmdCount - 1 &&
                    kClearTextOverridesCmdImpl.Get() == kInsertTextCmdImpl.Get() + kTextCmdCount - 1,
                "text commands in one block");
  // Whether the class's command is served by the host's text command for it (a factory never changes
  // once registered), as of the class definitions' generation.
  static bool IsHostTextCmd(ClassID commandClass) {
    struct Known {
      uint64 generation = ~uint64(0);
      bool host[kTextCmdCount] = {};
    };
    static Known known;
    const uint32 index = commandClass.Get() - kInsertTextCmdBoss.Get();
    if (index >= kTextCmdCount) return false;
    const ClassRegistry& classes = ClassRegistry::Instance();
    if (known.generation != classes.GetGeneration()) {
      for (uint32 i = 0; i < kTextCmdCount; ++i) {
        const ImplementationID found = classes.FindImplementation(ClassID(kInsertTextCmdBoss.Get() + i), IID_ICOMMAND);
        known.host[i] = found.Get() == kInsertTextCmdImpl.Get() + i;
      }
      known.generation = classes.GetGeneration();
    }
    return known.host[index];
  }
};

class InsertTextsCmdData : public CPMUnknown<IInsertTextsCmdData> {
 public:
  explicit InsertTextsCmdData(IPMUnknown* boss) : CPMUnknown<IInsertTextsCmdData>(boss) {}
  void SetInsertions(std::vector<Insertion> insertions, WideString texts) override {
    mInsertions = std::move(insertions);
    mTexts = std::move(texts);
  }
  const std::vector<Insertion>& GetInsertions() const override { return mInsertions; }
  const WideString& GetTexts() const override { return mTexts; }

 private:
  std::vector<Insertion> mInsertions;
  WideString mTexts;
};

class StyleUnpacker : public CPMUnknown<IStyleUnpacker> {
 public:
  explicit StyleUnpacker(IPMUnknown* boss) : CPMUnknown<IStyleUnpacker>(boss) {}
  AttributeBossList* UnpackStyle(UID style) const override {
    IDataBase* db = ::GetDataBase(this);
    if (db == nullptr || db->GetClass(style) != kStyleBoss) return nullptr;
    std::vector<UID> chain;  // the style first, its root last
    for (int depth = 0; depth < 64 && style != kInvalidUID; ++depth) {
      chain.push_back(style);
      InterfacePtr<IStyleInfo> info(db, style, IID_ISTYLEINFO);
      style = info ? info->GetBasedOn() : kInvalidUID;
    }
    auto* list = new AttributeBossList();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      InterfacePtr<ITextAttributes> attributes(db, *it, IID_ITEXTATTRIBUTES);
      if (attributes) list->ApplyAttributes(attributes->GetAttributes());
    }
    return list;
  }
};

// A plain owned item, for tests of the strand.
class TestOwnedItem : public COwnedItem {
 public:
  explicit TestOwnedItem(IPMUnknown* boss) : COwnedItem(boss) {}
};

}  // namespace

namespace TextHost {

namespace {
uint64 gStyleGeneration = 1;
}  // namespace

uint64 GetStyleGeneration() { return gStyleGeneration; }
void StylesChanged() { ++gStyleGeneration; }

UID FindWorkspace(IDataBase* db) {
  if (db == nullptr) return kInvalidUID;
  InterfacePtr<IDocument> document(db, kRootUID, IID_IDOCUMENT);
  if (document) return document->GetDocWorkSpace().GetUID();
  return kRootUID;
}

void SetUpWorkspace(IDataBase* db, UID workspace) {
  IPMUnknown* face = HostInstantiate(db, workspace, IID_ISTYLEGROUPMANAGER);
  if (face == nullptr) return;
  static_cast<StyleGroupManager*>(static_cast<IStyleGroupManager*>(face))->SetUpRootStyles();
  face->Release();
}

namespace {
template <class Value>
void CopyValue(const IPMUnknown* from, IPMUnknown* to) {
  static_cast<Value*>(to)->Set(static_cast<const Value*>(from)->Get());
}
template <class Value>
bool SameValue(const IPMUnknown* one, const IPMUnknown* other) {
  return static_cast<const Value*>(one)->Get() == static_cast<const Value*>(other)->Get();
}
}  // namespace

void RegisterTextBosses() {
  FactoryRegistry& factories = FactoryRegistry::Instance();
  factories.Register(CREATE_PERSIST_PMINTERFACE(TextModel, kTextModelImpl));
  factories.Register(CREATE_PMINTERFACE(PrimaryStoryThread, kTextStoryThreadImpl));
  factories.Register(CREATE_PMINTERFACE(ItemStrand, kItemStrandImpl));
  factories.Register(CREATE_PMINTERFACE(ComposeScanner, kComposeScannerImpl));
  factories.Register(CREATE_PERSIST_PMINTERFACE(TextAttributes, kStyleTextAttributesImpl));
  factories.Register(CREATE_PERSIST_PMINTERFACE(TextAttributes, kWorkspaceTextAttributesImpl));
  factories.Register(CREATE_PERSIST_PMINTERFACE(StyleInfo, kStyleInfoImpl));
  factories.Register(CREATE_PERSIST_PMINTERFACE(StyleGroupManager, kStyleGroupManagerImpl));
  factories.Register(CREATE_PERSIST_PMINTERFACE(TestOwnedItem, kTestOwnedItemImpl));
  factories.Register(CREATE_PMINTERFACE(TextModelCmds, kTextModelCmdsImpl));
  factories.Register(CREATE_PMINTERFACE(StyleUnpacker, kStyleUnpackerImpl));
  factories.Register(CREATE_PERSIST_PMINTERFACE(StoryList, kStoryListImpl));
  factories.Register(CREATE_PMINTERFACE(NewStoryCmd, kNewStoryCmdImpl));
  factories.Register(CREATE_PMINTERFACE(DeleteStoryCmd, kDeleteStoryCmdImpl));
  factories.Register(CREATE_PMINTERFACE(TextCmdData, kTextCmdDataImpl));
  factories.Register(CREATE_PMINTERFACE(InsertTextCmd, kInsertTextCmdImpl));
  factories.Register(CREATE_PMINTERFACE(DeleteTextCmd, kDeleteTextCmdImpl));
  factories.Register(CREATE_PMINTERFACE(ReplaceTextCmd, kReplaceTextCmdImpl));
  factories.Register(CREATE_PMINTERFACE(ApplyTextAttrCmd, kApplyTextAttrCmdImpl));
  factories.Register(CREATE_PMINTERFACE(ApplyTextStyleCmd, kApplyTextStyleCmdImpl));
  factories.Register(CREATE_PMINTERFACE(ClearTextOverridesCmd, kClearTextOverridesCmdImpl));
  factories.Register(CREATE_PMINTERFACE(InsertTextsCmd, kInsertTextsCmdImpl));
  factories.Register(CREATE_PMINTERFACE(InsertTextsCmdData, kInsertTextsCmdDataImpl));
  using UIDValue = TextAttrValueImpl<UID>;
  using Int16Value = TextAttrValueImpl<int16>;
  using Int32Value = TextAttrValueImpl<int32>;
  using StringValue = TextAttrValueImpl<PMString>;
  factories.Register(CREATE_PERSIST_PMINTERFACE(UIDValue, kTextAttrUIDImpl));
  factories.Register(CREATE_PERSIST_PMINTERFACE(Int16Value, kTextAttrInt16Impl));
  factories.Register(CREATE_PERSIST_PMINTERFACE(Int32Value, kTextAttrInt32Impl));
  factories.Register(CREATE_PERSIST_PMINTERFACE(TextAttrBooleanImpl, kTextAttrBooleanImpl));
  factories.Register(CREATE_PERSIST_PMINTERFACE(StringValue, kTextAttrStringImpl));
  // The small values copy and compare directly; a string goes through its stream form.
  AttributeBossList::RegisterValueCopy(kTextAttrUIDImpl, &CopyValue<UIDValue>, &SameValue<UIDValue>);
  AttributeBossList::RegisterValueCopy(kTextAttrInt16Impl, &CopyValue<Int16Value>, &SameValue<Int16Value>);
  AttributeBossList::RegisterValueCopy(kTextAttrInt32Impl, &CopyValue<Int32Value>, &SameValue<Int32Value>);
  AttributeBossList::RegisterValueCopy(kTextAttrBooleanImpl, &CopyValue<TextAttrBooleanImpl>,
                                       &SameValue<TextAttrBooleanImpl>);

  ClassRegistry& classes = ClassRegistry::Instance();
  classes.DefineClass(kTextStoryBoss, "kTextStoryBoss");
  classes.AddInterface(kTextStoryBoss, IID_ITEXTMODEL, kTextModelImpl);
  classes.AddInterface(kTextStoryBoss, IID_ITEXTSTORYTHREAD, kTextStoryThreadImpl);
  classes.AddInterface(kTextStoryBoss, IID_IITEMSTRAND, kItemStrandImpl);
  classes.AddInterface(kTextStoryBoss, IID_ICOMPOSESCANNER, kComposeScannerImpl);
  classes.AddInterface(kTextStoryBoss, IID_ITEXTMODELCMDS, kTextModelCmdsImpl);
  // Observers of a story hear its text changes (IID_ITEXTMODEL) and its tables' (IID_ITABLEMODEL).
  classes.AddInterface(kTextStoryBoss, IID_ISUBJECT, kSubjectImpl);
  const std::pair<ClassID, ImplementationID> commands[] = {
      {kInsertTextCmdBoss, kInsertTextCmdImpl},         {kDeleteTextCmdBoss, kDeleteTextCmdImpl},
      {kReplaceTextCmdBoss, kReplaceTextCmdImpl},       {kApplyTextAttrCmdBoss, kApplyTextAttrCmdImpl},
      {kApplyTextStyleCmdBoss, kApplyTextStyleCmdImpl}, {kClearTextOverridesCmdBoss, kClearTextOverridesCmdImpl},
  };
  for (const auto& command : commands) {
    classes.DefineClass(command.first, "kTextCmdBoss");
    classes.AddInterface(command.first, IID_ICOMMAND, command.second);
    classes.AddInterface(command.first, IID_ITEXTCMDDATA, kTextCmdDataImpl);
  }
  // The commands that change characters tell the story's observers which range they changed; formatting
  // changes no character, and its notifications carry no range.
  for (ClassID command : {kInsertTextCmdBoss, kDeleteTextCmdBoss, kReplaceTextCmdBoss}) {
    classes.AddInterface(command, IID_IRANGEDATA, kRangeDataImpl);
  }
  classes.DefineClass(kInsertTextsCmdBoss, "kInsertTextsCmdBoss");
  classes.AddInterface(kInsertTextsCmdBoss, IID_ICOMMAND, kInsertTextsCmdImpl);
  classes.AddInterface(kInsertTextsCmdBoss, IID_IINSERTTEXTSCMDDATA, kInsertTextsCmdDataImpl);
  classes.AddInterface(kInsertTextsCmdBoss, IID_IRANGEDATA, kRangeDataImpl);
  classes.DefineClass(kStyleBoss, "kStyleBoss");
  classes.AddInterface(kStyleBoss, IID_ITEXTATTRIBUTES, kStyleTextAttributesImpl);
  classes.AddInterface(kStyleBoss, IID_ISTYLEINFO, kStyleInfoImpl);
  classes.DefineClass(kOwnedItemStrandBoss, "kOwnedItemStrandBoss");
  classes.DefineClass(kParaAttrStrandBoss, "kParaAttrStrandBoss");
  classes.DefineClass(kTestOwnedItemBoss, "kTestOwnedItemBoss");
  classes.AddInterface(kTestOwnedItemBoss, IID_IOWNEDITEM, kTestOwnedItemImpl);
  const std::pair<ClassID, std::pair<PMIID, ImplementationID>> attributes[] = {
      {kTextAttrUIDBoss, {IID_ITEXTATTRUID, kTextAttrUIDImpl}},
      {kTextAttrInt16Boss, {IID_ITEXTATTRINT16, kTextAttrInt16Impl}},
      {kTextAttrInt32Boss, {IID_ITEXTATTRINT32, kTextAttrInt32Impl}},
      {kTextAttrBooleanBoss, {IID_ITEXTATTRBOOLEAN, kTextAttrBooleanImpl}},
      {kTextAttrStringBoss, {IID_ITEXTATTRSTRING, kTextAttrStringImpl}},
      {kCharStyleAttrBoss, {IID_ITEXTATTRUID, kTextAttrUIDImpl}},
      {kParaStyleAttrBoss, {IID_ITEXTATTRUID, kTextAttrUIDImpl}},
  };
  for (const auto& attribute : attributes) {
    classes.DefineClass(attribute.first, "kTextAttrBoss");
    classes.AddInterface(attribute.first, attribute.second.first, attribute.second.second);
  }
  classes.DefineClass(kNewStoryCmdBoss, "kNewStoryCmdBoss");
  classes.AddInterface(kNewStoryCmdBoss, IID_ICOMMAND, kNewStoryCmdImpl);
  classes.DefineClass(kDeleteStoryCmdBoss, "kDeleteStoryCmdBoss");
  classes.AddInterface(kDeleteStoryCmdBoss, IID_ICOMMAND, kDeleteStoryCmdImpl);
  classes.AddInterface(kDocBoss, IID_ISTORYLIST, kStoryListImpl);
  for (ClassID root : {kDocBoss, kWorkspaceBoss}) classes.AddInterface(root, IID_ISTYLEUNPACKER, kStyleUnpackerImpl);
  // Workspaces hold the text defaults and the styles.
  for (ClassID workspace : {kWorkspaceBoss, kDocWorkspaceBoss}) {
    classes.AddInterface(workspace, IID_ITEXTATTRIBUTES, kWorkspaceTextAttributesImpl);
    classes.AddInterface(workspace, IID_ISTYLEGROUPMANAGER, kStyleGroupManagerImpl);
  }
}

}  // namespace TextHost
