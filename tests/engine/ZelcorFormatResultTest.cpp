/*
 * Checks how FormatResult turns a number or text term into shown text and style UIDs, following
 * the number-format attributes in force at a text position. The fixture builds a document with a
 * one-character story and default attributes in its workspace; tests lay settings over these, then
 * format through a scanner on the story. Settings stay in force until the document is replaced, so
 * the tables of cases start a new document for each row. The tests of range limits and of style
 * changes instead build on what their earlier steps left behind.
 */
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "host/commands/CmdUtils.h"
#include "host/commands/CommandIDs.h"
#include "host/commands/INewUIDCmdData.h"
#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/object/HostBoss.h"
#include "host/object/HostClassIDs.h"
#include "host/object/InterfacePtr.h"
#include "host/services/IDocument.h"
#include "host/text/AttributeBossList.h"
#include "host/text/IComposeScanner.h"
#include "host/text/IStyleGroupManager.h"
#include "host/text/IStyleInfo.h"
#include "host/text/ITextAttributes.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/TextAttrValues.h"
#include "host/text/TextIDs.h"
#include "src/celltext/IZelcorFormulaFormatType.h"
#include "src/common/ZelcorID.h"
#include "src/engine/ZelcorFormula.h"
#include "src/engine/ZelcorTypes.h"

