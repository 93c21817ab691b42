/*
 * Attaches a logging observer to a story and another to its document, runs text commands and
 * compares the log with the notifications expected. Watchers append to one shared list, which is
 * cleared before each command, so a comparison covers both who was told and in which order. The
 * document's watcher varies in attachment kind and protocol from case to case, while the story's
 * stays the same.
 */
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <functional>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "host/commands/IRangeData.h"
#include "host/notify/CObserver.h"
#include "host/notify/ISubject.h"
#include "host/notify/ListLazyNotificationData.h"
#include "host/object/ClassRegistry.h"
#include "host/object/HostBoss.h"
#include "host/object/HostClassIDs.h"
#include "host/object/ImplementationFactory.h"
#include "host/text/AttributeBossList.h"
#include "host/text/TextAttrValues.h"

namespace {

constexpr ClassID kTextWatcherBoss(0x4FA);
constexpr ImplementationID kTextWatcherImpl(0x4FA);

// The log lives in a function so that it is constructed at first use. It outlasts the watchers,
// and a test must clear it before the step it wants to observe.
std::vector<std::string>& Heard() {
  static std::vector<std::string> heard;
  return heard;
}

// Notes each text change it hears, with the range the command tells when it has one.
class TextWatcher : public CObserver {
 public:
  explicit TextWatcher(IPMUnknown* boss) : CObserver(boss) {}
  void Update(const ClassID& theChange, ISubject*, const PMIID& protocol, void* changedBy) override {
    if (protocol != IID_ITEXTMODEL) return;
    std::string text = tag + " update " + std::to_string(theChange.Get());
    // The changed-by pointer is read as the command that made the change. A command without a
    // range interface leaves the entry without numbers, which is what the attribute command's
    // empty range expects.
    InterfacePtr<IRangeData> range(static_cast<ICommand*>(changedBy), IID_IRANGEDATA);
    if (range) text += " " + std::to_string(range->Get().Start()) + "-" + std::to_string(range->Get().End());
    Heard().push_back(text);
  }
  void LazyUpdate(ISubject*, const PMIID& protocol, const LazyNotificationData* data) override {
    if (protocol != IID_ITEXTMODEL) return;
    std::string text = tag + " lazy";
    // Data of another type, or none, fails the cast and leaves the entry without a UID, so the
    // comparison with the expected story UID fails too.
    if (const auto* list = dynamic_cast<const ListLazyNotificationData<UID>*>(data)) {
      for (UID uid : list->GetChangedItems()) text += " ~" + std::to_string(uid.Get());
    }
    Heard().push_back(text);
  }
  std::string tag;
};

// The class is defined only once because the registry outlives a single call, and this function
// runs twice for each attachment case. The cast to set the tag relies on the class's observer
// interface being implemented by TextWatcher.
InterfacePtr<IObserver> NewWatcher(const std::string& tag) {
  FactoryRegistry::Instance().Register(CREATE_PMINTERFACE(TextWatcher, kTextWatcherImpl));
  if (!ClassRegistry::Instance().IsDefined(kTextWatcherBoss)) {
    ClassRegistry::Instance().DefineClass(kTextWatcherBoss, "kTextWatcherBoss");
    ClassRegistry::Instance().AddInterface(kTextWatcherBoss, IID_IOBSERVER, kTextWatcherImpl);
  }
  InterfacePtr<IObserver> watcher(static_cast<IObserver*>(CreateObject(kTextWatcherBoss, IID_IOBSERVER)));
  static_cast<TextWatcher*>(watcher.get())->tag = tag;
  return watcher;
}

// The story's observers hear each text command with its range; the document's hear it only as they are
// attached, regular ones by update and lazy ones with the story in the data.
TEST(TextCommandNotifyTest, TextCommandsTellTheStoryAndTheDocumentsAttachedKinds) {
  const struct {
    const char* what;
    int kinds;  // the document watcher's attachment on IID_ITEXTMODEL, 0: none
    PMIID protocol;
  } attachments[] = {
      {"both", ISubject::kBothAttachments, IID_ITEXTMODEL},
      {"regular", ISubject::kRegularAttachment, IID_ITEXTMODEL},
      {"lazy", ISubject::kLazyAttachment, IID_ITEXTMODEL},
      {"another protocol", ISubject::kBothAttachments, IID_IPMPERSIST},
      {"nobody", 0, IID_ITEXTMODEL},
  };
  for (const auto& a : attachments) {
    SCOPED_TRACE(a.what);
    StoryFixture f;
    ASSERT_EQ(f.Insert(0, "abcdef"), kSuccess);
    InterfacePtr<ISubject> story(f.db, f.story, IID_ISUBJECT);
    InterfacePtr<ISubject> document(f.db, kRootUID, IID_ISUBJECT);
    ASSERT_TRUE(story && document);
    InterfacePtr<IObserver> own = NewWatcher("story"), watcher = NewWatcher("doc");
    story->AttachObserver(own, IID_ITEXTMODEL);
    if (a.kinds != 0) {
      document->AttachObserver(static_cast<ISubject::AttachmentType>(a.kinds), watcher, a.protocol, IID_IOBSERVER);
    }
    auto attributes = boost::make_shared<AttributeBossList>();
    InterfacePtr<IPMUnknown> bold(CreateObject(kTextAttrBooleanBoss, IID_IPMPERSIST));
    InterfacePtr<ITextAttrBoolean>(bold, IID_ITEXTATTRBOOLEAN)->Set(kTrue);
    attributes->ApplyAttribute(bold);
    const struct {
      ClassID command;
      std::function<ErrorCode()> run;
      const char* range;  // "" for a command that tells none
    } commands[] = {
        {kInsertTextCmdBoss, [&] { return f.Insert(2, "XY"); }, " 2-4"},
        {kDeleteTextCmdBoss, [&] { return f.Delete(1, 3); }, " 1-4"},
        {kReplaceTextCmdBoss, [&] { return f.Replace(0, 2, "pqr"); }, " 0-3"},
        {kApplyTextAttrCmdBoss, [&] { return f.Run(f.Cmds()->ApplyCmd(1, 2, attributes, kInvalidClass)); }, ""},
        {kInsertTextsCmdBoss,
         [&] {
           return f.InsertAll({{1, "XY"}, {3, "Z"}});
         },
         " 1-6"},
    };
    const std::string storyID = std::to_string(f.story.Get());
    for (const auto& c : commands) {
      SCOPED_TRACE(std::to_string(c.command.Get()));
      Heard().clear();
      ASSERT_EQ(c.run(), kSuccess);
      const std::string change = std::to_string(c.command.Get());
      // The order of this list is part of the check: the story's observer first, then the
      // document's regular update, then its lazy one.
      std::vector<std::string> expected{"story update " + change + c.range};
      if (a.protocol == IID_ITEXTMODEL && (a.kinds & ISubject::kRegularAttachment)) {
        expected.push_back("doc update " + change + c.range);
      }
      if (a.protocol == IID_ITEXTMODEL && (a.kinds & ISubject::kLazyAttachment)) {
        expected.push_back("doc lazy ~" + storyID);
      }
      EXPECT_EQ(Heard(), expected);
    }
    Heard().clear();
    // Position 100 lies far outside the ten characters left, terminator included, so the command
    // fails.
    EXPECT_NE(f.Delete(100, 1), kSuccess);
    EXPECT_TRUE(Heard().empty()) << "a failed command tells nobody";
    story->DetachObserver(own, IID_ITEXTMODEL);
    if (a.kinds != 0) {
      document->DetachObserver(static_cast<ISubject::AttachmentType>(a.kinds), watcher, a.protocol, IID_IOBSERVER);
    }
  }
}

}  // namespace
