#pragma once

#include <string>

#include "host/db/UIDRef.h"
#include "host/tables/GridAddress.h"
#include "tools/zelcor/CsvReader.h"

class IDocument;
class IDataBase;

// The document the eval verb works in: one story whose primary text holds one table per CSV file, each
// table a context named as the user asked, and the named formulas of the command line. The host owns the
// document; this object closes it.
class EvalDocument {
 public:
  EvalDocument() = default;
  ~EvalDocument();
  EvalDocument(const EvalDocument&) = delete;
  EvalDocument& operator=(const EvalDocument&) = delete;

  // Makes the document and its story; the host must have started.
  bool Open(std::string* error);
  // Opens a saved document instead; false with the host's message for a missing or damaged file.
  bool OpenFile(const std::string& path, std::string* error);
  // Writes the document to the file; false with the host's message.
  bool SaveAs(const std::string& path, std::string* error);
  // A table with the rows' fields as its cells' plain text (short rows leave cells empty), registered as
  // the context of that name.
  bool AddTable(const std::string& name, const CsvReader::Table& rows, std::string* error);
  // A named formula in the context of that name, or in the global context when it is empty.
  bool AddName(const std::string& context, const std::string& name, const std::string& formula, std::string* error);
  // The text index of the start of a cell's text, the cell written as in formulas (B3).
  bool FindCell(const std::string& context, const std::string& cell, TextIndex* index, std::string* error) const;

  // The table registered under the context name, or kInvalidUID.
  UID FindTable(const std::string& name) const;
  // Column letters and row digits as in B3, upper or lower case, without "$"; false for anything else.
  static bool ParseCellName(const std::string& text, GridAddress* cell);
  // The cell as formulas write it: B3.
  static std::string CellName(const GridAddress& cell);

  // Leaves the document to the end of the process, which follows: closing it frees its objects one by
  // one, a good part of a large run's time, for memory the process gives back anyway.
  void LeaveToProcessEnd() {
    mDocument = nullptr;
    mDataBase = nullptr;
  }

  IDocument* GetDocument() const { return mDocument; }
  IDataBase* GetDataBase() const { return mDataBase; }
  UIDRef GetStoryRef() const { return UIDRef(mDataBase, mStory); }
  // An index in the story's primary text, outside every table: a formula placed there has the global context.
  TextIndex GetGlobalIndex() const { return 0; }

 private:
  IDocument* mDocument = nullptr;
  IDataBase* mDataBase = nullptr;
  UID mStory = kInvalidUID;
};
