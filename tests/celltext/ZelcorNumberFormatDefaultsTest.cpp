/*
 * Runs the command that gives an item the fifteen number-format attributes and checks what the
 * item holds afterwards. Each test gets a new document; RunOn processes the command on the
 * workspace, on a style or on a bad item list, and Held turns the item's attributes into texts
 * that are compared with kBuiltIn. Choose and Make put other values in place beforehand, so that
 * resetting can be told from filling in. The command is expected to work as a whole: it brings all
 * fifteen to the built-in values, or it fails and leaves the item as it was.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/commands/CmdUtils.h"
#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/db/UIDList.h"
#include "host/object/ClassRegistry.h"
#include "host/object/HostBoss.h"
#include "host/object/InterfacePtr.h"
#include "host/services/IDocument.h"
#include "host/text/AttributeBossList.h"
#include "host/text/IStyleGroupManager.h"
#include "host/text/ITextAttributes.h"
#include "host/text/TextAttrValues.h"
#include "host/text/TextIDs.h"
#include "src/celltext/IZelcorFormulaFormatType.h"
#include "src/common/ZelcorID.h"

namespace {

// The fifteen attributes as "class=value" texts, in class order; "-" for one that is missing.
std::vector<std::string> Describe(const ITextAttributes* attributes) {
  std::vector<std::string> out;
  // Both ends are included: 0x14F677 - 0x14F669 is 14, so the loop makes 15 passes. The class IDs
  // must stay consecutive for this to cover the attributes and nothing else.
  for (uint32 c = 0x14F669; c <= 0x14F677; ++c) {
    const ClassID attrClass(c);
    char name[16];
    std::snprintf(name, sizeof name, "%X=", static_cast<unsigned>(c));
    std::string value = "-";
    // An attribute is asked for by each value interface in turn, and the first one found decides
    // how the value is written. An attribute the item does not hold fails all six queries and
    // keeps the "-".
    if (InterfacePtr<IZelcorFormulaFormatType> type{static_cast<IZelcorFormulaFormatType*>(
            attributes->QueryByClassID(attrClass, IID_IZELCORFORMULAFORMATTYPE))}) {
      value = std::to_string(type->GetFormatType());
    } else if (InterfacePtr<ITextAttrInt16> int16Value{
                   static_cast<ITextAttrInt16*>(attributes->QueryByClassID(attrClass, IID_ITEXTATTRINT16))}) {
      value = std::to_string(int16Value->Get());
    } else if (InterfacePtr<ITextAttrBoolean> boolean{
                   static_cast<ITextAttrBoolean*>(attributes->QueryByClassID(attrClass, IID_ITEXTATTRBOOLEAN))}) {
      value = boolean->Get() ? "true" : "false";
    } else if (InterfacePtr<ITextAttrInt32> code{
                   static_cast<ITextAttrInt32*>(attributes->QueryByClassID(attrClass, IID_ITEXTATTRINT32))}) {
      // The symbol is stored as a character code and cut down to one char, which works for ASCII
      // symbols such as the point and the comma.
      value = std::string(1, static_cast<char>(code->Get()));
    } else if (InterfacePtr<ITextAttrString> text{
                   static_cast<ITextAttrString*>(attributes->QueryByClassID(attrClass, IID_ITEXTATTRSTRING))}) {
      // The quotes make spaces visible and keep an empty text apart from a missing attribute.
      value = "\"" + text->Get().GetUTF8String() + "\"";
    } else if (InterfacePtr<ITextAttrUID> uid{
                   static_cast<ITextAttrUID*>(attributes->QueryByClassID(attrClass, IID_ITEXTATTRUID))}) {
      value = "uid " + std::to_string(uid->Get().Get());
    }
    out.push_back(name + value);
  }
  return out;
}

// The expected output of Describe, entry for entry in class order. A change to a default value or
// to the form of the texts has to be made here too, because the tests compare the whole list.
const std::vector<std::string> kBuiltIn = {
    "14F669=1",      "14F66A=2",      "14F66B=1",     "14F66C=false", "14F66D=\"$#\"",
    "14F66E=\"#%\"", "14F66F=.",      "14F670=,",     "14F671=\"#\"", "14F672=uid 0",
    "14F673=uid 0",  "14F674=\"-#\"", "14F675=uid 0", "14F676=uid 0", "14F677=\"#.#\"",
};

class ZelcorNumberFormatDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    document = DocumentUtils::NewDocument("defaults test");
    db = ::GetDataBase(document);
    workspace = document->GetDocWorkSpace();
  }
  void TearDown() override { DocumentUtils::CloseDocument(document); }

  ErrorCode RunOn(const UIDList& items) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kZelcorSetupDefaultAttributesCmdBoss));
    // Without this check a class that cannot be created would crash the test at SetItemList; the
    // early return lets it fail on the error code.
    if (!command) return ErrorCode(-1);
    command->SetItemList(items);
    return CmdUtils::ProcessCommand(command);
  }
  ErrorCode RunOn(const UIDRef& item) { return RunOn(UIDList(item)); }

  std::vector<std::string> Held(const UIDRef& item) {
    InterfacePtr<ITextAttributes> attributes(item, IID_ITEXTATTRIBUTES);
    // An item without text attributes gives an empty list, not fifteen "-" entries. Tests that
    // read an entry by index rely on the item having the interface.
    return attributes ? Describe(attributes.get()) : std::vector<std::string>();
  }

  // Gives the item's own attributes the values, as a user's choice would.
  void Choose(const UIDRef& item, const std::vector<InterfacePtr<IPMUnknown>>& values) {
    InterfacePtr<ITextAttributes> attributes(item, IID_ITEXTATTRIBUTES);
    AttributeBossList list;
    // The values are gathered in one list first and then applied together. The item must have text
    // attributes, since the pointer is used without a test.
    for (const auto& value : values) list.ApplyAttribute(value.get());
    attributes->ApplyAttributes(&list);
  }

  // Value is named by the caller and T follows from the argument. The interface ID has to belong
  // to the same type as Value, because the created object is cast to it unchecked. The format type
  // has no Set method and is therefore made by hand where it is needed.
  template <class Value, class T>
  static InterfacePtr<IPMUnknown> Make(ClassID attrClass, PMIID valueInterface, const T& value) {
    InterfacePtr<Value> made(static_cast<Value*>(CreateObject(attrClass, valueInterface)));
    made->Set(value);
    return InterfacePtr<IPMUnknown>(made, valueInterface);
  }

  UID RootStyle() {
    InterfacePtr<IStyleGroupManager> styles(workspace, IID_ISTYLEGROUPMANAGER);
    return styles->GetRootStyleUID(IStyleInfo::kParagraph);
  }

  IDocument* document = nullptr;
  IDataBase* db = nullptr;
  UIDRef workspace;
};

TEST_F(ZelcorNumberFormatDefaultsTest, EmptyTextDefaultsReceiveAllFifteen) {
  const std::vector<std::string> before = Held(workspace);
  // Makes sure that the workspace has text attributes at all before the first entry is read.
  ASSERT_EQ(before.size(), 15u);
  EXPECT_EQ(before[0], "14F669=-") << "a new workspace holds none";
  EXPECT_EQ(RunOn(workspace), kSuccess);
  EXPECT_EQ(Held(workspace), kBuiltIn);
}

TEST_F(ZelcorNumberFormatDefaultsTest, DefaultsAlreadyInPlaceAreNotTouched) {
  ASSERT_EQ(RunOn(workspace), kSuccess);
  // The first run has modified the document. With the flag cleared and the undo steps counted, the
  // second run can be seen to succeed without applying anything.
  db->SetModified(kFalse);
  const int32 steps = db->GetUndoStepCount();
  EXPECT_EQ(RunOn(workspace), kSuccess);
  EXPECT_EQ(db->GetUndoStepCount(), steps) << "nothing was applied";
  EXPECT_FALSE(db->IsModified());
  EXPECT_EQ(Held(workspace), kBuiltIn);
}

TEST_F(ZelcorNumberFormatDefaultsTest, ChosenValuesAreResetToTheBuiltInOnes) {
  ASSERT_EQ(RunOn(workspace), kSuccess);
  // Choosing 3 decimal places turns the second entry into "14F66A=3". The run must bring it back
  // to "14F66A=2", so a value that is present but different is overwritten and not kept as a
  // preference.
  Choose(workspace, {Make<ITextAttrInt16>(kZelcorFormulaDecimalPlacesAttrBoss, IID_ITEXTATTRINT16, int16(3)),
                     Make<ITextAttrString>(kZelcorFormulaCurrencyFormatAttrBoss, IID_ITEXTATTRSTRING, PMString("$# ")),
                     Make<ITextAttrBoolean>(kZelcorFormulaUseThousandsSeparatorAttrBoss, IID_ITEXTATTRBOOLEAN, kTrue),
                     Make<ITextAttrUID>(kZelcorFormulaNegativeCharStyleAttrBoss, IID_ITEXTATTRUID, UID(5)),
                     Make<ITextAttrInt32>(kZelcorFormulaDecimalSymbolAttrBoss, IID_ITEXTATTRINT32, int32(U';'))});
  {
    InterfacePtr<IZelcorFormulaFormatType> type(static_cast<IZelcorFormulaFormatType*>(
        CreateObject(kZelcorFormulaFormatTypeAttrBoss, IID_IZELCORFORMULAFORMATTYPE)));
    type->SetFormatType(IZelcorFormulaFormatType::kGeneral);
    Choose(workspace, {InterfacePtr<IPMUnknown>(type, IID_IZELCORFORMULAFORMATTYPE)});
  }
  // Shows that the choices took effect; otherwise the final comparison would pass even if the
  // command did nothing.
  ASSERT_NE(Held(workspace), kBuiltIn);
  EXPECT_EQ(RunOn(workspace), kSuccess);
  EXPECT_EQ(Held(workspace), kBuiltIn);
}

TEST_F(ZelcorNumberFormatDefaultsTest, StylesReceiveAllFifteen) {
  const UIDRef root(db, RootStyle());
  ASSERT_NE(root.GetUID(), kInvalidUID);
  EXPECT_EQ(RunOn(root), kSuccess);
  EXPECT_EQ(Held(root), kBuiltIn);

  // A style based on a complete root resolves all of them, and is given the ones it does not hold itself.
  InterfacePtr<IStyleGroupManager> styles(workspace, IID_ISTYLEGROUPMANAGER);
  const UIDRef body(db, styles->CreateStyle(IStyleInfo::kParagraph, "Body"));
  // The new style now holds a single attribute of its own, with the value 4, and gets the rest
  // from the root. A command that looked at resolved values would find the others in place and
  // skip them; the check asks for all fifteen on the style itself.
  Choose(body, {Make<ITextAttrInt16>(kZelcorFormulaLeadingZerosAttrBoss, IID_ITEXTATTRINT16, int16(4))});
  EXPECT_EQ(RunOn(body), kSuccess);
  EXPECT_EQ(Held(body), kBuiltIn);
}

TEST_F(ZelcorNumberFormatDefaultsTest, TheValuesSurviveSavingAndOpening) {
  ASSERT_EQ(RunOn(workspace), kSuccess);
  const std::string path = ::testing::TempDir() + "zelcor_number_format_defaults.doc";
  std::string error;
  ASSERT_EQ(db->SaveAs(path, &error), kSuccess) << error;
  IDocument* opened = DocumentUtils::OpenDocument(path, &error);
  ASSERT_NE(opened, nullptr) << error;
  // Reads from the reopened document's own workspace, so the values come from the file and not
  // from the document still open in the fixture.
  EXPECT_EQ(Held(opened->GetDocWorkSpace()), kBuiltIn);
  DocumentUtils::CloseDocument(opened);
  std::remove(path.c_str());
}

TEST_F(ZelcorNumberFormatDefaultsTest, AWrongItemListFailsAndChangesNothing) {
  InterfacePtr<IStyleGroupManager> styles(workspace, IID_ISTYLEGROUPMANAGER);
  // Each of the two items would be accepted alone, so the failure is due to their number. The
  // checks after the loop show that neither of them received anything.
  UIDList two(workspace);
  two.Append(RootStyle());
  struct FailCase {
    const char* name;
    UIDList items;
  };
  const std::vector<FailCase> cases = {
      {"no item", UIDList(db)},
      {"two items", two},
      {"no text attributes", UIDList(UIDRef(db, kRootUID))},
      {"stale UID", UIDList(UIDRef(db, UID(987654)))},
  };
  for (const FailCase& c : cases) {
    EXPECT_EQ(RunOn(c.items), kFailure) << c.name;
  }
  EXPECT_EQ(Held(workspace)[0], "14F669=-");
  EXPECT_EQ(Held(UIDRef(db, RootStyle()))[0], "14F669=-");
  // No item list is set here, which is a different state from the empty list in the first case;
  // both must fail.
  InterfacePtr<ICommand> none(CmdUtils::CreateCommand(kZelcorSetupDefaultAttributesCmdBoss));
  EXPECT_EQ(CmdUtils::ProcessCommand(none), kFailure) << "no item list at all";
}

TEST_F(ZelcorNumberFormatDefaultsTest, AnAttributeThatCannotBeMadeLeavesTheItemUnchanged) {
  Choose(workspace, {Make<ITextAttrInt16>(kZelcorFormulaDecimalPlacesAttrBoss, IID_ITEXTATTRINT16, int16(3))});
  // The tenth attribute, the positive character style, loses its value for the length of the run.
  ClassRegistry& classes = ClassRegistry::Instance();
  // The tenth class is 0x14F669 + 9 = 0x14F672. Nine attributes can be made before it, which would
  // be left on the item if the command applied them one by one.
  const ClassID tenth = kZelcorFormulaPositiveCharStyleAttrBoss;
  const ImplementationID value = classes.FindImplementation(tenth, IID_ITEXTATTRUID);
  ASSERT_NE(value, kInvalidImpl);
  classes.AddInterface(tenth, IID_ITEXTATTRUID, kInvalidImpl);
  const ErrorCode result = RunOn(workspace);
  // The registry is shared by the whole process, so the implementation is put back before the
  // first check. The result is kept in a variable for that reason: a failing check must not leave
  // the class without its value for later tests.
  classes.AddInterface(tenth, IID_ITEXTATTRUID, value);
  EXPECT_EQ(result, kFailure);
  const std::vector<std::string> held = Held(workspace);
  EXPECT_EQ(held[0], "14F669=-") << "none of the first nine is applied";
  // The chosen 3 is still there, so the failed run has not reset values already present either.
  EXPECT_EQ(held[1], "14F66A=3");
  EXPECT_EQ(RunOn(workspace), kSuccess);
  EXPECT_EQ(Held(workspace), kBuiltIn);
}

}  // namespace