namespace {

// One attribute value put on the text; the value's kind follows from the class.
struct Setting {
  ClassID attrClass;
  int32 number;
  // Set for string attributes and null for the other kinds; MakeAttribute relies on this to tell a
  // string from a UID.
  const char* text;
};

// In the cases below 0 formats as general, 2 as currency, 3 as percentage, 4 as scientific and 5
// by the custom picture; an unknown type such as 9 formats as a plain number.
Setting Type(int32 formatType) { return {kZelcorFormulaFormatTypeAttrBoss, formatType, nullptr}; }
Setting Places(int32 places) { return {kZelcorFormulaDecimalPlacesAttrBoss, places, nullptr}; }
Setting Zeros(int32 zeros) { return {kZelcorFormulaLeadingZerosAttrBoss, zeros, nullptr}; }
Setting Grouping() { return {kZelcorFormulaUseThousandsSeparatorAttrBoss, 1, nullptr}; }
// In currency and sign formats the # marks where the formatted number goes, while in a custom
// picture it is an optional digit.
Setting Pattern(ClassID attrClass, const char* text) { return {attrClass, 0, text}; }
Setting Symbol(ClassID attrClass, char32_t symbol) { return {attrClass, static_cast<int32>(symbol), nullptr}; }
Setting Style(ClassID attrClass, int32 uid) { return {attrClass, uid, nullptr}; }

// Each kind of value is stored through its own interface, so the order of the tests matters: known
// classes first, then whatever carries a text, and the rest as UIDs. A new numeric class needs its
// own branch above the text test, or its number would be written as a UID.
InterfacePtr<IPMUnknown> MakeAttribute(const Setting& setting) {
  const ClassID c = setting.attrClass;
  if (c == kZelcorFormulaFormatTypeAttrBoss) {
    InterfacePtr<IZelcorFormulaFormatType> value(
        static_cast<IZelcorFormulaFormatType*>(CreateObject(c, IID_IZELCORFORMULAFORMATTYPE)));
    value->SetFormatType(static_cast<IZelcorFormulaFormatType::FormatType>(setting.number));
    return InterfacePtr<IPMUnknown>(value, IID_IZELCORFORMULAFORMATTYPE);
  }
  if (c == kZelcorFormulaDecimalPlacesAttrBoss || c == kZelcorFormulaLeadingZerosAttrBoss) {
    InterfacePtr<ITextAttrInt16> value(static_cast<ITextAttrInt16*>(CreateObject(c, IID_ITEXTATTRINT16)));
    value->Set(static_cast<int16>(setting.number));
    return InterfacePtr<IPMUnknown>(value, IID_ITEXTATTRINT16);
  }
  if (c == kZelcorFormulaUseThousandsSeparatorAttrBoss) {
    InterfacePtr<ITextAttrBoolean> value(static_cast<ITextAttrBoolean*>(CreateObject(c, IID_ITEXTATTRBOOLEAN)));
    value->Set(setting.number != 0);
    return InterfacePtr<IPMUnknown>(value, IID_ITEXTATTRBOOLEAN);
  }
  if (c == kZelcorFormulaDecimalSymbolAttrBoss || c == kZelcorFormulaThousandsSymbolAttrBoss) {
    InterfacePtr<ITextAttrInt32> value(static_cast<ITextAttrInt32*>(CreateObject(c, IID_ITEXTATTRINT32)));
    value->Set(setting.number);
    return InterfacePtr<IPMUnknown>(value, IID_ITEXTATTRINT32);
  }
  if (setting.text != nullptr) {
    InterfacePtr<ITextAttrString> value(static_cast<ITextAttrString*>(CreateObject(c, IID_ITEXTATTRSTRING)));
    value->Set(PMString(setting.text));
    return InterfacePtr<IPMUnknown>(value, IID_ITEXTATTRSTRING);
  }
  InterfacePtr<ITextAttrUID> value(static_cast<ITextAttrUID*>(CreateObject(c, IID_ITEXTATTRUID)));
  value->Set(UID(static_cast<uint32>(setting.number)));
  return InterfacePtr<IPMUnknown>(value, IID_ITEXTATTRUID);
}

// A story "x" in a document whose workspace holds the built-in number-format attributes, set by the
// default-attributes command as at every opening.
class ZelcorFormatResultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    document = DocumentUtils::NewDocument("format test");
    db = ::GetDataBase(document);
    InterfacePtr<ICommand> newStory(CmdUtils::CreateCommand(kNewUIDCmdBoss));
    InterfacePtr<INewUIDCmdData> data(newStory, IID_INEWUIDCMDDATA);
    data->Set(db, kTextStoryBoss);
    ASSERT_EQ(CmdUtils::ProcessCommand(newStory), kSuccess);
    story = newStory->GetItemList()->At(0);
    InterfacePtr<ITextModelCmds> cmds(db, story, IID_ITEXTMODELCMDS);
    // The single character gives the settings and the formatting calls a range, position 0 with
    // length 1, to work on.
    ASSERT_EQ(Run(cmds->InsertCmd(0, boost::make_shared<WideString>("x"))), kSuccess);
    InterfacePtr<ICommand> defaults(CmdUtils::CreateCommand(kZelcorSetupDefaultAttributesCmdBoss));
    ASSERT_TRUE(defaults);
    defaults->SetItemList(UIDList(document->GetDocWorkSpace()));
    ASSERT_EQ(CmdUtils::ProcessCommand(defaults), kSuccess);
  }
  void TearDown() override { DocumentUtils::CloseDocument(document); }

  // Takes over the command that a factory call returns and releases it after processing. A null
  // command counts as kFailure, so a factory that makes nothing fails the calling assertion
  // instead of being processed.
  static ErrorCode Run(ICommand* made) {
    InterfacePtr<ICommand> command(made);
    return command ? CmdUtils::ProcessCommand(command) : kFailure;
  }

  // Puts the settings on the text itself, over the workspace's defaults.
  void Apply(const std::vector<Setting>& settings) {
    // With no settings nothing is put on the text, so such a case sees the workspace defaults
    // alone.
    if (settings.empty()) return;
    auto list = boost::make_shared<AttributeBossList>();
    for (const Setting& setting : settings) list->ApplyAttribute(MakeAttribute(setting).get());
    InterfacePtr<ITextModelCmds> cmds(db, story, IID_ITEXTMODELCMDS);
    ASSERT_EQ(Run(cmds->ApplyCmd(0, 1, list, kParaAttrStrandBoss)), kSuccess);
  }

  // A new document for the next case of a table.
  void Reset() {
    // Pairs every SetUp with one TearDown, since the test framework itself closes the last
    // document. The document, database and story are replaced, so interfaces taken before the call
    // must not be used after it, and settings have to be applied again.
    TearDown();
    SetUp();
  }

  void ClearDefault(ClassID attrClass) {
    InterfacePtr<ITextAttributes> defaults(document->GetDocWorkSpace(), IID_ITEXTATTRIBUTES);
    // The object only names the class to clear. Asking for IPMPersist instead of a value interface
    // lets one line serve attributes whose values are of different kinds.
    InterfacePtr<IPMUnknown> attribute(CreateObject(attrClass, IID_IPMPERSIST));
    AttributeBossList classes;
    classes.ApplyAttribute(attribute.get());
    ASSERT_EQ(classes.CountBosses(), 1);
    defaults->ClearOverrides(&classes);
  }

  ErrorCode Format(ZelcorTerm* term, WideString* text, UID* charStyle = nullptr, UID* cellStyle = nullptr) {
    // Taken anew for each formatting, so no scanner is held across the edits, undos and document
    // changes between calls.
    InterfacePtr<IComposeScanner> scanner(db, story, IID_ICOMPOSESCANNER);
    return ZelcorFormula::FormatResult(term, scanner.get(), 0, 1, text, charStyle, cellStyle);
  }

  std::string Shown(ZelcorTerm* term) {
    WideString text;
    EXPECT_EQ(Format(term, &text), kSuccess);
    return text.GetUTF8String();
  }

  // Each value at each number of places shows as the fixed conversion prints it.
  void ExpectShownAsFixed(const std::vector<double>& values, const std::vector<int32>& placesList) {
    for (int32 places : placesList) {
      Reset();
      Apply({Places(places)});
      for (double value : values) {
        // The longest text comes from 1e20 at 99 places: 21 digits, the point and 99 zeros make
        // 121 characters. Larger values or more places must still fit the buffer.
        char buffer[400];
        const std::to_chars_result printed =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places);
        ZelcorNumberTerm term(value);
        EXPECT_EQ(Shown(&term), std::string(buffer, printed.ptr)) << value << " at " << places;
      }
    }
  }

  IDocument* document = nullptr;
  IDataBase* db = nullptr;
  UID story = kInvalidUID;
};

