/*
 * Asks named formulas and start markers which context they belong to, and where a formula is
 * located. For a named formula the answer comes from searching the registered contexts for the
 * name table that lists it, so it changes with the tables, the registrations and undo. A start
 * marker instead gives the context recorded on it. Most tests build contexts and names first, then
 * query, change something and query again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/object/HostClassIDs.h"
#include "host/object/IDataInterfaces.h"
#include "src/contexts/IZelcorContextAccess.h"
#include "src/contexts/IZelcorFormulaLocation.h"
#include "src/engine/ZelcorTypes.h"
#include "tests/contexts/ZelcorContextTestSupport.h"

namespace {

using zelcortest::DocumentFixture;
using zelcortest::LogCapture;

class ZelcorNameContextAccessTest : public DocumentFixture {
 protected:
  // A null database stands for the fixture's own document.
  InterfacePtr<IZelcorContextAccess> Access(UID uid, IDataBase* in = nullptr) {
    return InterfacePtr<IZelcorContextAccess>(in ? in : db, uid, IID_IZELCORCONTEXTACCESS);
  }
};

TEST_F(ZelcorNameContextAccessTest, ANamedFormulaBelongsToTheContextWhoseTableListsIt) {
  const UID first = AddContext("First");
  const UID second = AddContext("Second");
  const UID global = AddName(kRootUID, "Rate");
  // The same text as the global name, so only a match by UID can tell the two apart. The entry in
  // the first table makes the search pass a table that has names but not this one.
  const UID inSecond = AddName(second, "Rate");
  AddName(first, "Other");

  struct Case {
    const char* name;
    UID nameUID;
    UID context;
  };
  for (const Case& c : std::vector<Case>{{"global", global, kRootUID}, {"second table", inSecond, second}}) {
    SCOPED_TRACE(c.name);
    InterfacePtr<IZelcorContextAccess> access = Access(c.nameUID);
    ASSERT_TRUE(access);
    EXPECT_EQ(access->GetContextUID(), c.context);
    EXPECT_EQ(access->GetContextDataBase(), db);
    EXPECT_EQ(access->GetContextRef(), UIDRef(db, c.context));
    InterfacePtr<IZelcorContext> context(access->QueryContext());
    EXPECT_EQ(::GetUID(context), c.context);
  }
}

TEST_F(ZelcorNameContextAccessTest, ANamedFormulaThatNoTableListsHasNoContext) {
  // Made directly in the database and put into no table, so the search comes to its end without a
  // match. The answer is then no context, not the global one.
  const UID loose = db->NewUID(kZelcorNameBoss);
  InterfacePtr<IZelcorContextAccess> access = Access(loose);
  EXPECT_EQ(access->GetContextUID(), kInvalidUID);
  EXPECT_EQ(access->QueryContext(), nullptr);
}

TEST_F(ZelcorNameContextAccessTest, TheFirstRegisteredOfTwoTablesWinsAndABrokenContextEndsTheSearch) {
  const UID a = AddContext("A");
  const UID b = AddContext("B");
  const UID shared = AddName(b, "Shared");
  // The name is now listed in both tables, and the context registered first decides the answer.
  NameTable(a)->InsertName(shared, -1);
  EXPECT_EQ(Access(shared)->GetContextUID(), a);

  // Listed in b alone, because deleting a context's object deletes the names in its table, and
  // shared would go with a.
  const UID onlyInB = AddName(b, "Late");
  ASSERT_TRUE(db->DeleteUID(a));
  LogCapture log;
  // The search meets a before b. As a is still registered but has no object any more, it stops
  // there and never reaches the table that lists the name.
  EXPECT_EQ(Access(onlyInB)->GetContextUID(), kInvalidUID);
  EXPECT_TRUE(log.Has("context == nil"));
}

TEST_F(ZelcorNameContextAccessTest, TheContextFollowsMovesBetweenTablesRegistrationsAndUndo) {
  const UID a = AddContext("A");
  const UID b = AddContext("B");
  const UID rate = AddName(a, "Rate");
  // This one pointer is used to the end of the test, so an answer kept from an earlier query would
  // show as a wrong context.
  InterfacePtr<IZelcorContextAccess> access = Access(rate);
  ASSERT_EQ(access->GetContextUID(), a);

  db->BeginTransaction("move name");
  // RemoveName takes out the entry only and the named formula lives on, so it can go into the
  // other table. One transaction around both calls lets a single Undo reverse the whole move.
  NameTable(a)->RemoveName(rate);
  NameTable(b)->InsertName(rate, 0);
  db->EndTransaction();
  EXPECT_EQ(access->GetContextUID(), b);
  ASSERT_TRUE(db->Undo());
  EXPECT_EQ(access->GetContextUID(), a);
  ASSERT_TRUE(db->Redo());
  EXPECT_EQ(access->GetContextUID(), b);

  // b's table still lists the name; only the registration is gone. Registering b again therefore
  // restores the answer without touching the table.
  ContextMgr()->UnregisterContext(b);
  EXPECT_EQ(access->GetContextUID(), kInvalidUID) << "an unregistered context lists no names";
  ContextMgr()->RegisterContext(b);
  EXPECT_EQ(access->GetContextUID(), b);
}

TEST_F(ZelcorNameContextAccessTest, ANamedFormulaOfADocumentBehindTheFrontOneIsFoundInItsOwnDocument) {
  const UID context = AddContext("Back");
  const UID rate = AddName(context, "Rate");
  // A new document goes in front, so a search that started from the front document would miss this
  // name.
  IDocument* front = DocumentUtils::NewDocument("front");
  InterfacePtr<IZelcorContextAccess> access = Access(rate);
  EXPECT_EQ(access->GetContextRef(), UIDRef(db, context));
  DocumentUtils::CloseDocument(front);
}

TEST_F(ZelcorNameContextAccessTest, TheLocationIsANameTermWithTheStoredNameInItsContext) {
  const UID context = AddContext("Prices");
  const UID rate = AddName(context, "TaxRate");
  InterfacePtr<IZelcorFormulaLocation> location(db, rate, IID_IZELCORFORMULALOCATION);
  ASSERT_TRUE(location);
  // Each call makes a new term that the caller owns, which is why both results go straight into a
  // unique_ptr.
  std::unique_ptr<ZelcorTerm> first(location->GetFormulaLocation());
  std::unique_ptr<ZelcorTerm> second(location->GetFormulaLocation());
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_NE(first.get(), second.get());
  // The type must be settled before the cast below, since static_cast does not check it; the
  // assertion stops the test in time.
  ASSERT_EQ(first->GetType(), ZelcorTerm::kName);
  auto* term = static_cast<ZelcorNameTerm*>(first.get());
  EXPECT_EQ(term->GetName(), WideString("TaxRate"));
  EXPECT_EQ(term->GetContext(), UIDRef(db, context));
  // Destroying one term must leave the other usable, which shows that they share no storage that
  // either one frees.
  second.reset();
  EXPECT_EQ(term->GetName(), WideString("TaxRate"));
}

// The start marker's recorded context counts, not where its text lies.
TEST_F(ZelcorNameContextAccessTest, AStartMarkerGivesTheContextRecordedOnIt) {
  const UID table = AddContext("Prices");
  struct Case {
    const char* name;
    UID recorded;
    UID context;  // of QueryContext
  };
  // GetContextUID and GetContextRef repeat the recorded UID unchecked, so 999 comes back as it is.
  // Only QueryContext needs a real context behind it and gives null for the last two cases.
  const std::vector<Case> cases = {
      {"global", kRootUID, kRootUID},
      {"table", table, table},
      {"invalid", kInvalidUID, kInvalidUID},
      {"no context on the object", UID(999), kInvalidUID},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The marker is never tied to any text, so its answers can only come from the recorded UID.
    const UID marker = db->NewUID(kZelcorFormulaOwnedItemBoss);
    InterfacePtr<IUIDData> uidData(db, marker, IID_IUIDDATA);
    ASSERT_TRUE(uidData);
    uidData->Set(db, c.recorded);
    InterfacePtr<IZelcorContextAccess> access = Access(marker);
    ASSERT_TRUE(access);
    EXPECT_EQ(access->GetContextUID(), c.recorded);
    EXPECT_EQ(access->GetContextRef(), UIDRef(db, c.recorded));
    LogCapture log;
    InterfacePtr<IZelcorContext> context(access->QueryContext());
    EXPECT_EQ(::GetUID(context), c.context);
    // The message must appear exactly when no context was found, so the comparison also fails on a
    // message in the two good cases.
    EXPECT_EQ(log.Has("context == nil"), c.context == kInvalidUID);
  }
}

TEST_F(ZelcorNameContextAccessTest, AStartMarkerOutsideAnyStoryHasNoLocation) {
  const UID marker = db->NewUID(kZelcorFormulaOwnedItemBoss);
  InterfacePtr<IZelcorFormulaLocation> location(db, marker, IID_IZELCORFORMULALOCATION);
  ASSERT_TRUE(location);
  LogCapture log;
  // A marker's location depends on where it lies in a story; without one the result is null and
  // the failed condition is logged.
  EXPECT_EQ(location->GetFormulaLocation(), nullptr);
  EXPECT_TRUE(log.Has("ownedItem->GetDiskPage().IsValid() == false"));
}

}  // namespace
