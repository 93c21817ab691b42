#include <gtest/gtest.h>

#include "host/db/IDataBase.h"
#include "src/contexts/IZelcorNameTable.h"
#include "src/engine/ZelcorNameCheck.h"
#include "tests/engine/ZelcorEvaluationFixture.h"

namespace {

using zelcor_test::EvaluationFixture;

class ZelcorNameCheckTest : public EvaluationFixture {
 protected:
  bool NoNames(UID context, bool global) { return ZelcorNameCheck::HasNoNames(UIDRef(db, context), global, db); }
};

// A kept answer is asked again after every change that can give a table a name or take its last one,
// or take the table away.
TEST_F(ZelcorNameCheckTest, AKeptAnswerFollowsEveryChangeOfTheTables) {
  enum Change { kAdd, kAddGlobal, kRemoveLast, kDeleteContext, kUndoRemoval };
  struct Case {
    const char* name;
    bool ownName;  // the context holds a name before the change
    Change change;
    bool own;     // HasNoNames of the context alone after the change
    bool global;  // with the global table
  };
  const Case cases[] = {
      {"name added", false, kAdd, false, false},
      {"global name added", false, kAddGlobal, true, false},
      {"last name removed", true, kRemoveLast, true, true},
      {"context deleted", false, kDeleteContext, false, false},
      {"removal undone", true, kUndoRemoval, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UID context = AddContext(c.name);
    if (c.ownName) AddName(context, "Own");
    EXPECT_EQ(NoNames(context, false), !c.ownName);
    EXPECT_EQ(NoNames(context, true), !c.ownName);
    UID global = kInvalidUID;
    switch (c.change) {
      case kAdd:
        AddName(context, "Rate");
        break;
      case kAddGlobal:
        global = AddName(kRootUID, "G");
        break;
      case kRemoveLast:
        NameTable(context)->RemoveName(NameTable(context)->GetNthNameUID(0));
        break;
      case kDeleteContext:
        ASSERT_TRUE(db->DeleteUID(context));
        break;
      case kUndoRemoval:
        db->BeginTransaction("remove");
        NameTable(context)->RemoveName(NameTable(context)->GetNthNameUID(0));
        db->EndTransaction();
        ASSERT_TRUE(NoNames(context, false));
        ASSERT_TRUE(db->Undo());
        break;
    }
    EXPECT_EQ(NoNames(context, false), c.own);
    EXPECT_EQ(NoNames(context, true), c.global);
    if (global != kInvalidUID) NameTable(kRootUID)->RemoveName(global);
  }
}

// Without a table or a database to ask, no answer says that nothing can be found.
TEST_F(ZelcorNameCheckTest, MissingTablesAndDataBasesFindNoEmptiness) {
  const UID context = AddContext("Here");
  EXPECT_TRUE(NoNames(context, true));
  EXPECT_FALSE(ZelcorNameCheck::HasNoNames(UIDRef(db, context), true, nullptr));
  EXPECT_FALSE(ZelcorNameCheck::HasNoNames(UIDRef(nullptr, context), false, db));
  EXPECT_FALSE(NoNames(UID(context.Get() + 1000), false)) << "no object";
}

}  // namespace
