#include "src/engine/ZelcorContent.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "host/db/IPMPersist.h"
#include "host/object/ClassRegistry.h"
#include "host/object/HostClassIDs.h"
#include "host/object/IDataInterfaces.h"
#include "host/object/InterfacePtr.h"
#include "host/strings/UnicodeClass.h"
#include "host/tables/ITableModel.h"
#include "host/tables/TableIDs.h"
#include "host/text/IComposeScanner.h"
#include "host/text/IItemStrand.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/TextAttrValues.h"
#include "host/text/TextIDs.h"
#include "src/common/ZelcorLog.h"
#include "src/engine/ZelcorTypes.h"

namespace {

// The number-format attributes whose values travel with a cell's text.
constexpr ClassID kDecimalSymbolAttr = kZelcorFormulaDecimalSymbolAttrBoss;
constexpr ClassID kThousandsSymbolAttr = kZelcorFormulaThousandsSymbolAttrBoss;
constexpr ClassID kNegativeFormatAttr = kZelcorFormulaNegativeFormatAttrBoss;

// The formula markers that frame a result in the text.
constexpr char32_t kMarkerChar = 0xFEFF;

// Whether the character counts as a number; ASCII has only its digits.
bool IsNumberChar(char32_t c) {
  if (c < 0x80) return c >= U'0' && c <= U'9';
  return UnicodeClass::IsAnyNumber(UTF32TextChar(c)) != kFalse;
}

bool ReadSymbol(IPMUnknown* report, ClassID attrClass, UTF32TextChar* symbol, const char* reportExpression) {
  if (report == nullptr) {
    ZELCOR_LOG_NIL(reportExpression);
    return false;
  }
  // The symbol attributes hold the character's code.
  InterfacePtr<ITextAttrInt32> code(report, IID_ITEXTATTRINT32);
  if (code != nullptr) {
    *symbol = UTF32TextChar(static_cast<uint32>(code->Get()));
    return true;
  }
  InterfacePtr<IUTF32TextCharData> value(report, IID_IUTF32TEXTCHARDATA);
  if (value == nullptr) {
    if (attrClass == kDecimalSymbolAttr) ZELCOR_LOG_NIL("decimalSymbolAttr");
    return false;
  }
  *symbol = value->Get();
  return true;
}

}  // namespace

