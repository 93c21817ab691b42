/*
 * Checks which texts pass as names and how the next free "Table N" is chosen. The name check needs
 * no document; the naming tests start from the fixture's new document and shape its contexts by
 * adding, registering and renaming. Asked without a database, the naming follows the front
 * document; given one, it follows that database's contexts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/services/UtilsBoss.h"
#include "src/contexts/IZelcorContextUtils.h"
#include "tests/contexts/ZelcorContextTestSupport.h"

namespace {

using zelcortest::DocumentFixture;

InterfacePtr<IZelcorContextUtils> ContextUtils() {
  return InterfacePtr<IZelcorContextUtils>(
      static_cast<IZelcorContextUtils*>(UtilsBoss::QueryUtils(IID_IZELCORCONTEXTUTILS)));
}

TEST(ZelcorContextUtilsTest, IsNameValidAcceptsLettersDigitsSpacesAndLowLines) {
  struct Case {
    const char* name;
    const char* text;
    bool valid;
  };
  // The literal with non-ASCII letters is split in two because a hex escape takes in all hex
  // digits that follow it, and the b and e of the next word would count as such.
  const std::vector<Case> cases = {
      {"letters and digits", "Sales 2011", true},
      {"low line", "net_total", true},
      {"digits only", "2011", true},
      {"spaces only", "   ", true},
      {"leading and repeated spaces", " a  b ", true},
      {"non-ASCII letters",
       "\xC3\x9C"
       "bersicht \xCE\xB1",
       true},
      {"empty", "", false},
      {"hyphen", "Sales-2011", false},
      {"full stop", "A.B", false},
      {"exclamation mark", "Q1!", false},
      {"tab", "a\tb", false},
      {"non-ASCII digit", "\xD9\xA3", false},
  };
  InterfacePtr<IZelcorContextUtils> utils = ContextUtils();
  ASSERT_TRUE(utils);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utils->IsNameValid(PMString(c.text)), c.valid ? kTrue : kFalse);
  }
}

class ZelcorUniqueContextNameTest : public DocumentFixture {};

TEST_F(ZelcorUniqueContextNameTest, TakesTheLowestFreeNumberByExactNames) {
  InterfacePtr<IZelcorContextUtils> utils = ContextUtils();
  EXPECT_EQ(zelcortest::Utf8(utils->GetUniqueContextName()), "Table 1");

  AddContext("Table 1");
  const UID third = AddContext("Table 3");
  AddContext("table 2");         // another case is another name
  AddContext("Table 4", false);  // unregistered names are free
  EXPECT_EQ(zelcortest::Utf8(utils->GetUniqueContextName()), "Table 2");
  AddContext("Table 2");
  // 1, 2 and 3 are now registered. The only "Table 4" is on an unregistered context, so 4 is still
  // free.
  EXPECT_EQ(zelcortest::Utf8(utils->GetUniqueContextName()), "Table 4");
  Rename(third, "Other");
  // The rename alone frees 3, which shows that the names are read anew at each request.
  EXPECT_EQ(zelcortest::Utf8(utils->GetUniqueContextName(db)), "Table 3");
  const PMString name = utils->GetUniqueContextName();
  EXPECT_TRUE(name.HasTranslated()) << "the word is never looked up";
}

// A table that arrives in a document behind the front one is named by that document's contexts.
TEST_F(ZelcorUniqueContextNameTest, TheFormWithADataBaseTestsThatDocument) {
  AddContext("Table 1");
  IDocument* front = DocumentUtils::NewDocument("front");
  ASSERT_NE(front, nullptr);
  IDataBase* frontDB = ::GetDataBase(front);
  // AddContext works only on db, so the context for the other document is made and named by hand.
  // The lambda runs first and hands over a UID that already has its name.
  InterfacePtr<IZelcorContextMgr>(frontDB, kRootUID, IID_IZELCORCONTEXTMGR)->RegisterContext([&] {
    const UID uid = frontDB->NewUID(zelcortest::kContextCarrierBoss);
    InterfacePtr<IZelcorContext>(frontDB, uid, IID_IZELCORCONTEXT)->SetName(PMString("Table 2"));
    return uid;
  }());

  InterfacePtr<IZelcorContextUtils> utils = ContextUtils();
  EXPECT_EQ(zelcortest::Utf8(utils->GetUniqueContextName()), "Table 1") << "the front document's";
  // Each document is judged by its own names: here "Table 1" is taken, while the front document
  // holds only "Table 2" and so still has 1 free.
  EXPECT_EQ(zelcortest::Utf8(utils->GetUniqueContextName(db)), "Table 2");
  EXPECT_EQ(zelcortest::Utf8(utils->GetUniqueContextName(frontDB)), "Table 1");

  DocumentUtils::CloseDocument(front);
  // The fixture's document is still open but does not become the active one, which leaves the form
  // without a database nothing to go by.
  ASSERT_EQ(GetExecutionContextSession()->GetActiveContext()->GetContextDocument(), nullptr);
  EXPECT_TRUE(utils->GetUniqueContextName().IsEmpty()) << "no front document";
  EXPECT_EQ(zelcortest::Utf8(utils->GetUniqueContextName(db)), "Table 2") << "never empty for a document";
}

}  // namespace
