/*
 * Brings one item's text attributes to the built-in number-format values, leaving matching ones
 * alone unless a style is incomplete. Do takes the single item, tests a style for completeness,
 * then walks kBuiltInAttributes, compares current values and gathers new attribute objects, which
 * it applies in one call at the end. The value kind of a row ties ValueInterface, HoldsBuiltIn and
 * SetBuiltIn together: the last two cast without checking, so all three must agree on the
 * interface for a kind.
 */
#include "src/celltext/ZelcorSetupDefaultAttributesCmd.h"

#include <memory>

#include "host/commands/ErrorUtils.h"
#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/db/UIDList.h"
#include "host/object/HostBoss.h"
#include "host/object/InterfacePtr.h"
#include "host/text/AttributeBossList.h"
#include "host/text/IStyleUnpacker.h"
#include "host/text/ITextAttributes.h"
#include "host/text/TextAttrValues.h"
#include "host/text/TextIDs.h"
#include "src/celltext/IZelcorFormulaFormatType.h"
#include "src/common/ZelcorID.h"
#include "src/common/ZelcorLog.h"

namespace {

// A new kind needs a case in all three switches below; one left out would reach the UID handling
// after the switch.
enum ValueKind { kFormatTypeValue, kInt16Value, kBooleanValue, kCharacterValue, kStringValue, kUIDValue };

// One row of the table: mKind decides whether mNumber or mText counts, and for kUIDValue neither
// is read. Character rows keep the code in mNumber, so U'.' is stored as 46.
struct BuiltInAttribute {
  ClassID mClass;
  ValueKind mKind;
  int32 mNumber;      // format type, int16, boolean, character code
  const char* mText;  // string values
};

// In ClassID order, the order in which they are handled.
const BuiltInAttribute kBuiltInAttributes[] = {
    {kZelcorFormulaFormatTypeAttrBoss, kFormatTypeValue, IZelcorFormulaFormatType::kNumber, nullptr},
    {kZelcorFormulaDecimalPlacesAttrBoss, kInt16Value, 2, nullptr},
    {kZelcorFormulaLeadingZerosAttrBoss, kInt16Value, 1, nullptr},
    {kZelcorFormulaUseThousandsSeparatorAttrBoss, kBooleanValue, 0, nullptr},
    {kZelcorFormulaCurrencyFormatAttrBoss, kStringValue, 0, "$#"},
    {kZelcorFormulaPercentageFormatAttrBoss, kStringValue, 0, "#%"},
    {kZelcorFormulaDecimalSymbolAttrBoss, kCharacterValue, U'.', nullptr},
    {kZelcorFormulaThousandsSymbolAttrBoss, kCharacterValue, U',', nullptr},
    {kZelcorFormulaPositiveFormatAttrBoss, kStringValue, 0, "#"},
    {kZelcorFormulaPositiveCharStyleAttrBoss, kUIDValue, 0, nullptr},
    {kZelcorFormulaPositiveCellStyleAttrBoss, kUIDValue, 0, nullptr},
    {kZelcorFormulaNegativeFormatAttrBoss, kStringValue, 0, "-#"},
    {kZelcorFormulaNegativeCharStyleAttrBoss, kUIDValue, 0, nullptr},
    {kZelcorFormulaNegativeCellStyleAttrBoss, kUIDValue, 0, nullptr},
    {kZelcorFormulaCustomFormatAttrBoss, kStringValue, 0, "#.#"},
};

// A style counts as complete without the three positive attributes.
const ClassID kRequiredInStyle[] = {
    kZelcorFormulaFormatTypeAttrBoss,        kZelcorFormulaDecimalPlacesAttrBoss,
    kZelcorFormulaLeadingZerosAttrBoss,      kZelcorFormulaUseThousandsSeparatorAttrBoss,
    kZelcorFormulaCurrencyFormatAttrBoss,    kZelcorFormulaPercentageFormatAttrBoss,
    kZelcorFormulaDecimalSymbolAttrBoss,     kZelcorFormulaThousandsSymbolAttrBoss,
    kZelcorFormulaNegativeFormatAttrBoss,    kZelcorFormulaNegativeCharStyleAttrBoss,
    kZelcorFormulaNegativeCellStyleAttrBoss, kZelcorFormulaCustomFormatAttrBoss,
};

// The interface through which an attribute of this kind gives its value. Do asks both
// QueryByClassID and CreateObject for exactly this one, which is what makes the casts in
// HoldsBuiltIn and SetBuiltIn fit.
PMIID ValueInterface(ValueKind kind) {
  switch (kind) {
    case kFormatTypeValue:
      return IID_IZELCORFORMULAFORMATTYPE;
    case kInt16Value:
      return IID_ITEXTATTRINT16;
    case kBooleanValue:
      return IID_ITEXTATTRBOOLEAN;
    case kCharacterValue:
      return IID_ITEXTATTRINT32;
    case kStringValue:
      return IID_ITEXTATTRSTRING;
    case kUIDValue:
      break;
  }
  return IID_ITEXTATTRUID;
}

// Whether the value interface holds the built-in value.
bool HoldsBuiltIn(const IPMUnknown* value, const BuiltInAttribute& attribute) {
  switch (attribute.mKind) {
    case kFormatTypeValue:
      return static_cast<const IZelcorFormulaFormatType*>(value)->GetFormatType() == attribute.mNumber;
    case kInt16Value:
      return static_cast<const ITextAttrInt16*>(value)->Get() == static_cast<int16>(attribute.mNumber);
    case kBooleanValue:
      // The row's mNumber is not read for booleans: the one boolean row has 0, and SetBuiltIn
      // writes kFalse to match. A row that defaults to true would need both places changed.
      return static_cast<const ITextAttrBoolean*>(value)->Get() == 0;
    case kCharacterValue:
      return static_cast<const ITextAttrInt32*>(value)->Get() == attribute.mNumber;
    case kStringValue:
      return !(static_cast<const ITextAttrString*>(value)->Get() != PMString(attribute.mText));
    case kUIDValue:
      break;
  }
  return static_cast<const ITextAttrUID*>(value)->Get() == kInvalidUID;
}

// Must write what HoldsBuiltIn accepts for the same row; otherwise a later run would find a
// difference and apply the attribute again.
void SetBuiltIn(IPMUnknown* value, const BuiltInAttribute& attribute) {
  switch (attribute.mKind) {
    case kFormatTypeValue:
      static_cast<IZelcorFormulaFormatType*>(value)->SetFormatType(
          static_cast<IZelcorFormulaFormatType::FormatType>(attribute.mNumber));
      return;
    case kInt16Value:
      static_cast<ITextAttrInt16*>(value)->Set(static_cast<int16>(attribute.mNumber));
      return;
    case kBooleanValue:
      static_cast<ITextAttrBoolean*>(value)->Set(kFalse);
      return;
    case kCharacterValue:
      static_cast<ITextAttrInt32*>(value)->Set(attribute.mNumber);
      return;
    case kStringValue:
      static_cast<ITextAttrString*>(value)->Set(PMString(attribute.mText));
      return;
    case kUIDValue:
      break;
  }
  static_cast<ITextAttrUID*>(value)->Set(kInvalidUID);
}

// A failure leaves the item as it was: attributes are applied only at the end.
void Fail() { ErrorUtils::PMSetGlobalErrorCode(kFailure); }

}  // namespace