struct NumberCase {
  const char* name;
  std::vector<Setting> settings;
  double value;
  const char* expected;
};

// The size of the number is formatted first, then put into the currency format, and the result
// into the format for its sign. With grouping, -1234.5 becomes 1,234.50, then $1,234.50, then
// -$1,234.50. A currency or sign format without # is passed over and leaves the text as it was.
TEST_F(ZelcorFormatResultTest, NumbersFollowTheFormatTypeAndSignFormats) {
  // Leading zeros count as digits for grouping: 12 with five digits is 00012 and shows as 00,012.
  // Percentages are multiplied by 100 before the places apply, so 0.256 at one place gives 25.6%.
  // General and custom types format the size too, which is why -5 gets one minus and not two.
  const std::vector<NumberCase> cases = {
      {"defaults", {}, 1234.5, "1234.50"},
      {"negative", {}, -3, "-3.00"},
      {"below one", {}, 0.5, "0.50"},
      {"zero", {}, 0, "0.00"},
      {"tiny negative counts as zero", {}, -0.000000001, "0.00"},
      {"leading zeros", {Zeros(3)}, 0.5, "000.50"},
      {"grouped leading zeros", {Zeros(5), Places(0), Grouping()}, 12, "00,012"},
      {"no places, grouped from the end", {Places(0), Grouping()}, 1234567, "1,234,567"},
      {"symbols swapped",
       {Grouping(), Symbol(kZelcorFormulaDecimalSymbolAttrBoss, U','),
        Symbol(kZelcorFormulaThousandsSymbolAttrBoss, U'.')},
       1234567.891,
       "1.234.567,89"},
      {"currency grouped", {Type(2), Grouping()}, 1234.5, "$1,234.50"},
      {"negative currency grouped", {Type(2), Grouping()}, -1234.5, "-$1,234.50"},
      {"currency without #", {Type(2), Pattern(kZelcorFormulaCurrencyFormatAttrBoss, "EUR")}, 5, "5.00"},
      {"currency with escapes",
       {Type(2), Pattern(kZelcorFormulaCurrencyFormatAttrBoss, "#^sEUR")},
       5,
       "5.00\xC2\xA0"
       "EUR"},
      {"percentage", {Type(3), Places(1)}, 0.256, "25.6%"},
      {"scientific", {Type(4)}, 12345, "1.23E+04"},
      {"scientific ignores symbols", {Type(4), Symbol(kZelcorFormulaDecimalSymbolAttrBoss, U',')}, 12345, "1.23E+04"},
      {"bracketed negatives", {Pattern(kZelcorFormulaNegativeFormatAttrBoss, "(#)")}, -3, "(3.00)"},
      {"sign format without # leaves the text", {Pattern(kZelcorFormulaPositiveFormatAttrBoss, "n/a")}, 3, "3.00"},
      {"sign format escape",
       {Pattern(kZelcorFormulaNegativeFormatAttrBoss, "^=#")},
       -3,
       "\xE2\x80\x93"
       "3.00"},
      {"unknown type formats as number", {Type(9)}, 1.5, "1.50"},
      {"general", {Type(0)}, 1.0 / 3.0, "0.3333333"},
      {"general negative has one minus", {Type(0)}, -5, "-5"},
      {"general bracketed", {Type(0), Pattern(kZelcorFormulaNegativeFormatAttrBoss, "(#)")}, -5, "(5)"},
      {"general large", {Type(0)}, 12345678, "1.234568e+07"},
      {"custom", {Type(5), Pattern(kZelcorFormulaCustomFormatAttrBoss, "#,##0.00")}, -1234.5, "-1,234.50"},
      {"custom default", {Type(5)}, 2, "2"},
      {"custom symbols",
       {Type(5), Pattern(kZelcorFormulaCustomFormatAttrBoss, "#,##0.00"),
        Symbol(kZelcorFormulaDecimalSymbolAttrBoss, U','), Symbol(kZelcorFormulaThousandsSymbolAttrBoss, U' ')},
       1234.5,
       "1 234,50"},
      {"custom escapes", {Type(5), Pattern(kZelcorFormulaCustomFormatAttrBoss, "0^t0")}, 12, "1\t2"},
      {"negative places count as none", {Places(-3)}, 2.6, "3"},
      {"negative zeros count as none", {Zeros(-4), Places(1)}, 0.26, "0.3"},
      {"symbol code 0 stands for the usual", {Symbol(kZelcorFormulaDecimalSymbolAttrBoss, 0)}, 1.5, "1.50"},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Apply(c.settings);
    ZelcorNumberTerm term(c.value);
    EXPECT_EQ(Shown(&term), c.expected);
  }
}

