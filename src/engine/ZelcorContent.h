#pragma once

#include "host/db/UID.h"
#include "host/object/CPMUnknown.h"
#include "host/object/InterfacePtr.h"
#include "host/strings/UTF32TextChar.h"
#include "host/tables/GridAddress.h"
#include "src/engine/IZelcorContent.h"

class IComposeScanner;
class ITableModel;
class ITextModel;
class ITextStoryThread;
class PMString;

// What the cell reads of one evaluation share. Nothing changes a document while it evaluates, so the
// scanner of the story last read and the values read from the number-format attributes last found serve
// the next cell; the attributes are held, so that an attribute found again is the same one.
struct ZelcorCellReads {
  ZelcorCellReads();
  ~ZelcorCellReads();
  ZelcorCellReads(const ZelcorCellReads&) = delete;
  ZelcorCellReads& operator=(const ZelcorCellReads&) = delete;

  // The table model of the resolver read last.
  const IPMUnknown* mTableOwner = nullptr;
  InterfacePtr<ITableModel> mTable;
  InterfacePtr<ITextModel> mModel;
  InterfacePtr<IComposeScanner> mScanner;
  InterfacePtr<IPMUnknown> mReports[3];  // all three set: the values below are theirs
  // Not 0: the values below are those kept for the scanner's answers of this serial, for the styles.
  uint64 mKeptSerial = 0;
  // The styles of the character the values below were read at, when it had none of the three attributes
  // of its own: another such character of the same story with these styles reads the same values.
  bool mStyled = false;
  UID mCharStyle;
  UID mParaStyle;
  UTF32TextChar mDecimalSymbol{0};
  UTF32TextChar mThousandsSymbol{0};
  const PMString* mNegativeFormat = nullptr;  // in the third attribute, or kept with the serial

  // Whether the values below were read, from the attributes held or kept.
  bool HasValues() const { return mReports[0] != nullptr || mKeptSerial != 0; }

  // The table model of the resolver, kept while the resolver is the one read last.
  ITableModel* TableOf(const IPMUnknown* resolver) {
    if (mTableOwner != resolver) KeepTable(resolver);
    return mTable.get();
  }
  void KeepTable(const IPMUnknown* resolver);
};

// A table cell seen as a formula operand; a view of the cell-content object, with no data of its own.
class ZelcorContent : public CPMUnknown<IZelcorContent> {
 public:
  explicit ZelcorContent(IPMUnknown* boss) : CPMUnknown<IZelcorContent>(boss) {}

  PMReal GetAsNumber(int16* error) override;
  WideString GetAsString() override;
  ZelcorTerm* GetAsTerm() override;
  ZelcorTerm* ReadAsTerm(ZelcorCellReads* reads) override;
  bool ReadAsNumber(ZelcorCellReads* reads, double* number, ZelcorTerm** term) override;
  UIDList GetFormulaList() override;

  // What ReadTableNumber did.
  enum TableRead { kReadNumber, kReadTerm, kNotRead };
  // ReadAsNumber of the content of the table's cell at the grid address, read in one step from the
  // table: kReadNumber with *number, kReadTerm with the term in *term, or kNotRead when the cell is to be
  // read through its objects (no cell there, or one without the usual objects).
  static TableRead ReadTableNumber(ITableModel* table, const GridAddress& cell, ZelcorCellReads* reads, double* number,
                                   ZelcorTerm** term);

 private:
  // The cell's thread, nil when it has none; an implementation of the same boss, it lives as long as the
  // boss, and only a change of the class definitions could make it another.
  const ITextStoryThread* Thread() const;

  mutable const ITextStoryThread* mThread = nullptr;
  mutable uint64 mThreadGeneration = 0;
};
