/*
 * Brings one document database in line with the application: it attaches or detaches the observers
 * of its stories and copies workspace settings. Both observer calls share one loop and differ only
 * in a flag. The settings go through one template, which compares the two values and processes a
 * command only where they differ; the first failure ends the sequence.
 */
#include "src/document/ZelcorDocumentUtils.h"

#include "host/commands/CmdUtils.h"
#include "host/db/IDataBase.h"
#include "host/db/UIDList.h"
#include "host/notify/IObserver.h"
#include "host/object/HostClassIDs.h"
#include "host/object/IDataInterfaces.h"
#include "host/object/InterfacePtr.h"
#include "host/services/IDocument.h"
#include "host/services/ISession.h"
#include "host/text/IStoryList.h"
#include "host/text/TextIDs.h"
#include "src/common/ZelcorID.h"
#include "src/common/ZelcorLog.h"

namespace {

int32 ForEachStoryObserver(IDataBase* db, bool attach) {
  if (db == nullptr) return 0;
  InterfacePtr<IStoryList> storyList(db, kRootUID, IID_ISTORYLIST);
  if (!storyList) {
    ZELCOR_LOG_NIL("storyList");
    return 0;
  }
  int32 handled = 0;
  for (int32 i = 0; i < storyList->GetAllTextModelCount(); ++i) {
    InterfacePtr<IObserver> storyObserver(db, storyList->GetNthTextModelUID(i), IID_IZELCORSTORYOBSERVER);
    // A story without the observer is logged and left out of the count, and the loop goes on:
    // three stories of which one lacks it give 2.
    if (!storyObserver) {
      ZELCOR_LOG_NIL("storyObserver");
      continue;
    }
    if (attach) {
      storyObserver->AutoAttach();
    } else {
      storyObserver->AutoDetach();
    }
    ++handled;
  }
  return handled;
}

// Runs the setting's command on the document workspace when its value differs from the application's.
template <class T>
ErrorCode CopySetting(const UIDRef& appWorkspace, const UIDRef& docWorkspace, PMIID setting, ClassID commandClass,
                      PMIID argument) {
  InterfacePtr<IValueData<T>> appValue(appWorkspace, setting);
  InterfacePtr<IValueData<T>> docValue(docWorkspace, setting);
  if (!appValue || !docValue) {
    ZELCOR_LOG_NIL("setting");
    return kFailure;
  }
  // Equal values end here as success before a command is made, so repeating the copy on a document
  // already in line processes nothing.
  if (appValue->Get() == docValue->Get()) return kSuccess;
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
  InterfacePtr<IValueData<T>> commandValue(command, argument);
  if (!command || !commandValue) {
    ZELCOR_LOG_NIL("command");
    return kFailure;
  }
  // The command carries the new value in its own data and has the document workspace as its one
  // item; the application workspace is only read.
  commandValue->Set(appValue->Get());
  command->SetItemList(UIDList(docWorkspace));
  return CmdUtils::ProcessCommand(command);
}

}  // namespace

int32 ZelcorDocumentUtils::AttachStoryObservers(IDataBase* db) { return ForEachStoryObserver(db, true); }

int32 ZelcorDocumentUtils::DetachStoryObservers(IDataBase* db) { return ForEachStoryObserver(db, false); }

ErrorCode ZelcorDocumentUtils::CopyApplicationViewSettings(IDataBase* db) {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IDocument> document(db, kRootUID, IID_IDOCUMENT);
  if (session == nullptr || !document) {
    ZELCOR_LOG_NIL("document");
    return kFailure;
  }
  const UIDRef appWorkspace = session->GetWorkspaceRef();
  const UIDRef docWorkspace = document->GetDocWorkSpace();
  ErrorCode result = CopySetting<int32>(appWorkspace, docWorkspace, IID_IZELCORLABELOPTIONS,
                                        kZelcorChangeAdornmentOptionCmdBoss, IID_IZELCORLABELOPTIONS);
  // Each further setting is tried only after success, and nothing here undoes an earlier one: if
  // this copy fails, live updates are not tried and the label options are not put back.
  if (result == kSuccess) {
    result = CopySetting<bool16>(appWorkspace, docWorkspace, IID_IZELCORSHOWFORMULAS, kZelcorShowFormulasCmdBoss,
                                 IID_IBOOLDATA);
  }
  if (result == kSuccess) {
    result = CopySetting<bool16>(appWorkspace, docWorkspace, IID_IZELCORLIVEUPDATES, kZelcorEnableLiveUpdatesCmdBoss,
                                 IID_IBOOLDATA);
  }
  return result;
}
