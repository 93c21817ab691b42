#include "src/celltext/ZelcorInsertFormulaCmd.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include "host/commands/CmdUtils.h"
#include "host/commands/CommandIDs.h"
#include "host/commands/ErrorUtils.h"
#include "host/commands/INewUIDCmdData.h"
#include "host/object/HostClassIDs.h"
#include "host/object/IDataInterfaces.h"
#include "host/object/InterfacePtr.h"
#include "host/text/IItemStrand.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/TextIDs.h"
#include "src/celltext/IZelcorFormulaOtherMarkerData.h"
#include "src/celltext/ZelcorAddFormulaCmd.h"
#include "src/celltext/ZelcorNewFormula.h"
#include "src/common/ZelcorID.h"
#include "src/common/ZelcorLog.h"
#include "src/engine/IZelcorFormula.h"

namespace {

// A new object of the class made by the host's new-UID command, or kInvalidUID (logged).
UID NewMarkerObject(IDataBase* db, ClassID markerClass) {
  InterfacePtr<ICommand> newUIDCmd(CmdUtils::CreateCommand(kNewUIDCmdBoss));
  ZELCOR_CHECK_NIL(newUIDCmd, kInvalidUID);
  InterfacePtr<INewUIDCmdData> newUIDCmdData(newUIDCmd, IID_INEWUIDCMDDATA);
  ZELCOR_CHECK_NIL(newUIDCmdData, kInvalidUID);
  newUIDCmdData->Set(db, markerClass);
  if (CmdUtils::ProcessCommand(newUIDCmd) != kSuccess) {
    ZELCOR_LOG_FAILED("newUIDCmd");
    return kInvalidUID;
  }
  ZELCOR_CHECK_NIL(newUIDCmd->GetItemList(), kInvalidUID);
  ZELCOR_CHECK(newUIDCmd->GetItemList()->Length() == 1, kInvalidUID);
  return newUIDCmd->GetItemList()->At(0);
}

// Processes a formula command on the one formula; false when it cannot be made or fails (logged).
bool ProcessOnFormula(ClassID commandClass, const UIDRef& formula) {
  InterfacePtr<ICommand> formulaCmd(CmdUtils::CreateCommand(commandClass));
  ZELCOR_CHECK_NIL(formulaCmd, false);
  formulaCmd->SetItemList(UIDList(formula));
  if (CmdUtils::ProcessCommand(formulaCmd) != kSuccess) {
    ZELCOR_LOG_FAILED("formulaCmd");
    return false;
  }
  return true;
}

// The two marker characters. The insert command only reads them, so one string serves every insertion.
const boost::shared_ptr<WideString>& MarkerCharacters() {
  static const boost::shared_ptr<WideString> markers = [] {
    boost::shared_ptr<WideString> both = boost::make_shared<WideString>();
    both->Append(UTF32TextChar(0xFEFF));
    both->Append(UTF32TextChar(0xFEFF));
    return both;
  }();
  return markers;
}

}  // namespace

PMString* ZelcorInsertFormulaCmd::CreateName() { return new PMString("zq14f6kZelcorInsertFormulaCmdKey"); }

