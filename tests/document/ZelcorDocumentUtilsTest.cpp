/*
 * Checks the helpers that attach and detach story observers for a whole document and that copy the
 * application's view settings into it. Attachment is judged by asking each story's subject, and
 * copying by the stored values together with the undo step count. The null database cases pin down
 * the results for missing input: 0 stories, or kFailure.
 */
#include <gtest/gtest.h>

#include "host/notify/IObserver.h"
#include "host/notify/ISubject.h"
#include "src/document/ZelcorDocumentUtils.h"
#include "tests/document/ZelcorDocumentTestSupport.h"

namespace {

using zelcortest::AppSettingsGuard;
using zelcortest::DocumentFixture;

class ZelcorDocumentUtilsTest : public DocumentFixture {
 protected:
  // Asks only about the text model protocol, with the story's own observer as the one looked for.
  bool Attached(UID storyUID) {
    InterfacePtr<ISubject> subject(db, storyUID, IID_ISUBJECT);
    InterfacePtr<IObserver> observer(db, storyUID, IID_IZELCORSTORYOBSERVER);
    return subject->IsAttached(ISubject::kRegularAttachment, observer, IID_ITEXTMODEL, IID_IZELCORSTORYOBSERVER);
  }
};

TEST_F(ZelcorDocumentUtilsTest, AttachesAndDetachesTheObserverOfEveryStory) {
  const UID second = NewStory();
  ASSERT_NE(second, kInvalidUID);
  EXPECT_FALSE(Attached(story));
  // The result counts the stories handled, not the new attachments: with two stories it is 2 here
  // and 2 again on the repeated call.
  EXPECT_EQ(ZelcorDocumentUtils::AttachStoryObservers(db), 2);
  EXPECT_TRUE(Attached(story));
  EXPECT_TRUE(Attached(second));
  EXPECT_EQ(ZelcorDocumentUtils::AttachStoryObservers(db), 2) << "attaching again is harmless";
  EXPECT_EQ(ZelcorDocumentUtils::DetachStoryObservers(db), 2);
  EXPECT_FALSE(Attached(story));
  EXPECT_FALSE(Attached(second));
  EXPECT_EQ(ZelcorDocumentUtils::AttachStoryObservers(nullptr), 0);
}

// A front end may close a document without detaching first; the stories go with their observers.
TEST_F(ZelcorDocumentUtilsTest, ADocumentClosesWithItsObserversAttached) {
  ASSERT_EQ(Insert(0, "text"), kSuccess);
  EXPECT_EQ(ZelcorDocumentUtils::AttachStoryObservers(db), 1);
  DocumentUtils::CloseDocument(document);
  // Cleared so that TearDown does not close the document a second time.
  document = nullptr;
}

TEST_F(ZelcorDocumentUtilsTest, ANewDocumentReceivesTheApplicationsViewSettings) {
  AppSettingsGuard guard;
  const UIDRef app = AppWorkspace();
  InterfacePtr<IIntData>(app, IID_IZELCORLABELOPTIONS)->Set(2);
  InterfacePtr<IBoolData>(app, IID_IZELCORSHOWFORMULAS)->Set(kFalse);
  InterfacePtr<IBoolData>(app, IID_IZELCORLIVEUPDATES)->Set(kTrue);
  // Made equal to the application's value on purpose. Of the three settings only the label options
  // and live updates then differ, which accounts for the two undo steps expected below.
  InterfacePtr<IBoolData>(workspace, IID_IZELCORSHOWFORMULAS)->Set(kFalse);

  const int32 steps = db->GetUndoStepCount();
  ASSERT_EQ(ZelcorDocumentUtils::CopyApplicationViewSettings(db), kSuccess);
  EXPECT_EQ(InterfacePtr<IIntData>(workspace, IID_IZELCORLABELOPTIONS)->Get(), 2);
  EXPECT_EQ(InterfacePtr<IBoolData>(workspace, IID_IZELCORSHOWFORMULAS)->Get(), kFalse);
  EXPECT_EQ(InterfacePtr<IBoolData>(workspace, IID_IZELCORLIVEUPDATES)->Get(), kTrue);
  EXPECT_EQ(db->GetUndoStepCount(), steps + 2) << "one command per differing value";

  // The repeated call must succeed without running a command, so the step count stays where it
  // was.
  ASSERT_EQ(ZelcorDocumentUtils::CopyApplicationViewSettings(db), kSuccess);
  EXPECT_EQ(db->GetUndoStepCount(), steps + 2) << "nothing differs any more";
  EXPECT_EQ(ZelcorDocumentUtils::CopyApplicationViewSettings(nullptr), kFailure);
}

}  // namespace
