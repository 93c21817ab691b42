#include "src/contexts/ZelcorFormulaLocation.h"

#include "host/object/InterfacePtr.h"
#include "host/tables/ICellContent.h"
#include "host/tables/TableIDs.h"
#include "host/text/IOwnedItem.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/TextIDs.h"
#include "src/celltext/IZelcorFormulaTextThread.h"
#include "src/common/ZelcorLog.h"
#include "src/contexts/IZelcorContextAccess.h"
#include "src/engine/ZelcorTypes.h"

ZelcorTerm* ZelcorFormulaLocation::GetFormulaLocation() {
  InterfacePtr<IOwnedItem> ownedItem(this, IID_IOWNEDITEM);
  ZELCOR_CHECK_NIL(ownedItem, nullptr);
  // The index is read once; an item without one is not bound.
  const TextIndex index = ownedItem->GetTextIndex();
  if (index < 0) {
    ZELCOR_LOG_FALSE("ownedItem->GetDiskPage().IsValid()");
    return nullptr;
  }
  // Outside table cells a formula has no address, and no cycle test is made for it.
  InterfacePtr<ITextModel> textModel(ownedItem->QueryTextModel());
  if (textModel == nullptr) return nullptr;
  InterfacePtr<ITextStoryThread> storyThread(textModel->QueryStoryThread(index));
  if (storyThread == nullptr) return nullptr;
  InterfacePtr<ICellContent> cellContent(storyThread, IID_ICELLCONTENT);
  if (cellContent == nullptr) return nullptr;

  InterfacePtr<IZelcorContextAccess> contextAccess(this, IID_IZELCORCONTEXTACCESS);
  ZELCOR_CHECK_NIL(contextAccess, nullptr);
  const GridAddress cell = cellContent->GetGridAddress();
  return new ZelcorAddressTerm(contextAccess->GetContextRef(), kFalse, cell.row, kFalse, cell.col + 1);
}

bool16 ZelcorFormulaLocation::GetFormulaLocationAndContext(ZelcorTerm** location, UIDRef* context,
                                                           IDataBase** contextDataBase, IPMUnknown** cell) {
  // Only a formula placed in a cell is answered here; the rest is left to the lookups one by one, which
  // log what is missing.
  // The start comes through the text thread, which answers from the span an evaluation holds.
  InterfacePtr<IZelcorFormulaTextThread> thread(this, IID_IZELCORFORMULATEXTTHREAD);
  if (thread == nullptr) return kFalse;
  TextIndex index = -1;
  InterfacePtr<ITextModel> textModel(thread->QueryStart(&index));
  if (textModel == nullptr || index < 0) return kFalse;
  InterfacePtr<ITextStoryThread> storyThread(textModel->QueryStoryThread(index));
  if (storyThread == nullptr) return kFalse;
  InterfacePtr<ICellContent> cellContent(storyThread, IID_ICELLCONTENT);
  if (cellContent == nullptr) return kFalse;
  InterfacePtr<IZelcorContextAccess> contextAccess(this, IID_IZELCORCONTEXTACCESS);
  if (contextAccess == nullptr) return kFalse;
  *context = contextAccess->GetContextRef();
  *contextDataBase = contextAccess->GetContextDataBase();
  const GridAddress grid = cellContent->GetGridAddress();
  *location = new ZelcorAddressTerm(*context, kFalse, grid.row, kFalse, grid.col + 1);
  if (cell != nullptr) *cell = cellContent.forget();
  return kTrue;
}
