/*
 * Carries out the run command: checks the arguments, builds a document from CSV tables or opens a
 * saved one, applies edits, saves and prints. RunRun drives the steps; each returns false with a
 * message, which ends the run with code 2, while text that does not parse still prints the tables
 * and gives 1. The application is set up before any document exists, because a new document takes
 * its view settings from there. The queue is settled after changes, so that later steps, saving
 * and printing see finished results.
 */
#include "tools/zelcor/RunVerb.h"

#include <filesystem>
#include <ostream>

#include "host/commands/CmdUtils.h"
#include "host/commands/ICommand.h"
#include "host/db/IDataBase.h"
#include "host/object/HostClassIDs.h"
#include "host/object/IDataInterfaces.h"
#include "host/object/InterfacePtr.h"
#include "host/services/IDocument.h"
#include "host/services/ISession.h"
#include "host/text/IStyleGroupManager.h"
#include "host/text/TextIDs.h"
#include "src/common/ZelcorID.h"
#include "src/document/ZelcorDocumentUtils.h"
#include "tools/zelcor/CellFormat.h"
#include "tools/zelcor/CsvReader.h"
#include "tools/zelcor/EvalDocument.h"
#include "tools/zelcor/RunSheet.h"
#include "tools/zelcor/TablePrinter.h"

namespace {

// Returns the exit code, so that a caller can report and leave in one statement.
int Fail(std::ostream& err, const std::string& message) {
  err << "zelcor: " << message << "\n";
  return 2;
}

bool EndsWith(const std::string& text, const std::string& end) {
  // The size test comes first because the subtraction would wrap for a shorter text. Case counts:
  // "A.ZDOC" does not end with ".zdoc" and is read as a CSV file.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

ErrorCode SetUpDefaultAttributes(const UIDRef& item) {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kZelcorSetupDefaultAttributesCmdBoss));
  if (!command) return kFailure;
  command->SetItemList(UIDList(item));
  return CmdUtils::ProcessCommand(command);
}

// The number-format defaults on a workspace's text defaults and on its root paragraph style.
bool SetUpWorkspaceDefaults(const UIDRef& workspace) {
  InterfacePtr<IStyleGroupManager> styles(workspace, IID_ISTYLEGROUPMANAGER);
  // The workspace comes first, and when it fails the style is left alone.
  if (!styles || SetUpDefaultAttributes(workspace) != kSuccess) return false;
  return SetUpDefaultAttributes(UIDRef(workspace.GetDataBase(), styles->GetRootStyleUID(IStyleInfo::kParagraph))) ==
         kSuccess;
}

// Processes a view-setting command (live updates, show formulas) on the workspace.
bool SwitchSetting(ClassID commandClass, const UIDRef& workspace, bool on) {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
  InterfacePtr<IBoolData> value(command, IID_IBOOLDATA);
  if (!command || !value) return false;
  value->Set(on ? kTrue : kFalse);
  command->SetItemList(UIDList(workspace));
  return CmdUtils::ProcessCommand(command) == kSuccess;
}

bool SettingOf(const UIDRef& workspace, PMIID setting) {
  InterfacePtr<IBoolData> value(workspace, setting);
  // A workspace without the setting reads as off.
  return value && value->Get();
}

// What the start-up service does at application start, and what the application's live-updates
// setting becomes, which new documents receive.
bool SetUpApplication(bool liveUpdates, std::string* error) {
  ISession* session = GetExecutionContextSession();
  if (session == nullptr) {
    *error = "the host has no session";
    return false;
  }
  const UIDRef app = session->GetWorkspaceRef();
  if (!SetUpWorkspaceDefaults(app)) {
    *error = "the plug-in did not set up the application's number formats";
    return false;
  }
  // The command runs only when the setting differs from the wanted one.
  if (SettingOf(app, IID_IZELCORLIVEUPDATES) != liveUpdates &&
      !SwitchSetting(kZelcorEnableLiveUpdatesCmdBoss, app, liveUpdates)) {
    *error = "the plug-in did not switch live updates";
    return false;
  }
  return true;
}