PMString* ZelcorSetupDefaultAttributesCmd::CreateName() {
  return new PMString("zq14f6kZelcorSetupDefaultAttributesCmdKey");
}

void ZelcorSetupDefaultAttributesCmd::Do() {
  const UIDList* items = GetItemList();
  if (items == nullptr || items->Length() != 1) {
    ZELCOR_LOG_FALSE("itemList->Length() == 1");
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return;
  }
  const UIDRef item = items->GetRef(0);
  if (item.GetDataBase() == nullptr) {
    ZELCOR_LOG_NIL("db");
    return Fail();
  }
  InterfacePtr<ITextAttributes> textAttributes(item, IID_ITEXTATTRIBUTES);
  if (!textAttributes) {
    ZELCOR_LOG_NIL("textAttributes");
    return Fail();
  }

  bool applyAll = false;
  // Only a style is tested for completeness; a workspace skips this and is compared value by
  // value.
  if (::GetClass(textAttributes) == kStyleBoss) {
    IDataBase* db = items->GetDataBase();
    if (db == nullptr) {
      ZELCOR_LOG_NIL("db");
      return Fail();
    }
    InterfacePtr<IStyleUnpacker> styleUnpacker(db, kRootUID, IID_ISTYLEUNPACKER);
    if (!styleUnpacker) {
      ZELCOR_LOG_NIL("styleUnpacker");
      return Fail();
    }
    std::unique_ptr<AttributeBossList> unpackedAttrList(styleUnpacker->UnpackStyle(item.GetUID()));
    if (!unpackedAttrList) {
      ZELCOR_LOG_NIL("unpackedAttrList");
      return Fail();
    }
    // A style that lacks one of them is given all fifteen anew, so that it resolves them by itself.
    for (ClassID required : kRequiredInStyle) {
      // One missing attribute settles it: a style without the custom format but with the other
      // eleven sets applyAll, while one that lacks only the positive format does not.
      if (!unpackedAttrList->ContainsAttribute(required)) {
        applyAll = true;
        break;
      }
    }
  }

  // Values are compared first, so that an item that holds the defaults is not touched at all.
  AttributeBossList attrListToApply;
  for (const BuiltInAttribute& attribute : kBuiltInAttributes) {
    const PMIID valueInterface = ValueInterface(attribute.mKind);
    InterfacePtr<IPMUnknown> current(textAttributes->QueryByClassID(attribute.mClass, valueInterface));
    // A row is skipped only when the attribute is found and matches. With applyAll off, a
    // workspace whose decimal places are 3 and whose other values match yields a list of one
    // attribute; with applyAll on, all fifteen are made even where the values match.
    if (!applyAll && current && HoldsBuiltIn(current.get(), attribute)) continue;
    InterfacePtr<IPMUnknown> created(CreateObject(attribute.mClass, valueInterface));
    // Nothing has reached the item yet, so a failure on the fifteenth row also drops whatever the
    // fourteen before it added to the local list.
    if (!created) {
      ZELCOR_LOG_NIL("attribute");
      return Fail();
    }
    SetBuiltIn(created.get(), attribute);
    attrListToApply.ApplyAttribute(created.get(), kInvalidClass);
  }
  // An empty list means that the item already held the built-in values, which still counts as
  // success.
  if (attrListToApply.CountBosses() > 0) textAttributes->ApplyAttributes(&attrListToApply);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}