// Except under the general type, a text that starts with a number is formatted as that number, so
// "12abc" shows as 12.00. Other texts count as positive whatever they look like: under general,
// "-5" keeps its own minus and goes into the positive format, giving <-5>.
TEST_F(ZelcorFormatResultTest, TextsShowAsTheyReadUnlessTheyReadAsNumbers) {
  struct TextCase {
    const char* name;
    std::vector<Setting> settings;
    const char* text;
    const char* expected;
  };
  const std::vector<TextCase> cases = {
      {"number text under number", {}, "12abc", "12.00"},
      {"negative number text", {}, "-12abc", "-12.00"},
      {"no number", {Pattern(kZelcorFormulaPositiveFormatAttrBoss, "<#>")}, "abc", "<abc>"},
      {"general text", {Type(0)}, "12abc", "12abc"},
      {"general negative text takes the positive format",
       {Type(0), Pattern(kZelcorFormulaPositiveFormatAttrBoss, "<#>")},
       "-5",
       "<-5>"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Apply(c.settings);
    ZelcorStringTerm term{WideString(c.text)};
    EXPECT_EQ(Shown(&term), c.expected);
  }
}

// Whole numbers are printed digit by digit: they must show as the fixed conversion prints them.
TEST_F(ZelcorFormatResultTest, WholeNumbersShowAsTheFixedConversion) {
  // 1e20 lies beyond the range of a 64-bit integer, about 1.8e19, and must still show all its
  // digits. 2.5 is the one value with a fraction; at 0 places it is a tie and shows as 2.
  ExpectShownAsFixed({0, 1, 7, 10, 2048, 999999999999999, 1e15, 4503599627370496.0, 1e20, 2.5}, {0, 1, 2, 5, 99});
}

// Fractions below 1e15 are printed from their exact binary value: ties round to even as the fixed
// conversion rounds them.
TEST_F(ZelcorFormatResultTest, FractionsShowAsTheFixedConversion) {
  // 0.5, 1.5 and 2.5 are exact ties at 0 places and show as 0, 2 and 2. 1.005 and 2.675 are stored
  // slightly below the half, so two places give 1.00 and 2.67. This differs from custom pictures,
  // where 0.125 and 1.005 round up. The last value, 999999999999999.875, is exact in binary and
  // carries into a sixteenth digit at 0 places.
  const std::vector<double> values = {0.5,
                                      1.5,
                                      2.5,
                                      0.125,
                                      0.375,
                                      1.005,
                                      2.675,
                                      0.1,
                                      1e-7,
                                      123.456,
                                      1.0 / 3,
                                      0.0625,
                                      999.9999,
                                      1e-300,
                                      5e-324,
                                      0.999,
                                      9.995,
                                      0.049999999,
                                      12345.675,
                                      0.25,
                                      1.2345e14 + 0.5,
                                      999999999999999.9,
                                      1e15 - 0.125};
  ExpectShownAsFixed(values, {0, 1, 2, 3, 5, 15, 19, 20, 99});
}

TEST_F(ZelcorFormatResultTest, SettingsOutOfRangeNeverOverrunTheText) {
  Apply({Places(200)});
  ZelcorNumberTerm onePointFive(1.5);
  EXPECT_EQ(Shown(&onePointFive), "1.5" + std::string(98, '0')) << "places are clamped to 99";

  // Laid over the first settings without a new document. The largest double has 309 integer
  // digits, which make 103 full groups, so the text starts with "179," and no leading zero. It is
  // a whole number, so its 99 places are all zeros.
  Apply({Places(99), Zeros(32767), Grouping()});
  ZelcorNumberTerm largest(std::numeric_limits<double>::max());
  const std::string text = Shown(&largest);
  EXPECT_EQ(text.substr(text.size() - 100), "." + std::string(99, '0'));
  EXPECT_EQ(text.substr(0, 4), "179,");

  // Values that are not finite show a question mark but still return kSuccess, which Shown checks;
  // the custom type below follows the same rule.
  ZelcorNumberTerm infinite(std::numeric_limits<double>::infinity());
  EXPECT_EQ(Shown(&infinite), "?");
  Apply({Type(5), Pattern(kZelcorFormulaCustomFormatAttrBoss, "0.00")});
  ZelcorNumberTerm notANumber(std::nan(""));
  EXPECT_EQ(Shown(&notANumber), "?");
}

// Zero takes the positive styles, and so does -1e-9, which is small enough to count as zero just
// as it does for the minus sign.
TEST_F(ZelcorFormatResultTest, TheSignChoosesTheStyles) {
  Apply({Style(kZelcorFormulaPositiveCharStyleAttrBoss, 11), Style(kZelcorFormulaPositiveCellStyleAttrBoss, 12),
         Style(kZelcorFormulaNegativeCharStyleAttrBoss, 21), Style(kZelcorFormulaNegativeCellStyleAttrBoss, 22)});
  struct StyleCase {
    const char* name;
    double value;
    uint32 charStyle;
    uint32 cellStyle;
  };
  for (const StyleCase& c : std::vector<StyleCase>{
           {"negative", -3, 21, 22}, {"positive", 3, 11, 12}, {"zero", 0, 11, 12}, {"tiny negative", -1e-9, 11, 12}}) {
    ZelcorNumberTerm term(c.value);
    WideString text;
    UID charStyle = kInvalidUID;
    UID cellStyle = kInvalidUID;
    EXPECT_EQ(Format(&term, &text, &charStyle, &cellStyle), kSuccess) << c.name;
    EXPECT_EQ(charStyle, UID(c.charStyle)) << c.name;
    EXPECT_EQ(cellStyle, UID(c.cellStyle)) << c.name;
  }
  ZelcorNumberTerm negative(-3);
  UID charStyle = kInvalidUID;
  EXPECT_EQ(Format(&negative, nullptr, &charStyle, nullptr), kSuccess) << "without a text only the styles are read";
  EXPECT_EQ(charStyle, UID(21));
}

// The attributes are read as they are needed, so a failure leaves behind what was written up to
// then. With the type or a symbol missing the text is still "before"; with the negative format
// missing the number has already been written, without its sign, as 3.00. The thousands symbol
// matters only with grouping and the custom format only with type 5, hence their settings.
TEST_F(ZelcorFormatResultTest, AMissingAttributeFailsAndKeepsWhatWasWritten) {
  struct MissingCase {
    const char* name;
    ClassID missing;
    std::vector<Setting> settings;
    const char* textAfter;
  };
  const std::vector<MissingCase> cases = {
      {"format type", kZelcorFormulaFormatTypeAttrBoss, {}, "before"},
      {"decimal symbol", kZelcorFormulaDecimalSymbolAttrBoss, {}, "before"},
      {"thousands symbol when grouping", kZelcorFormulaThousandsSymbolAttrBoss, {Grouping()}, "before"},
      {"custom format", kZelcorFormulaCustomFormatAttrBoss, {Type(5)}, "before"},
      {"negative format", kZelcorFormulaNegativeFormatAttrBoss, {}, "3.00"},
  };
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    // Has to come after Reset, which fills the workspace with a full set of defaults again.
    ClearDefault(c.missing);
    Apply(c.settings);
    ZelcorNumberTerm term(-3);
    WideString text("before");
    UID charStyle(99);
    EXPECT_EQ(Format(&term, &text, &charStyle), kFailure);
    EXPECT_EQ(text.GetUTF8String(), c.textAfter);
    EXPECT_EQ(charStyle, UID(99)) << "styles not reached stay as the caller set them";
  }
  // Goes on with the document of the last case, where the negative format is missing as well. A
  // positive number needs neither, so the call succeeds and overwrites the preset 99 with the
  // default of no style.
  ClearDefault(kZelcorFormulaNegativeCellStyleAttrBoss);
  ZelcorNumberTerm positive(3);
  UID cellStyle(99);
  EXPECT_EQ(Format(&positive, nullptr, nullptr, &cellStyle), kSuccess) << "only the chosen member is read";
  EXPECT_EQ(cellStyle, kInvalidUID);
}