// "NAME=FILE.csv", or "FILE.csv" named after the file.
void SplitTableInput(const std::string& input, std::string* name, std::string* path) {
  const size_t equals = input.find('=');
  // The first "=" splits, unless it opens the text: "Prices=data/p.csv" gives Prices and
  // data/p.csv, "data/p.csv" gives p and the whole path. "Prices=" leaves the path empty, which
  // BuildFromCsv refuses.
  if (equals != std::string::npos && equals > 0) {
    *name = input.substr(0, equals);
    *path = input.substr(equals + 1);
    return;
  }
  *path = input;
  *name = std::filesystem::path(input).stem().string();
}

bool BuildFromCsv(const RunOptions& options, EvalDocument* document, RunSheet* sheet, std::string* error) {
  if (!document->Open(error)) return false;
  IDataBase* db = document->GetDataBase();
  // This hands on the live-updates setting that SetUpApplication has just put on the application;
  // the choice near the end of this function depends on it.
  if (ZelcorDocumentUtils::CopyApplicationViewSettings(db) != kSuccess ||
      !SetUpWorkspaceDefaults(document->GetDocument()->GetDocWorkSpace())) {
    *error = "the plug-in did not set up the new document";
    return false;
  }
  for (const std::string& input : options.inputs) {
    std::string name;
    std::string path;
    SplitTableInput(input, &name, &path);
    if (path.empty()) {
      *error = "a table wants NAME=FILE.csv or FILE.csv, not \"" + input + "\"";
      return false;
    }
    CsvReader::Table rows;
    // Tables are added in the order of the command line, and the first file that fails ends the
    // run.
    if (!CsvReader::ReadFile(path, &rows, error) || !document->AddTable(name, rows, error)) return false;
  }
  ZelcorDocumentUtils::AttachStoryObservers(db);
  // The parsed formats are kept because they are applied twice, before and after the conversion.
  std::vector<CellFormat> formats(options.formats.size());
  for (size_t i = 0; i < formats.size(); ++i) {
    if (!CellFormat::Parse(options.formats[i], &formats[i], error) || !formats[i].Apply(*document, error)) return false;
  }
  {
    // One undo step for every conversion: the story's state is recorded once, not once per formula, and
    // the re-evaluations that live updates queue meanwhile run when the step ends.
    const PMString stepName("Convert Formulas");
    // The step ends with this block, also on the early return, and has to end before Settle runs
    // what was queued meanwhile.
    CmdUtils::SequenceContext sequence(&stepName);
    for (UID table : sheet->Tables()) {
      if (!sheet->ConvertFormulas(table, error)) return false;
    }
  }
  if (!RunSheet::Settle(error)) return false;
  // Converting a cell's whole text leaves its formula with the attributes of the empty cell, so the
  // formats are set once more on the formulas' text, which is then written anew.
  for (const CellFormat& format : formats) {
    if (!format.Apply(*document, error) ||
        !sheet->EvaluateBlock(document->FindTable(format.table), format.first, format.last, error) ||
        !RunSheet::Settle(error)) {
      return false;
    }
  }
  // With live updates a formula that read a cell converted after it was evaluated again when that cell
  // changed; without them the formulas are brought into order here.
  if (!SettingOf(document->GetDocument()->GetDocWorkSpace(), IID_IZELCORLIVEUPDATES)) {
    if (!sheet->EvaluateAll(error)) return false;
  }
  return RunSheet::Settle(error);
}

