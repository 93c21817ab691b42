#include "src/celltext/ZelcorEvaluateFormulaCmd.h"

#include <utility>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include "host/commands/CmdUtils.h"
#include "host/commands/ErrorUtils.h"
#include "host/db/IPMPersist.h"
#include "host/notify/IBroadcastUtils.h"
#include "host/notify/ListLazyNotificationData.h"
#include "host/object/ClassRegistry.h"
#include "host/object/HostBoss.h"
#include "host/object/HostClassIDs.h"
#include "host/object/IDataInterfaces.h"
#include "host/object/InterfacePtr.h"
#include "host/services/Preferences.h"
#include "host/services/UtilsBoss.h"
#include "host/tables/ICellContent.h"
#include "host/tables/ITableCommands.h"
#include "host/tables/TableIDs.h"
#include "host/text/AttributeBossList.h"
#include "host/text/IItemStrand.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/TextAttrValues.h"
#include "host/text/TextIDs.h"
#include "src/celltext/IZelcorFormulaTextThread.h"
#include "src/celltext/ZelcorNewFormula.h"
#include "src/common/ZelcorID.h"
#include "src/common/ZelcorLog.h"
#include "src/engine/IZelcorFormula.h"
#include "src/engine/IZelcorFormulaUtils.h"

namespace {

// The formula-marking attribute with the value 1, in a list of its own. It is the same for every write,
// and the apply commands only read it (the text copies what it applies), so one list serves them all;
// it is made again only when the class definitions have changed. The host lives as long as the
// process, and so does the list.
boost::shared_ptr<AttributeBossList> FormulaMarking() {
  struct Marking {
    boost::shared_ptr<AttributeBossList> list;
    uint64 generation = 0;
  };
  static Marking* marking = new Marking;
  if (marking->list && marking->generation == ClassRegistry::GetGeneration()) return marking->list;
  marking->list.reset();
  InterfacePtr<ITextAttrInt16> attr(
      static_cast<ITextAttrInt16*>(CreateObject(kZelcorFormulaAttrBoss, IID_ITEXTATTRINT16)));
  ZELCOR_CHECK_NIL(attr, marking->list);
  attr->Set(1);
  boost::shared_ptr<AttributeBossList> list = boost::make_shared<AttributeBossList>();
  if (!list) {
    ZELCOR_LOG_NIL("attrList.get()");
    return marking->list;
  }
  list->ApplyAttribute(attr, kInvalidClass);
  marking->list = list;
  marking->generation = ClassRegistry::GetGeneration();
  return marking->list;
}

// The text a replace command writes. Text commands only read their text, and the command is gone once
// processed, so the string of the last write serves again when nobody else holds it; one still held (by
// a command in progress or by whoever kept it from a notification) is left alone for a new one.
boost::shared_ptr<WideString> ResultText(WideString&& text) {
  static boost::shared_ptr<WideString>* last = new boost::shared_ptr<WideString>;
  if (*last && last->use_count() == 1) {
    **last = std::move(text);
  } else {
    *last = boost::make_shared<WideString>(std::move(text));
  }
  return *last;
}

// Whether the strand binds the item at the index: then the item's index is that one.
bool BoundAt(IItemStrand* strand, TextIndex index, UID item) {
  return strand != nullptr && index >= 0 && strand->GetOwnedUID(index) == item;
}

// Holds the span read while it lives.
class SpanHold {
 public:
  SpanHold(IZelcorFormulaTextThread* thread, ITextModel* textModel, TextIndex start, TextIndex end) : mThread(thread) {
    mThread->HoldSpan(textModel, start, end);
  }
  ~SpanHold() { mThread->ReleaseSpan(); }
  SpanHold(const SpanHold&) = delete;
  SpanHold& operator=(const SpanHold&) = delete;

 private:
  IZelcorFormulaTextThread* mThread;
};

}  // namespace

PMString* ZelcorEvaluateFormulaCmd::CreateName() { return new PMString("zq14f6kZelcorEvaluateFormulaCmdKey"); }