namespace {

// What a cell read gives: the first paragraph's text and the number symbols in force there.
struct CellValue {
  // The text: its characters where the story keeps them (or in storage) when it needs no filtering,
  // else filtered into few while they fit there, or into text.
  const char32_t* chars = nullptr;
  size_t length = 0;
  WideString storage;
  InterfacePtr<ITextModel> model;  // keeps the characters where they are
  static constexpr size_t kFew = 16;
  char32_t few[kFew];
  std::u32string text;
  UTF32TextChar decimalSymbol{0};
  UTF32TextChar thousandsSymbol{0};
  // The negative format in its attribute, which held or the reads keep; nil: none was read.
  const PMString* negativeFormat = nullptr;
  InterfacePtr<IPMUnknown> held[3];
};

WideString NegativeFormat(const CellValue& value) {
  return value.negativeFormat != nullptr ? WideString(*value.negativeFormat) : WideString();
}

// The symbols and the negative format from the three attributes, logging what is missing; false when
// one was missing.
bool ReadSymbols(IPMUnknown* const* reports, CellValue* value) {
  if (!ReadSymbol(reports[0], kDecimalSymbolAttr, &value->decimalSymbol, "decimalSymbolAttrReport") ||
      !ReadSymbol(reports[1], kThousandsSymbolAttr, &value->thousandsSymbol, "thousandsSymbolAttrReport")) {
    return false;
  }
  IPMUnknown* report = reports[2];
  if (report == nullptr) {
    ZELCOR_LOG_NIL("negativeFormatStringAttrReport");
    return false;
  }
  // The attribute is held while the value is used, so its string is taken in place.
  InterfacePtr<ITextAttrString> attrString(report, IID_ITEXTATTRSTRING);
  if (attrString != nullptr) {
    value->negativeFormat = &attrString->Get();
    return true;
  }
  InterfacePtr<IStringData> stringData(report, IID_ISTRINGDATA);
  if (stringData == nullptr) {
    ZELCOR_LOG_NIL("negativeFormatStringAttr");
    return false;
  }
  value->negativeFormat = &stringData->Get();
  return true;
}

// Markers, anchors and object placeholders carry no text of the cell, tabs and backspaces read as
// spaces, and a return ends the first paragraph. All of them lie below the blank or are the marker and
// the object character; most lie between.
bool IsSpecial(char32_t c) {
  if (c >= 0x20 && c < kMarkerChar) return false;
  return c == U'\r' || c == 0x08 || c == 0x09 || c == 0x18 || c == 0x04 || c == 0x07 || c == 0x16 || c == 0x17 ||
         c == 0xFFFC || c == kMarkerChar;
}

// Where the number begins: a number character of the cell's text.
bool IsNumberKey(char32_t c) { return !IsSpecial(c) && IsNumberChar(c); }

// Sets the value's text to the first paragraph of the characters (at start in the story). Answers the
// index of its first number character, or start when it has none; -1 when find is false.
TextIndex FilterText(const char32_t* chars, size_t length, TextIndex start, bool find, CellValue* value) {
  // A text without any special character is taken as it is.
  size_t plain = 0;
  TextIndex numberIndex = -1;
  for (; plain < length && !IsSpecial(chars[plain]); ++plain) {
    if (find && numberIndex < 0 && IsNumberChar(chars[plain])) numberIndex = start + static_cast<TextIndex>(plain);
  }
  if (plain == length) {
    value->chars = chars;
    value->length = length;
  } else {
    // Short texts, as a number framed by markers, are filtered in place; longer ones into the text.
    std::u32string& text = value->text;
    char32_t* few = value->few;
    size_t count = 0;
    bool spilled = plain > CellValue::kFew;
    if (spilled) {
      text.reserve(length);
      text.assign(chars, plain);
    } else {
      std::copy(chars, chars + plain, few);
    }
    count = plain;
    // Runs of other characters are taken whole.
    auto append = [&](const char32_t* from, size_t n) {
      if (!spilled && count + n > CellValue::kFew) {
        text.reserve(length);
        text.assign(few, count);
        spilled = true;
      }
      if (spilled) {
        text.append(from, n);
      } else {
        std::copy(from, from + n, few + count);
      }
      count += n;
    };
    size_t i = plain;
    while (i < length) {
      const char32_t c = chars[i];
      if (IsSpecial(c)) {
        if (c == U'\r') break;
        if (c == 0x08 || c == 0x09) {
          const char32_t blank = U' ';
          append(&blank, 1);
        }
        ++i;
        continue;
      }
      size_t next = i + 1;
      while (next < length && !IsSpecial(chars[next])) ++next;
      for (size_t k = i; find && numberIndex < 0 && k < next; ++k) {
        if (IsNumberChar(chars[k])) numberIndex = start + static_cast<TextIndex>(k);
      }
      append(chars + i, next - i);
      i = next;
    }
    value->chars = spilled ? text.data() : few;
    value->length = count;
  }
  if (find && numberIndex < 0) numberIndex = start;
  return numberIndex;
}

// The styles at the number's character when already told, as the scanner's GetStylesFor tells them.
struct KnownStyles {
  bool styled = false;
  UID charStyle;
  UID paraStyle;
};

// The values of the three attributes as read last from the styles' answers the scanner named by serial:
// the first cell read of an evaluation with those answers takes them without asking for the attributes.
struct KeptSymbols {
  uint64 serial = 0;  // 0: none kept
  UTF32TextChar decimalSymbol{0};
  UTF32TextChar thousandsSymbol{0};
  PMString negativeFormat;
};

KeptSymbols gKeptSymbols;

// The values the last cell read of the evaluation read.
void TakeRead(const ZelcorCellReads& reads, CellValue* value) {
  value->decimalSymbol = reads.mDecimalSymbol;
  value->thousandsSymbol = reads.mThousandsSymbol;
  value->negativeFormat = reads.mNegativeFormat;
}

// The number symbols in force at numberIndex of the story; the cell's text ends at end.
void ReadSymbolsAt(ITextModel* textModel, TextIndex numberIndex, TextIndex end, const KnownStyles* known,
                   CellValue* value, ZelcorCellReads* reads) {
  // The symbols in force where the number begins count, not those at the start of a label. The story
  // last read keeps its scanner.
  InterfacePtr<IComposeScanner> ownScanner;
  IComposeScanner* composeScanner = nullptr;
  if (reads != nullptr && reads->mModel.get() == textModel && reads->mScanner != nullptr) {
    composeScanner = reads->mScanner.get();
  } else {
    ownScanner = InterfacePtr<IComposeScanner>(textModel, IID_ICOMPOSESCANNER);
    composeScanner = ownScanner.get();
    if (reads != nullptr && composeScanner != nullptr) {
      textModel->AddRef();
      reads->mModel.reset(textModel);
      reads->mScanner = ownScanner;
      reads->mStyled = false;
    }
  }
  if (composeScanner == nullptr) {
    ZELCOR_LOG_NIL("composeScanner");
    return;
  }
  // A character with none of the three attributes of its own and the styles of the one the values were
  // read at has those values. The styles are asked for while the thread just read is the story's last
  // found, so that the lookup is short.
  const ClassID classes[] = {kDecimalSymbolAttr, kThousandsSymbolAttr, kNegativeFormatAttr};
  UID charStyle = kInvalidUID;
  UID paraStyle = kInvalidUID;
  bool styled = false;
  if (reads != nullptr && reads->mScanner.get() == composeScanner) {
    if (known != nullptr) {
      styled = known->styled;
      charStyle = known->charStyle;
      paraStyle = known->paraStyle;
    } else {
      styled = composeScanner->GetStylesFor(numberIndex, classes, 3, &charStyle, &paraStyle) != kFalse;
    }
    if (styled && reads->HasValues() && reads->mStyled && reads->mCharStyle == charStyle &&
        reads->mParaStyle == paraStyle) {
      TakeRead(*reads, value);
      return;
    }
  }
  // The values of this read kept for the next, with the styles they were read under.
  auto keepRead = [&](uint64 keptSerial) {
    reads->mKeptSerial = keptSerial;
    reads->mDecimalSymbol = value->decimalSymbol;
    reads->mThousandsSymbol = value->thousandsSymbol;
    reads->mNegativeFormat = value->negativeFormat;
    reads->mStyled = styled;
    reads->mCharStyle = charStyle;
    reads->mParaStyle = paraStyle;
  };
  // The same three attributes as the cell read last: the same values.
  auto sameAsRead = [&](IPMUnknown* const* reports) {
    return reads != nullptr && reports[0] != nullptr && reads->mReports[0].get() == reports[0] &&
           reads->mReports[1].get() == reports[1] && reads->mReports[2].get() == reports[2];
  };
  // As a rule the attributes answer the interfaces their values are read through: those are asked for
  // at once, and the values read from them.
  static const PMIID kFaces[] = {IID_ITEXTATTRINT32, IID_ITEXTATTRINT32, IID_ITEXTATTRSTRING};
  // The styles' answers whose values an earlier evaluation kept give those values.
  const uint64 serial =
      styled ? composeScanner->GetStyleAnswersSerialFor(charStyle, paraStyle, classes, kFaces, 3) : uint64(0);
  if (serial != 0 && serial == gKeptSymbols.serial) {
    value->decimalSymbol = gKeptSymbols.decimalSymbol;
    value->thousandsSymbol = gKeptSymbols.thousandsSymbol;
    value->negativeFormat = &gKeptSymbols.negativeFormat;
    for (int i = 0; i < 3; ++i) reads->mReports[i].reset();
    keepRead(serial);
    return;
  }
  IPMUnknown* reports[3] = {nullptr, nullptr, nullptr};
  InterfacePtr<IPMUnknown>* held = value->held;
  if (composeScanner->QueryAttributeInterfacesAt(numberIndex, end, classes, kFaces, 3, reports) == 3) {
    for (int i = 0; i < 3; ++i) held[i].reset(reports[i]);
    if (serial != 0) {
      gKeptSymbols.serial = 0;
      gKeptSymbols.decimalSymbol = UTF32TextChar(static_cast<uint32>(static_cast<ITextAttrInt32*>(reports[0])->Get()));
      gKeptSymbols.thousandsSymbol =
          UTF32TextChar(static_cast<uint32>(static_cast<ITextAttrInt32*>(reports[1])->Get()));
      gKeptSymbols.negativeFormat = static_cast<ITextAttrString*>(reports[2])->Get();
      gKeptSymbols.serial = serial;
    }
    if (sameAsRead(reports)) {
      TakeRead(*reads, value);
      keepRead(reads->mKeptSerial);
      return;
    }
    value->decimalSymbol = UTF32TextChar(static_cast<uint32>(static_cast<ITextAttrInt32*>(reports[0])->Get()));
    value->thousandsSymbol = UTF32TextChar(static_cast<uint32>(static_cast<ITextAttrInt32*>(reports[1])->Get()));
    value->negativeFormat = &static_cast<ITextAttrString*>(reports[2])->Get();
    if (reads != nullptr) {
      for (int i = 0; i < 3; ++i) reads->mReports[i] = held[i];
      keepRead(0);
    }
    return;
  }
  for (int i = 0; i < 3; ++i) {
    if (reports[i] != nullptr) reports[i]->Release();
    reports[i] = nullptr;
  }
  // The three values are asked for at once; they are used in this order, each only after the one before.
  composeScanner->QueryAttributesAt(numberIndex, end, classes, 3, reports);
  for (int i = 0; i < 3; ++i) held[i].reset(reports[i]);
  if (sameAsRead(reports)) {
    TakeRead(*reads, value);
    keepRead(reads->mKeptSerial);
    return;
  }
  // Values read with a failure logged are read again, so that each read logs it.
  if (ReadSymbols(reports, value) && reads != nullptr) {
    for (int i = 0; i < 3; ++i) reads->mReports[i] = held[i];
    keepRead(0);
  }
}

void ReadCellValue(const ITextStoryThread* textStoryThread, CellValue* value, ZelcorCellReads* reads) {
  // The model, the thread's place and its characters (without the terminator) in one lookup, the
  // characters seen where the story keeps them.
  TextIndex start = -1;
  int32 span = 0;
  const char32_t* chars = nullptr;
  size_t length = 0;
  value->model =
      InterfacePtr<ITextModel>(textStoryThread->QueryTextView(&start, &span, &value->storage, &chars, &length));
  ITextModel* textModel = value->model.get();
  if (textModel == nullptr) {
    ZELCOR_LOG_NIL("textModel");
    return;
  }
  const TextIndex end = start < 0 ? -1 : start + span - 1;
  const TextIndex numberIndex = FilterText(chars, length, start, true, value);
  ReadSymbolsAt(textModel, numberIndex, end, nullptr, value, reads);
}

// ReadCellValue of the text the table read in place, with the styles at its number.
void ReadViewValue(const CellTextView& view, CellValue* value, ZelcorCellReads* reads) {
  const TextIndex end = view.start < 0 ? -1 : view.start + view.span - 1;
  FilterText(view.chars, view.length, view.start, false, value);
  const KnownStyles known{view.styled != kFalse, view.charStyle, view.paraStyle};
  ReadSymbolsAt(view.model, view.start + static_cast<TextIndex>(view.keyOffset), end, &known, value, reads);
}

// The text the read found, taken out of the value.
std::u32string TakeText(CellValue* value) {
  if (value->length == 0) return std::u32string();
  if (value->chars == value->text.data() && value->length == value->text.size()) return std::move(value->text);
  return std::u32string(value->chars, value->length);
}

ZelcorTerm* NewCellTerm(CellValue* value) {
  return new ZelcorStringTerm(TakeText(value), value->decimalSymbol, value->thousandsSymbol, NegativeFormat(*value));
}

// A read of a cell without its thread finds no text and no symbols.
void ReadThreadValue(const ITextStoryThread* thread, CellValue* value, ZelcorCellReads* reads) {
  if (thread == nullptr) {
    ZELCOR_LOG_NIL("textStoryThread");
    return;
  }
  ReadCellValue(thread, value, reads);
}

}  // namespace