// Relies on RunRun having checked that there is exactly one input. No text is converted here, so
// "=" text in a saved document stays text and ParseFailures stays empty.
bool OpenSaved(const RunOptions& options, EvalDocument* document, RunSheet* sheet, std::string* error) {
  if (!document->OpenFile(options.inputs[0], error)) return false;
  IDataBase* db = document->GetDataBase();
  const UIDRef workspace = document->GetDocument()->GetDocWorkSpace();
  // What the plug-in does for an opened document; the document keeps its own view settings.
  if (!SetUpWorkspaceDefaults(workspace)) {
    *error = options.inputs[0] + ": the plug-in did not set up the document";
    return false;
  }
  ZelcorDocumentUtils::AttachStoryObservers(db);
  // The option can only switch live updates off; a document saved without them stays without them.
  if (options.noLiveUpdates && SettingOf(workspace, IID_IZELCORLIVEUPDATES) &&
      !SwitchSetting(kZelcorEnableLiveUpdatesCmdBoss, workspace, false)) {
    *error = "the plug-in did not switch live updates";
    return false;
  }
  for (const std::string& text : options.formats) {
    CellFormat format;
    if (!CellFormat::Parse(text, &format, error) || !format.Apply(*document, error)) return false;
  }
  // Queued work is finished before the formulas are evaluated in order, and what the evaluation
  // queues is finished after it.
  return RunSheet::Settle(error) && sheet->EvaluateAll(error) && RunSheet::Settle(error);
}

}  // namespace

int RunRun(const RunOptions& options, std::ostream& out, std::ostream& err) {
  size_t saved = 0;
  // Counts the saved documents among the inputs. One beside a CSV file gives 1 of 2 inputs and is
  // refused below, as are two saved documents.
  for (const std::string& input : options.inputs) saved += EndsWith(input, ".zdoc") ? 1 : 0;
  if (options.inputs.empty()) return Fail(err, "run wants TABLE.csv... or one FILE.zdoc");
  if (saved > 0 && options.inputs.size() > 1)
    return Fail(err, "run opens one FILE.zdoc on its own, without CSV tables");
  // Tested before any work on the host, so a wrong name costs no run.
  if (!options.save.empty() && !EndsWith(options.save, ".zdoc")) {
    return Fail(err, "--save wants a FILE.zdoc, not \"" + options.save + "\"");
  }

  std::string error;
  if (!SetUpApplication(!options.noLiveUpdates, &error)) return Fail(err, error);
  EvalDocument document;
  // The sheet keeps a reference to the document, so the document is declared first and outlives
  // it.
  RunSheet sheet(document);
  const bool built =
      saved > 0 ? OpenSaved(options, &document, &sheet, &error) : BuildFromCsv(options, &document, &sheet, &error);
  if (!built) return Fail(err, error);

  for (const std::string& assignment : options.sets) {
    // Each edit settles before the next, so a later assignment meets the texts that earlier ones
    // have changed.
    if (!sheet.SetCell(assignment, &error) || !RunSheet::Settle(&error)) return Fail(err, error);
  }
  const UIDRef workspace = document.GetDocument()->GetDocWorkSpace();
  // Comes after the edits and before saving, so the setting is in place for both the saved
  // document and the printed tables.
  if (options.showFormulas && !SettingOf(workspace, IID_IZELCORSHOWFORMULAS)) {
    if (!SwitchSetting(kZelcorShowFormulasCmdBoss, workspace, true) || !RunSheet::Settle(&error)) {
      // SwitchSetting leaves no message, so an empty one tells that the switch failed and not the
      // queue.
      return Fail(err, error.empty() ? "the plug-in did not show the formulas" : error);
    }
  }
  if (!options.save.empty() && !document.SaveAs(options.save, &error)) return Fail(err, error);

  std::vector<ShownTable> tables;
  // Formulas and their error messages are read only for JSON, because they cost an evaluation per
  // formula.
  for (UID table : sheet.Tables()) tables.push_back(sheet.Show(table, options.json));
  if (options.json) {
    TablePrinter::PrintJson(tables, out);
  } else {
    TablePrinter::PrintText(tables, out);
  }
  // Flushed first, so that the tables come before the failure lines when both streams go to one
  // terminal.
  out.flush();
  for (const std::string& line : sheet.ParseFailures()) err << "zelcor: " << line << "\n";
  if (!options.closeDocument) document.LeaveToProcessEnd();
  return sheet.ParseFailures().empty() ? 0 : 1;
}