void ZelcorEvaluateFormulaCmd::Do() {
  const UIDList* items = GetItemList();
  if (items == nullptr) {
    ZELCOR_LOG_NIL("GetItemList()");
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return;
  }
  if (!(items->Length() > 0)) {
    ZELCOR_LOG_FALSE("GetItemList()->Length() > 0");
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return;
  }
  IDataBase* db = items->GetDataBase();
  if (db == nullptr) {
    ZELCOR_LOG_NIL("db");
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return;
  }
  InterfacePtr<IPMUnknown> firstItem(items->GetRef(0), IID_IPMPERSIST);
  InterfacePtr<IBoolData> showFormulas(
      static_cast<IBoolData*>(QueryPreferences(IID_IZELCORSHOWFORMULAS, firstItem ? firstItem.get() : nullptr)));
  if (!showFormulas) {
    ZELCOR_LOG_NIL("showFormulas");
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return;
  }
  InterfacePtr<IBoolData> forceEvaluation(this, IID_IBOOLDATA);
  if (!forceEvaluation) {
    ZELCOR_LOG_NIL("forceEvaluation");
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return;
  }
  const bool16 show = showFormulas->Get();
  const bool16 force = forceEvaluation->Get();
  InterfacePtr<IZelcorFormulaUtils> formulaUtils(
      static_cast<IZelcorFormulaUtils*>(UtilsBoss::QueryUtils(IID_IZELCORFORMULAUTILS)));
  // A failed item ends the pass; what the earlier items showed stays, and the command still succeeds.
  for (int32 i = 0; i < GetItemList()->Length(); ++i) {
    if (!EvaluateItem(GetItemList()->GetRef(i), show, force, formulaUtils)) break;
  }
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

bool ZelcorEvaluateFormulaCmd::EvaluateItem(const UIDRef& item, bool16 showFormulas, bool16 forceEvaluation,
                                            IZelcorFormulaUtils* formulaUtils) {
  InterfacePtr<IZelcorFormula> formula(item, IID_IZELCORFORMULA);
  ZELCOR_CHECK_NIL(formula, false);
  InterfacePtr<IZelcorFormulaTextThread> formulaTextThread(formula, IID_IZELCORFORMULATEXTTHREAD);
  ZELCOR_CHECK_NIL(formulaTextThread, false);
  // The span is read once: evaluation runs no command, so the markers stay where they are until the
  // text is written.
  TextIndex start = -1;
  TextIndex end = -1;
  InterfacePtr<ITextModel> textModel;
  InterfacePtr<IItemStrand> strand;
  const ZelcorNewFormula* made = ZelcorNewFormula::ToldFor(item);
  if (made != nullptr && BoundAt(made->strand, made->start + 1, made->endMarker)) {
    made->textModel->AddRef();
    textModel.reset(made->textModel);
    made->strand->AddRef();
    strand.reset(made->strand);
    start = made->start;
    end = made->start + 1;
  } else {
    textModel.reset(formulaTextThread->QuerySpan(&start, &end));
  }
  ZELCOR_CHECK_NIL(textModel, false);

  // The new text is shared with the replace command only when it is written.
  WideString newText;
  UID charStyle = kInvalidUID;
  UID cellStyle = kInvalidUID;
  if (showFormulas) {
    newText.Append(UTF32TextChar('='));
    newText.Append(formula->GetString());
  } else {
    // 1 means the evaluation could not run at all (an error result answers its own code), so the span
    // keeps what it shows instead of being emptied.
    ErrorCode evaluated = kFailure;
    {
      // Evaluation edits no text, so the span just read answers the formatting's questions.
      SpanHold hold(formulaTextThread, textModel, start, end);
      evaluated = formula->EvaluateToString(&newText, nullptr, &charStyle, &cellStyle);
    }
    if (evaluated == kFailure) {
      ZELCOR_LOG_FAILED("formula->EvaluateToString");
      return false;
    }
  }

  // A span with a lost or misplaced marker shows nothing rather than text from outside it.
  WideString shown;
  if (start >= 0 && end > start && end <= textModel->TotalLength())
    shown = textModel->GetText(start + 1, end - start - 1);
  if (formulaUtils != nullptr) formulaUtils->SubstituteQuotationsWithUnicode(&shown);
  if (!forceEvaluation && shown == newText) return true;

  // A span with a lost marker has no range to write: no text command runs with a negative position.
  const int32 length = end >= 0 ? end + 1 - start : -1;
  if (start < 0 || length < 2) {
    ZELCOR_LOG_FALSE("formulaTextThread->GetLength() >= 2");
    return false;
  }

  const boost::shared_ptr<WideString> wstring = ResultText(std::move(newText));
  ZELCOR_CHECK_NIL(wstring.get(), false);
  InterfacePtr<ITextModelCmds> textModelCmds(textModel, IID_ITEXTMODELCMDS);
  ZELCOR_CHECK_NIL(textModelCmds, false);
  InterfacePtr<ICommand> replaceCmd(textModelCmds->ReplaceCmd(start + 1, length - 2, wstring, nullptr));
  ZELCOR_CHECK_NIL(replaceCmd, false);
  if (CmdUtils::ProcessCommand(replaceCmd) != kSuccess) {
    ZELCOR_LOG_FAILED("replaceCmd");
    return false;
  }
  // The line is composed again for this text; the start marker must not answer that with another
  // evaluation (a RAND result would otherwise re-queue itself for ever).
  InterfacePtr<IBoolData> spanWritten(formula, IID_IZELCORSPANWRITTEN);
  if (spanWritten) spanWritten->Set(kTrue);

  // The start is read anew for each command: observers of the commands before it may have moved the text.
  // Where the strand still binds the start marker, that is its start.
  const int32 newLength = wstring->CharCount();
  const boost::shared_ptr<AttributeBossList> attrList = FormulaMarking();
  if (!attrList) return false;
  if (strand == nullptr)
    strand.reset(static_cast<IItemStrand*>(textModel->QueryStrand(kOwnedItemStrandBoss, IID_IITEMSTRAND)));
  const TextIndex applyAt = BoundAt(strand, start, item.GetUID()) ? start : formulaTextThread->GetStart();
  InterfacePtr<ICommand> applyCmd(textModelCmds->ApplyCmd(applyAt, newLength + 1, attrList, kParaAttrStrandBoss));
  ZELCOR_CHECK_NIL(applyCmd, false);
  if (CmdUtils::ProcessCommand(applyCmd) != kSuccess) {
    ZELCOR_LOG_FAILED("applyCmd");
    return false;
  }

  if (charStyle != kInvalidUID) {
    InterfacePtr<ICommand> applyStyleCmd(
        textModelCmds->ApplyStyleCmd(formulaTextThread->GetStart() + 1, newLength, charStyle, kFalse));
    ZELCOR_CHECK_NIL(applyStyleCmd, false);
    if (CmdUtils::ProcessCommand(applyStyleCmd) != kSuccess) {
      ZELCOR_LOG_FAILED("applyStyleCmd");
      return false;
    }
  }

  if (cellStyle != kInvalidUID) {
    const TextIndex at = formulaTextThread->GetStart();
    InterfacePtr<ITextStoryThread> storyThread(textModel->QueryStoryThread(at));
    InterfacePtr<ICellContent> cellContent(
        storyThread && storyThread->ContainsTextIndex(at) ? storyThread.get() : nullptr, IID_ICELLCONTENT);
    // Outside table cells the cell style has nothing to apply to.
    if (cellContent) {
      const UIDRef tableRef = cellContent->GetTableRef();
      const GridAddress cell = cellContent->GetGridAddress();
      InterfacePtr<ITableCommands> tableAttrModifier(tableRef, IID_ITABLECOMMANDS);
      ZELCOR_CHECK_NIL(tableAttrModifier, false);
      InterfacePtr<ITextAttrUID> styleAttr(
          static_cast<ITextAttrUID*>(CreateObject(kCellStyleAttrBoss, IID_ITEXTATTRUID)));
      ZELCOR_CHECK_NIL(styleAttr, false);
      styleAttr->Set(cellStyle);
      boost::shared_ptr<AttributeBossList> cellAttrs = boost::make_shared<AttributeBossList>();
      cellAttrs->ApplyAttribute(styleAttr, kInvalidClass);
      if (tableAttrModifier->ApplyCellOverrides(GridArea(cell.row, cell.col, cell.row + 1, cell.col + 1), cellAttrs) !=
          kSuccess) {
        ZELCOR_LOG_FAILED("tableAttrModifier");
        return false;
      }
    }
  }
  mTextReplaced = kTrue;
  return true;
}

void ZelcorEvaluateFormulaCmd::DoNotify() {
  if (!mTextReplaced) return;
  const UIDList* items = GetItemList();
  if (items == nullptr) {
    ZELCOR_LOG_NIL("GetItemList()");
    return;
  }
  if (!(items->Length() > 0)) {
    ZELCOR_LOG_FALSE("GetItemList()->Length() > 0");
    return;
  }
  InterfacePtr<IBroadcastUtils> broadcast(static_cast<IBroadcastUtils*>(UtilsBoss::QueryUtils(IID_IBROADCASTUTILS)));
  ZELCOR_CHECK_NIL(broadcast, );
  // Nothing is built for a document that nobody watches.
  if (!broadcast->HasListeners(items->GetDataBase(), IID_IZELCORFORMULA)) return;
  auto* changed = new ListLazyNotificationData<UID>();
  for (int32 i = 0; i < items->Length(); ++i) changed->ItemChanged(items->At(i));
  broadcast->BroadcastModelChange(items->GetDataBase(), ::GetClass(this), IID_IZELCORFORMULA, this, changed);
}