const ITextStoryThread* ZelcorContent::Thread() const {
  const uint64 generation = ClassRegistry::GetGeneration();
  if (mThread == nullptr || mThreadGeneration != generation) {
    IPMUnknown* thread = QueryInterface(IID_ITEXTSTORYTHREAD);
    if (thread != nullptr) thread->Release();  // the thread lives as long as the boss
    mThread = static_cast<const ITextStoryThread*>(thread);
    mThreadGeneration = generation;
  }
  return mThread;
}

ZelcorCellReads::ZelcorCellReads() = default;
ZelcorCellReads::~ZelcorCellReads() = default;

ZelcorTerm* ZelcorContent::GetAsTerm() { return ReadAsTerm(nullptr); }

ZelcorTerm* ZelcorContent::ReadAsTerm(ZelcorCellReads* reads) {
  CellValue value;
  ReadThreadValue(Thread(), &value, reads);
  return NewCellTerm(&value);
}

void ZelcorCellReads::KeepTable(const IPMUnknown* resolver) {
  mTable = InterfacePtr<ITableModel>(resolver, IID_ITABLEMODEL);
  mTableOwner = resolver;
}

ZelcorContent::TableRead ZelcorContent::ReadTableNumber(ITableModel* table, const GridAddress& cell,
                                                        ZelcorCellReads* reads, double* number, ZelcorTerm** term) {
  static const ClassID classes[] = {kDecimalSymbolAttr, kThousandsSymbolAttr, kNegativeFormatAttr};
  CellTextView view;
  // The operand view is this class, which reads the cell's thread as the table does here.
  if (!table->ReadCellText(cell, IID_IZELCORCONTENT, IsNumberKey, classes, 3, &view)) return kNotRead;
  // Ordinary characters with the styles the values were last read at, of the story last read: the values
  // kept, as ReadViewValue finds them.
  if (view.styled && reads->mModel.get() == view.model && reads->mScanner != nullptr && reads->mStyled &&
      reads->HasValues() && reads->mCharStyle == view.charStyle && reads->mParaStyle == view.paraStyle) {
    // A short text is filtered in place as FilterText does it; the paragraph holds no return.
    const char32_t* chars = view.chars;
    size_t length = view.length;
    char32_t few[CellValue::kFew];
    bool plain = true;
    if (!std::none_of(view.chars, view.chars + view.length, IsSpecial)) {
      plain = view.length <= CellValue::kFew;
      length = 0;
      for (size_t i = 0; plain && i < view.length; ++i) {
        const char32_t c = view.chars[i];
        if (!IsSpecial(c)) {
          few[length++] = c;
        } else if (c == 0x08 || c == 0x09) {
          few[length++] = U' ';
        }
      }
      chars = few;
    }
    if (plain &&
        ZelcorStringTerm::ReadPlainNumber(chars, length, reads->mDecimalSymbol, reads->mThousandsSymbol, number)) {
      return kReadNumber;
    }
  }
  CellValue value;
  ReadViewValue(view, &value, reads);
  if (ZelcorStringTerm::ReadPlainNumber(value.chars, value.length, value.decimalSymbol, value.thousandsSymbol, number))
    return kReadNumber;
  *term = NewCellTerm(&value);
  return kReadTerm;
}