// Settings come from the text, its character style and the workspace, and a change to any of them
// must show in the very next formatting. The steps run in order on one document, and each expected
// text depends on the changes still in force from the steps before it.
TEST_F(ZelcorFormatResultTest, FormattingsFollowEveryChangeOfTheStylesBetweenThem) {
  InterfacePtr<IStyleGroupManager> styles(document->GetDocWorkSpace(), IID_ISTYLEGROUPMANAGER);
  const UID money = styles->CreateStyle(IStyleInfo::kCharacter, "Money");
  // Writes settings straight to the attributes of the workspace or of a style. The transaction
  // makes them one unit, so a single Undo takes back exactly this change.
  auto set = [&](const UIDRef& object, const std::vector<Setting>& settings) {
    AttributeBossList list;
    for (const Setting& setting : settings) list.ApplyAttribute(MakeAttribute(setting).get());
    InterfacePtr<ITextAttributes> attributes(object, IID_ITEXTATTRIBUTES);
    db->BeginTransaction("change");
    attributes->ApplyAttributes(&list);
    db->EndTransaction();
  };
  const UIDRef workspace = document->GetDocWorkSpace();
  InterfacePtr<ITextModelCmds> cmds(db, story, IID_ITEXTMODELCMDS);
  struct Step {
    const char* what;
    std::function<void()> change;
    double value;
    const char* expected;
  };
  // Changes made in a bare transaction are taken back with db->Undo, the one made by a command in
  // Apply with CmdUtils::UndoCommand. A style's setting wins over the default: once the style has
  // 0 places, 1234.25 shows as $1234 although the workspace says 3.
  const Step steps[] = {
      {"the defaults", [] {}, 1234.25, "1234.25"},
      {"the defaults again", [] {}, 1234.25, "1234.25"},
      {"the defaults' places", [&] { set(workspace, {Places(3)}); }, 1234.25, "1234.250"},
      {"the defaults' grouping", [&] { set(workspace, {Grouping()}); }, 1234.25, "1,234.250"},
      {"the grouping undone", [&] { db->Undo(); }, 1234.25, "1234.250"},
      {"a character style applied",
       [&] {
         set(UIDRef(db, money), {Type(2)});
         EXPECT_EQ(Run(cmds->ApplyStyleCmd(0, 1, money, kFalse)), kSuccess);
       },
       1234.25, "$1234.250"},
      {"the style's places", [&] { set(UIDRef(db, money), {Places(0)}); }, 1234.25, "$1234"},
      {"a negative format of the defaults",
       [&] { set(workspace, {Pattern(kZelcorFormulaNegativeFormatAttrBoss, "(#)")}); }, -3, "($3)"},
      {"zeros of the text's own", [&] { Apply({Zeros(6)}); }, 1234.25, "$001234"},
      {"those undone", [&] { CmdUtils::UndoCommand(db); }, 1234.25, "$1234"},
      {"the style deleted",
       [&] {
         // The text still refers to the style when it goes. Type and places then fall back to the
         // workspace, so -3 loses its $ and shows three places, in the brackets set there earlier.
         db->BeginTransaction("delete");
         db->DeleteUID(money);
         db->EndTransaction();
       },
       -3, "(3.000)"},
      {"the deletion undone", [&] { db->Undo(); }, 1234.25, "$1234"},
  };
  for (const Step& step : steps) {
    step.change();
    ZelcorNumberTerm term(step.value);
    EXPECT_EQ(Shown(&term), step.expected) << step.what;
    EXPECT_EQ(Shown(&term), step.expected) << step.what << ", formatted again";
  }
}

}  // namespace
