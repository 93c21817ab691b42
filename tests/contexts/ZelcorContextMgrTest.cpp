/*
 * Exercises the ordered list of contexts that a document keeps and the search for a context by
 * name. The manager stores UIDs, starting with the document root as the global context, and the
 * names belong to the context objects, so a lookup depends on both. The tests therefore change
 * names, registrations and objects separately, also through undo and redo, and check that the same
 * lookup follows. List order matters throughout, because it decides which of two equal names is
 * found.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/db/DataBase.h"
#include "host/object/HostClassIDs.h"
#include "tests/contexts/ZelcorContextTestSupport.h"

namespace {

using zelcortest::DocumentFixture;
using zelcortest::LogCapture;

// The expected name comes from the same translation key, so the tests do not depend on the wording
// of the translation.
PMString TranslatedGlobalName() {
  PMString name("zq14f6kZelcorGlobalContextNameKey");
  name.Translate();
  return name;
}

class ZelcorContextMgrTest : public DocumentFixture {
 protected:
  std::vector<UID> Registered() {
    InterfacePtr<IZelcorContextMgr> contextMgr = ContextMgr();
    std::vector<UID> uids;
    for (int32 i = 0; i < contextMgr->GetContextCount(); ++i) uids.push_back(contextMgr->GetNthContextUID(i));
    return uids;
  }
};

TEST_F(ZelcorContextMgrTest, ANewDocumentRegistersTheGlobalContextAlone) {
  InterfacePtr<IZelcorContextMgr> contextMgr = ContextMgr();
  ASSERT_TRUE(contextMgr);
  EXPECT_EQ(contextMgr->GetContextCount(), 1);
  EXPECT_EQ(contextMgr->GetNthContextUID(0), kRootUID);
  EXPECT_EQ(contextMgr->GetNthContextClass(0), kDocBoss);
  EXPECT_EQ(contextMgr->GetContextIndex(kRootUID), 0);

  InterfacePtr<IZelcorContext> global(contextMgr->QueryNthContext(0));
  ASSERT_TRUE(global);
  const PMString name = global->GetName();
  EXPECT_EQ(name, TranslatedGlobalName());
  EXPECT_NE(zelcortest::Utf8(name), "zq14f6kZelcorGlobalContextNameKey") << "the key has a translation";
  EXPECT_FALSE(name.IsTranslatable());
  EXPECT_EQ(contextMgr->GetContextIndex(global.get()), 0);
}

TEST_F(ZelcorContextMgrTest, TheGlobalContextKeepsItsNameAndATableContextItsStoredName) {
  InterfacePtr<IZelcorContext> global(db, kRootUID, IID_IZELCORCONTEXT);
  // The call is accepted but has no effect: the global name comes from the translation and not
  // from a stored value.
  global->SetName(PMString("Other"));
  EXPECT_EQ(global->GetName(), TranslatedGlobalName());

  const UID table = AddContext("Prices 2011");
  InterfacePtr<IZelcorContext> context(db, table, IID_IZELCORCONTEXT);
  EXPECT_EQ(zelcortest::Utf8(context->GetName()), "Prices 2011");
  context->SetName(PMString("Q1!"));  // not checked here: callers test names
  EXPECT_EQ(zelcortest::Utf8(context->GetName()), "Q1!");

  db->SetModified(kFalse);
  context->SetName(PMString("Q1!"));
  EXPECT_FALSE(db->IsModified()) << "an unchanged name marks nothing";
  // Differs from the stored name only in case and must still count as a change, just as lookups
  // tell upper and lower case apart.
  context->SetName(PMString("q1!"));
  EXPECT_TRUE(db->IsModified());
}

TEST_F(ZelcorContextMgrTest, RegistrationKeepsOrderAndRefusesDuplicatesAndTheInvalidUID) {
  const UID a = AddContext("A");
  const UID b = AddContext("B");
  const UID c = AddContext("C");
  InterfacePtr<IZelcorContextMgr> contextMgr = ContextMgr();
  // b is already in the list, so it keeps its place at index 2 and is neither added twice nor
  // moved to the end.
  contextMgr->RegisterContext(b);
  EXPECT_EQ(Registered(), (std::vector<UID>{kRootUID, a, b, c}));

  contextMgr->UnregisterContext(b);
  EXPECT_EQ(Registered(), (std::vector<UID>{kRootUID, a, c}));
  // Removing b closes the gap, and c moves from index 3 to 2. Indexes are therefore not to be kept
  // across an unregistration; UIDs are.
  EXPECT_EQ(contextMgr->GetContextIndex(c), 2);
  EXPECT_EQ(contextMgr->GetContextIndex(b), -1);

  db->SetModified(kFalse);
  contextMgr->UnregisterContext(b);
  EXPECT_FALSE(db->IsModified()) << "unregistering an unknown UID changes nothing";

  LogCapture log;
  contextMgr->RegisterContext(kInvalidUID);
  contextMgr->UnregisterContext(kInvalidUID);
  EXPECT_EQ(Registered(), (std::vector<UID>{kRootUID, a, c}));
  EXPECT_FALSE(db->IsModified());
  EXPECT_TRUE(log.Has("uid.IsValid() == false"));
}

TEST_F(ZelcorContextMgrTest, IndexesOutsideTheListAnswerNothing) {
  InterfacePtr<IZelcorContextMgr> contextMgr = ContextMgr();
  LogCapture log;
  // The list holds only the global context, so 1 is the first index past the end. Each kind of
  // query must answer with its own empty value.
  for (int32 i : {-1, 1, 1000}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(contextMgr->QueryNthContext(i), nullptr);
    EXPECT_EQ(contextMgr->GetNthContextUID(i), kInvalidUID);
    EXPECT_EQ(contextMgr->GetNthContextClass(i), kInvalidClass);
  }
  EXPECT_TRUE(log.Has("i >= 0 && i < mList.size() == false"));
  EXPECT_TRUE(log.Has("mList.GetDataBase() != nil && i >= 0 && i < mList.size() == false"));
  // The cast selects the overload that takes a context instead of a UID.
  EXPECT_EQ(contextMgr->GetContextIndex(static_cast<IZelcorContext*>(nullptr)), -1);
}

TEST_F(ZelcorContextMgrTest, FindByNameIsExactAndTheFirstRegisteredWins) {
  const UID prices = AddContext("Prices");
  const UID first = AddContext("Twin");
  AddContext("Twin");
  const UID unregistered = AddContext("Hidden", false);
  // This table is registered after the root, which stands at index 0, so a search for the shared
  // name must give the root.
  const UID sameAsGlobal = AddContext(zelcortest::Utf8(TranslatedGlobalName()).c_str());
  ASSERT_NE(sameAsGlobal, kInvalidUID);
  (void)unregistered;

  struct Case {
    const char* name;
    std::string lookup;
    UID expected;
  };
  const std::vector<Case> cases = {
      {"exact", "Prices", prices},
      {"other case", "prices", kInvalidUID},
      {"trailing space", "Prices ", kInvalidUID},
      {"leading space", " Prices", kInvalidUID},
      {"empty", "", kInvalidUID},
      {"first of two", "Twin", first},
      {"not registered", "Hidden", kInvalidUID},
      {"global before a table with its name", zelcortest::Utf8(TranslatedGlobalName()), kRootUID},
  };
  InterfacePtr<IZelcorContextMgr> contextMgr = ContextMgr();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(contextMgr->FindByName(WideString(c.lookup)), c.expected);
    InterfacePtr<IZelcorContext> context(contextMgr->QueryContextByName(WideString(c.lookup)));
    // A name that is not found gives a null context, and its UID must come out as kInvalidUID, the
    // same answer as from FindByName.
    EXPECT_EQ(::GetUID(context), c.expected);
  }
}

// The lookup index must follow every change of names and registrations, also those made by undo.
TEST_F(ZelcorContextMgrTest, LookupsFollowRenamesRegistrationsAndUndo) {
  const UID a = AddContext("Alpha");
  const UID b = AddContext("Beta");
  ASSERT_EQ(FindContext("Alpha"), a);

  Rename(a, "Gamma");
  EXPECT_EQ(FindContext("Alpha"), kInvalidUID);
  EXPECT_EQ(FindContext("Gamma"), a);

  // Both contexts are now called "Gamma". a was registered first and wins until it is
  // unregistered; registering it again puts it at the end, behind b.
  Rename(b, "Gamma");
  EXPECT_EQ(FindContext("Gamma"), a);
  ContextMgr()->UnregisterContext(a);
  EXPECT_EQ(FindContext("Gamma"), b);
  ContextMgr()->RegisterContext(a);
  EXPECT_EQ(FindContext("Gamma"), b) << "registered again, it now stands after b";

  // The transaction makes the rename one step that can be undone.
  db->BeginTransaction("rename");
  Rename(b, "Delta");
  db->EndTransaction();
  EXPECT_EQ(FindContext("Delta"), b);
  EXPECT_EQ(FindContext("Gamma"), a);
  ASSERT_TRUE(db->Undo());
  EXPECT_EQ(FindContext("Delta"), kInvalidUID);
  // Undo restores the name without a call from the test to the manager or to SetName. An index
  // that was refreshed only by such calls would still answer a here.
  EXPECT_EQ(FindContext("Gamma"), b);
  ASSERT_TRUE(db->Redo());
  EXPECT_EQ(FindContext("Delta"), b);

  // This time the undone step changes the list and not just a name, so a kept index has to notice
  // that as well.
  db->BeginTransaction("register");
  const UID c = AddContext("Epsilon");
  db->EndTransaction();
  EXPECT_EQ(FindContext("Epsilon"), c);
  ASSERT_TRUE(db->Undo());
  EXPECT_EQ(FindContext("Epsilon"), kInvalidUID);
  ASSERT_TRUE(db->Redo());
  EXPECT_EQ(FindContext("Epsilon"), c);
}

// A registered UID without a context ends a name search there, as the walk over the list does.
TEST_F(ZelcorContextMgrTest, ASearchStopsAtARegisteredObjectWithoutContext) {
  const UID before = AddContext("Before");
  const UID table = AddContext("Victim");
  const UID after = AddContext("After");
  ASSERT_EQ(FindContext("After"), after);

  db->BeginTransaction("delete");
  // Only the object goes; its UID stays registered at index 2, between Before at 1 and After at 3.
  ASSERT_TRUE(db->DeleteUID(table));
  db->EndTransaction();
  {
    LogCapture log;
    EXPECT_EQ(FindContext("Before"), before);
    // The search runs in list order and ends at index 2, so After is not reached although it is
    // intact. Before is found because it comes earlier.
    EXPECT_EQ(FindContext("After"), kInvalidUID);
    EXPECT_EQ(FindContext("Victim"), kInvalidUID);
    EXPECT_TRUE(log.Has("context == nil"));
    InterfacePtr<IZelcorContextMgr> contextMgr = ContextMgr();
    EXPECT_EQ(contextMgr->QueryNthContext(2), nullptr);
  }
  ASSERT_TRUE(db->Undo());
  EXPECT_EQ(FindContext("Victim"), table);
  EXPECT_EQ(FindContext("After"), after);

  // Unregistering first leaves no dead entry in the list, so the deletion does not cut off the
  // contexts behind it. This is the order to keep when removing a context.
  ContextMgr()->UnregisterContext(table);
  ASSERT_TRUE(db->DeleteUID(table));
  EXPECT_EQ(FindContext("After"), after);
}

TEST_F(ZelcorContextMgrTest, TheStoredListComesBackInItsOrderAlsoWithoutTheGlobalContext) {
  const UID a = AddContext("A");
  const UID b = AddContext("B");
  InterfacePtr<IZelcorContextMgr> contextMgr = ContextMgr();
  // The global context can be unregistered like another. With a taken out and added again the list
  // is b, a, which differs from the order of creation and shows that the stored order is what
  // comes back.
  contextMgr->UnregisterContext(kRootUID);
  contextMgr->UnregisterContext(a);
  contextMgr->RegisterContext(a);
  ASSERT_EQ(Registered(), (std::vector<UID>{b, a}));

  std::string error;
  std::unique_ptr<DataBase> copy = DataBase::OpenFromBytes(static_cast<DataBase*>(db)->SaveToBytes(), &error);
  ASSERT_TRUE(copy) << error;
  InterfacePtr<IZelcorContextMgr> reopened = ContextMgr(copy.get());
  ASSERT_TRUE(reopened);
  ASSERT_EQ(reopened->GetContextCount(), 2);
  EXPECT_EQ(reopened->GetNthContextUID(0), b);
  EXPECT_EQ(reopened->GetNthContextUID(1), a);
  EXPECT_EQ(reopened->FindByName(WideString("A")), a);
  // The root object still exists in the copy, but it is not registered, and opening must not add
  // it again.
  EXPECT_EQ(reopened->FindByName(WideString(TranslatedGlobalName())), kInvalidUID);
  // Neither opening nor the searches, with whatever they build for lookup, may count as a change
  // to the document.
  EXPECT_FALSE(copy->IsModified());
}

}  // namespace