bool ZelcorContent::ReadAsNumber(ZelcorCellReads* reads, double* number, ZelcorTerm** term) {
  CellValue value;
  ReadThreadValue(Thread(), &value, reads);
  if (ZelcorStringTerm::ReadPlainNumber(value.chars, value.length, value.decimalSymbol, value.thousandsSymbol, number))
    return true;
  *term = NewCellTerm(&value);
  return false;
}

PMReal ZelcorContent::GetAsNumber(int16* error) {
  // Read as the term would be, without making one to free again.
  CellValue value;
  ReadThreadValue(Thread(), &value, nullptr);
  ZelcorStringTerm term(WideString(TakeText(&value)), value.decimalSymbol, value.thousandsSymbol,
                        NegativeFormat(value));
  int16 failed = 0;
  const PMReal number = term.GetAsNumber(&failed);
  if (failed != 0 && error != nullptr) *error = 1;
  return number;
}

WideString ZelcorContent::GetAsString() {
  CellValue value;
  ReadThreadValue(Thread(), &value, nullptr);
  ZelcorStringTerm term(WideString(TakeText(&value)), value.decimalSymbol, value.thousandsSymbol,
                        NegativeFormat(value));
  return term.GetAsString(1);
}

UIDList ZelcorContent::GetFormulaList() {
  InterfacePtr<ITextStoryThread> textStoryThread(this, IID_ITEXTSTORYTHREAD);
  ZELCOR_CHECK_NIL(textStoryThread, UIDList());
  InterfacePtr<ITextModel> textModel(textStoryThread->QueryTextModel());
  ZELCOR_CHECK_NIL(textModel, UIDList());
  InterfacePtr<IItemStrand> itemStrand(
      static_cast<IItemStrand*>(textModel->QueryStrand(kOwnedItemStrandBoss, IID_IITEMSTRAND)));
  ZELCOR_CHECK_NIL(itemStrand, UIDList());
  UIDList formulas(::GetDataBase(textModel));
  const TextIndex start = textStoryThread->GetTextStart();
  const TextIndex end = textStoryThread->GetTextEnd();
  if (end <= start) return formulas;
  std::vector<OwnedItemAt> items;
  itemStrand->CollectOwnedItems(start, end, &items);
  for (const OwnedItemAt& item : items) {
    if (item.classID == kZelcorFormulaOwnedItemBoss) formulas.Append(item.uid);
  }
  return formulas;
}