void ZelcorInsertFormulaCmd::Do() {
  const UIDRef formula = Insert();
  // A caller finds either exactly the new formula or nothing.
  if (formula.GetUID() == kInvalidUID) {
    SetItemList(UIDList());
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return;
  }
  SetItemList(UIDList(formula));
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

UIDRef ZelcorInsertFormulaCmd::Insert() {
  const UIDList* items = GetItemList();
  ZELCOR_CHECK_NIL(items, UIDRef::gNull);
  ZELCOR_CHECK(items->Length() == 1, UIDRef::gNull);
  IDataBase* db = items->GetDataBase();
  ZELCOR_CHECK_NIL(db, UIDRef::gNull);
  const UIDRef storyRef = items->GetRef(0);

  InterfacePtr<IIntData> intData(this, IID_IINTDATA);
  ZELCOR_CHECK_NIL(intData, UIDRef::gNull);
  InterfacePtr<IWideStringData> wstringData(this, IID_IWIDESTRINGDATA);
  ZELCOR_CHECK_NIL(wstringData, UIDRef::gNull);
  const TextIndex at = intData->Get();
  // The command's own data holds the source until it ends; nothing below changes it.
  const WideString& source = wstringData->Get();

  // The position is checked before anything is made, so that a bad one changes nothing.
  InterfacePtr<ITextModel> textModel(storyRef, IID_ITEXTMODEL);
  ZELCOR_CHECK_NIL(textModel, UIDRef::gNull);
  ZELCOR_CHECK(at >= 0 && at < textModel->TotalLength(), UIDRef::gNull);

  const UID startMarker = NewMarkerObject(db, kZelcorFormulaOwnedItemBoss);
  if (startMarker == kInvalidUID) return UIDRef::gNull;
  const UID endMarker = NewMarkerObject(db, kZelcorFormulaEndOwnedItemBoss);
  if (endMarker == kInvalidUID) return UIDRef::gNull;

  InterfacePtr<IZelcorFormulaOtherMarkerData> startLink(db, startMarker, IID_IZELCORFORMULAOTHERMARKERDATA);
  ZELCOR_CHECK_NIL(startLink, UIDRef::gNull);
  InterfacePtr<IZelcorFormulaOtherMarkerData> endLink(db, endMarker, IID_IZELCORFORMULAOTHERMARKERDATA);
  ZELCOR_CHECK_NIL(endLink, UIDRef::gNull);
  startLink->SetOtherMarkerUID(endMarker);
  endLink->SetOtherMarkerUID(startMarker);

  const boost::shared_ptr<WideString>& markers = MarkerCharacters();
  ZELCOR_CHECK_NIL(markers.get(), UIDRef::gNull);

  InterfacePtr<ITextModelCmds> textModelCmds(textModel, IID_ITEXTMODELCMDS);
  ZELCOR_CHECK_NIL(textModelCmds, UIDRef::gNull);
  InterfacePtr<ICommand> insertCmd(textModelCmds->InsertCmd(at, markers, nullptr));
  ZELCOR_CHECK_NIL(insertCmd, UIDRef::gNull);
  if (CmdUtils::ProcessCommand(insertCmd) != kSuccess) {
    ZELCOR_LOG_FAILED("insertCmd");
    return UIDRef::gNull;
  }

  InterfacePtr<IItemStrand> ownedItemStrand(
      static_cast<IItemStrand*>(textModel->QueryStrand(kOwnedItemStrandBoss, IID_IITEMSTRAND)));
  ZELCOR_CHECK_NIL(ownedItemStrand, UIDRef::gNull);
  ZELCOR_CHECK_SUCCESS(ownedItemStrand->SetOwnedUID(at, startMarker), UIDRef::gNull);
  ZELCOR_CHECK_SUCCESS(ownedItemStrand->SetOwnedUID(at + 1, endMarker), UIDRef::gNull);

  InterfacePtr<IZelcorFormula> formula(startLink, IID_IZELCORFORMULA);
  ZELCOR_CHECK_NIL(formula, UIDRef::gNull);
  // Text that does not parse is inserted all the same, with the terms parsed before the fault; its
  // result then shows the error.
  formula->SetString(source, nullptr, nullptr);
  // The context is recorded here, where the markers are new to this command and so need no copy for
  // undo; the add command reads the same context and leaves it as it is.
  InterfacePtr<IUIDData> context(formula, IID_IUIDDATA);
  ZELCOR_CHECK_NIL(context, UIDRef::gNull);
  UID table = kInvalidUID;
  const UID contextUID = ZelcorAddFormulaCmd::ContextAt(db, textModel, at, &table);
  context->Set(db, contextUID);

  const UIDRef formulaRef(db, startMarker);
  // The add and evaluate commands take the place, context and span made and read here while the strand
  // still binds the markers there.
  const ZelcorNewFormula made{formulaRef,        endMarker, textModel,  ownedItemStrand,
                              storyRef.GetUID(), at,        contextUID, table};
  const ZelcorNewFormula::Telling telling(made);
  if (!ProcessOnFormula(kZelcorAddFormulaCmdBoss, formulaRef)) return UIDRef::gNull;
  if (source.CharCount() > 0 && !ProcessOnFormula(kZelcorEvaluateFormulaCmdBoss, formulaRef)) return UIDRef::gNull;
  return formulaRef;
}
