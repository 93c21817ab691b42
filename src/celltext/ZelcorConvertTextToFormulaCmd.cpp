/*
 * Turns a range of a story's text into a formula at the same place: the text is read, deleted, and
 * handed as the source to the insert command. Convert does these steps and answers whether they
 * worked, and Do turns that answer into the item list and the global error code. The item list
 * holds the story on entry and the new formula afterwards.
 */
#include "src/celltext/ZelcorConvertTextToFormulaCmd.h"

#include <utility>

#include "host/commands/CmdUtils.h"
#include "host/commands/CommandIDs.h"
#include "host/commands/ErrorUtils.h"
#include "host/commands/IRangeData.h"
#include "host/object/HostClassIDs.h"
#include "host/object/IDataInterfaces.h"
#include "host/object/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/TextIDs.h"
#include "src/common/ZelcorID.h"
#include "src/common/ZelcorLog.h"

PMString* ZelcorConvertTextToFormulaCmd::CreateName() {
  return new PMString("zq14f6kZelcorConvertTextToFormulaTextXCmdKey");
}

void ZelcorConvertTextToFormulaCmd::Do() {
  UIDList formula;
  if (!Convert(&formula)) {
    // Emptied on failure, so that the story put in by the caller is not taken for a new formula.
    SetItemList(UIDList());
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return;
  }
  SetItemList(formula);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

// Writes *formula only as its last step, so on false the caller's list is unchanged.
bool ZelcorConvertTextToFormulaCmd::Convert(UIDList* formula) {
  ZELCOR_CHECK_NIL(GetItemList(), false);
  ZELCOR_CHECK(GetItemList()->Length() == 1, false);
  const UIDRef storyRef = GetItemList()->GetRef(0);
  InterfacePtr<ITextModel> textModel(storyRef, IID_ITEXTMODEL);
  ZELCOR_CHECK_NIL(textModel, false);
  InterfacePtr<IRangeData> rangeData(this, IID_IRANGEDATA);
  ZELCOR_CHECK_NIL(rangeData, false);
  const TextIndex start = rangeData->GetStart();
  const TextIndex end = rangeData->GetEnd();
  // A range outside the story is refused before anything is read or deleted.
  ZELCOR_CHECK(0 <= start && start <= end && end <= textModel->TotalLength(), false);

  // Read before the deletion, which takes these characters out of the story. With start 10 and end
  // 14, four characters are read and deleted, and the formula goes in at 10.
  WideString source = textModel->GetText(start, end - start);

  InterfacePtr<ITextModelCmds> textModelCmds(textModel, IID_ITEXTMODELCMDS);
  ZELCOR_CHECK_NIL(textModelCmds, false);
  // With start equal to end there is nothing to delete, and the formula is inserted with an empty
  // source.
  if (end > start) {
    InterfacePtr<ICommand> deleteTextCmd(textModelCmds->DeleteCmd(start, end - start, 0));
    if (!deleteTextCmd || CmdUtils::ProcessCommand(deleteTextCmd) != kSuccess) {
      ZELCOR_LOG_FAILED("deleteTextCmd");
      return false;
    }
  }

  InterfacePtr<ICommand> insertFormulaCmd(CmdUtils::CreateCommand(kZelcorInsertFormulaCmdBoss));
  ZELCOR_CHECK_NIL(insertFormulaCmd, false);
  insertFormulaCmd->SetItemList(UIDList(storyRef));
  InterfacePtr<IIntData> intData(insertFormulaCmd, IID_IINTDATA);
  ZELCOR_CHECK_NIL(intData, false);
  // Still the right place after the deletion, which removed characters only from start onwards.
  intData->Set(start);
  InterfacePtr<IWideStringData> wstringData(insertFormulaCmd, IID_IWIDESTRINGDATA);
  ZELCOR_CHECK_NIL(wstringData, false);
  // The command's data takes the source over: nothing below reads it.
  wstringData->Take(std::move(source));
  if (CmdUtils::ProcessCommand(insertFormulaCmd) != kSuccess) {
    ZELCOR_LOG_FAILED("insertFormulaCmd");
    return false;
  }
  // The command was given the story in this list; once processed, the list is read as its result,
  // which must be exactly one item.
  ZELCOR_CHECK_NIL(insertFormulaCmd->GetItemList(), false);
  ZELCOR_CHECK(insertFormulaCmd->GetItemList()->Length() == 1, false);
  *formula = *insertFormulaCmd->GetItemList();
  return true;
}
