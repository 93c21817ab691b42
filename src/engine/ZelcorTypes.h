#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "host/db/UIDRef.h"
#include "host/object/HostIDs.h"
#include "host/strings/PMString.h"
#include "host/strings/UTF32TextChar.h"
#include "host/strings/WideString.h"

class IPMStream;
class IZelcorFunction;

// One row of the operator table: the parser, the printer, Duplicate and the translation of
// references all read the operator fields from here.
struct ZelcorOperatorInfo {
  char32_t mOperator;    // the stored character
  const char* mWritten;  // the text printed for it
  int32 mArity;
  int32 mPrecedence;
  int32 mAssociativity;  // 0 none, 1 left, 2 right
  int32 mPlacement;      // 0 bracket, 1 prefix, 2 infix, 3 postfix
};

// The row of the stored character c, or nil when c is no operator.
const ZelcorOperatorInfo* ZelcorFindOperator(UTF32TextChar c);

// The value and syntax element of the formula language. Code dispatches on the type code, which every
// constructor sets; the stored format and other subsystems rely on the codes.
class ZelcorTerm {
 public:
  enum {
    kEmpty = 0,
    kNumber = 1,
    kName = 2,
    kString = 3,
    kOperator = 4,
    kFunction = 5,
    kArray = 6,
    kAddress = 7,
    kRange = 8,
    kError = 9
  };
  enum { kAssociativityNone = 0, kAssociativityLeft = 1, kAssociativityRight = 2 };
  enum { kPlacementBracket = 0, kPlacementPrefix = 1, kPlacementInfix = 2, kPlacementPostfix = 3 };

  ZelcorTerm() : mType(kEmpty) {}
  virtual ~ZelcorTerm() = default;

  // Terms are made and freed by the thousand per evaluation; freed blocks are kept per size for the
  // next ones of the thread.
  static void* operator new(size_t size);
  static void operator delete(void* block, size_t size) noexcept;

  // Transfers the term's own fields after the type code.
  virtual void ReadWrite(IPMStream* stream);
  // raw nonzero asks for the plain value, 0 for the formula notation.
  virtual WideString GetAsString(int16 raw);
  virtual bool16 CanGetAsNumber();
  // On failure sets *error to 1 (when error is given) and returns 0.
  virtual PMReal GetAsNumber(int16* error);
  // A new term owned by the caller, or nil for terms that have no copy.
  virtual ZelcorTerm* Duplicate();
  virtual bool16 IsEqual(ZelcorTerm* other);

  int32 GetType() const { return mType; }

 protected:
  explicit ZelcorTerm(int32 type) : mType(type) {}
  ZelcorTerm(const ZelcorTerm&) = default;
  ZelcorTerm& operator=(const ZelcorTerm&) = default;

  int32 mType;
};

class ZelcorNumberTerm : public ZelcorTerm {
 public:
  explicit ZelcorNumberTerm(double value) : ZelcorTerm(kNumber), mValue(value) {}

  void ReadWrite(IPMStream* stream) override;
  WideString GetAsString(int16 raw) override;
  bool16 CanGetAsNumber() override { return kTrue; }
  PMReal GetAsNumber(int16* error) override;
  ZelcorTerm* Duplicate() override;

  double GetValue() const { return mValue; }
  void SetValue(double value) { mValue = value; }

 private:
  double mValue;
};

class ZelcorNameTerm : public ZelcorTerm {
 public:
  explicit ZelcorNameTerm(const WideString& name) : ZelcorTerm(kName), mName(name) {}
  explicit ZelcorNameTerm(WideString&& name) : ZelcorTerm(kName), mName(std::move(name)) {}
  ZelcorNameTerm(const UIDRef& context, const WideString& name) : ZelcorTerm(kName), mContext(context), mName(name) {}

  void ReadWrite(IPMStream* stream) override;
  WideString GetAsString(int16 raw) override;
  ZelcorTerm* Duplicate() override;
  bool16 IsEqual(ZelcorTerm* other) override;

  const UIDRef& GetContext() const { return mContext; }
  void SetContext(const UIDRef& context) { mContext = context; }
  const WideString& GetName() const { return mName; }

 private:
  UIDRef mContext;
  WideString mName;
};

class ZelcorStringTerm : public ZelcorTerm {
 public:
  explicit ZelcorStringTerm(WideString text, UTF32TextChar decimalSymbol = 0, UTF32TextChar thousandsSymbol = 0,
                            WideString negativeFormat = WideString("-#"))
      : ZelcorTerm(kString),
        mText(std::move(text)),
        mDecimalSymbol(decimalSymbol),
        mThousandsSymbol(thousandsSymbol),
        mNegativeFormat(std::move(negativeFormat)) {}
  // The characters taken as they are and the negative format copied, as a cell read makes it.
  ZelcorStringTerm(std::u32string text, UTF32TextChar decimalSymbol, UTF32TextChar thousandsSymbol,
                   const WideString& negativeFormat)
      : ZelcorTerm(kString),
        mText(std::move(text)),
        mDecimalSymbol(decimalSymbol),
        mThousandsSymbol(thousandsSymbol),
        mNegativeFormat(negativeFormat) {}

  void ReadWrite(IPMStream* stream) override;
  WideString GetAsString(int16 raw) override;
  bool16 CanGetAsNumber() override;
  // Reads the first number in the text by the term's symbols and negative format.
  PMReal GetAsNumber(int16* error) override;
  // The number of a text of up to 16 characters of at most 15 digits and at most one decimal symbol, when
  // neither symbol is a digit: the division of its digits, as GetAsNumber reads it whatever the format.
  // False for other texts.
  static bool ReadPlainNumber(const char32_t* text, size_t length, UTF32TextChar decimalSymbol,
                              UTF32TextChar thousandsSymbol, double* number);
  ZelcorTerm* Duplicate() override;
  bool16 IsEqual(ZelcorTerm* other) override;

  const WideString& GetText() const { return mText; }
  UTF32TextChar GetDecimalSymbol() const { return mDecimalSymbol; }
  UTF32TextChar GetThousandsSymbol() const { return mThousandsSymbol; }
  const WideString& GetNegativeFormat() const { return mNegativeFormat; }

 private:
  WideString mText;
  UTF32TextChar mDecimalSymbol;    // 0 stands for "."
  UTF32TextChar mThousandsSymbol;  // 0 stands for ","
  WideString mNegativeFormat;      // "(#)" reads bracketed numbers as negative; anything else reads signs
};

// The base of operator, function-call and array terms.
class ZelcorOperationTerm : public ZelcorTerm {
 public:
  void ReadWrite(IPMStream* stream) override;

  int32 GetArity() const { return mArity; }
  void SetArity(int32 arity) { mArity = arity; }
  int32 GetPrecedence() const { return mPrecedence; }
  int32 GetAssociativity() const { return mAssociativity; }
  int32 GetPlacement() const { return mPlacement; }

 protected:
  ZelcorOperationTerm(int32 type, int32 arity, int32 precedence, int32 associativity, int32 placement)
      : ZelcorTerm(type),
        mArity(arity),
        mPrecedence(precedence),
        mAssociativity(associativity),
        mPlacement(placement) {}

  int32 mArity;
  int32 mPrecedence;
  int32 mAssociativity;
  int32 mPlacement;
};

// An operator by its stored character; ">=", "<=", "<>", the unary minus and the unary plus are
// stored as "G", "S", "N", "M" and "P".
class ZelcorOperatorTerm : public ZelcorOperationTerm {
 public:
  // The operation fields come from the operator table; all 0 for a character not in it.
  explicit ZelcorOperatorTerm(UTF32TextChar op);

  void ReadWrite(IPMStream* stream) override;
  WideString GetAsString(int16 raw) override;
  ZelcorTerm* Duplicate() override;

  UTF32TextChar GetOperator() const { return mOperator; }

 private:
  UTF32TextChar mOperator;
};

// A call of a library function, named by the class of the function's boss.
class ZelcorFunctionTerm : public ZelcorOperationTerm {
 public:
  explicit ZelcorFunctionTerm(ClassID functionClass)
      : ZelcorOperationTerm(kFunction, 0, 0, 0, 0), mFunctionClass(functionClass) {}

  void ReadWrite(IPMStream* stream) override;
  // The function's translated name.
  WideString GetAsString(int16 raw) override;
  ZelcorTerm* Duplicate() override;

  ClassID GetFunctionClass() const { return mFunctionClass; }
  // The counted function of the term's class from the session's registry, or nil.
  IZelcorFunction* QueryFunction() const;

 private:
  ClassID mFunctionClass;
};

// A list written between braces; its elements precede it in the postfix list.
class ZelcorArrayTerm : public ZelcorOperationTerm {
 public:
  ZelcorArrayTerm() : ZelcorOperationTerm(kArray, 0, 0, 0, 0) {}

  // A copy keeps the element count, so that a copied list keeps its braces.
  ZelcorTerm* Duplicate() override;
};

// A cell reference: row counted from 0, column from 1.
class ZelcorAddressTerm : public ZelcorTerm {
 public:
  ZelcorAddressTerm(const UIDRef& context, bool16 rowAbsolute, int32 row, bool16 columnAbsolute, int32 column)
      : ZelcorTerm(kAddress),
        mContext(context),
        mRowAbsolute(rowAbsolute),
        mRow(row),
        mColumnAbsolute(columnAbsolute),
        mColumn(column) {}
  // Reads a text in cell-address notation that the tokenizer classified as an address.
  explicit ZelcorAddressTerm(const WideString& text);

  void ReadWrite(IPMStream* stream) override;
  WideString GetAsString(int16 raw) override;
  ZelcorTerm* Duplicate() override;
  bool16 IsEqual(ZelcorTerm* other) override;

  // Appends the text GetAsString gives.
  void AppendText(std::u32string* out) const;
  // A new name term named by the address as written (without qualifier), in the same context.
  ZelcorTerm* CreateName();

  const UIDRef& GetContext() const { return mContext; }
  void SetContext(const UIDRef& context) { mContext = context; }
  bool16 IsRowAbsolute() const { return mRowAbsolute; }
  int32 GetRow() const { return mRow; }
  void SetRow(int32 row) { mRow = row; }
  bool16 IsColumnAbsolute() const { return mColumnAbsolute; }
  int32 GetColumn() const { return mColumn; }
  void SetColumn(int32 column) { mColumn = column; }

 private:
  UIDRef mContext;
  bool16 mRowAbsolute;
  int32 mRow;
  bool16 mColumnAbsolute;
  int32 mColumn;
};

// A rectangular block of cells; made during evaluation only, never stored.
class ZelcorRangeTerm : public ZelcorTerm {
 public:
  // A count of 0 or less is taken as 1.
  ZelcorRangeTerm(const UIDRef& context, int32 row, int32 column, int32 rowCount, int32 columnCount);

  WideString GetAsString(int16 raw) override;
  ZelcorTerm* Duplicate() override;

  const UIDRef& GetContext() const { return mContext; }
  void SetContext(const UIDRef& context) { mContext = context; }
  int32 GetRow() const { return mRow; }
  void SetRow(int32 row) { mRow = row; }
  int32 GetColumn() const { return mColumn; }
  void SetColumn(int32 column) { mColumn = column; }
  int32 GetRowCount() const { return mRowCount; }
  int32 GetColumnCount() const { return mColumnCount; }
  // 64 bits: a whole-sheet range has more cells than an int32 holds.
  int64 size() const { return static_cast<int64>(mRowCount) * mColumnCount; }

 private:
  UIDRef mContext;
  int32 mRow;
  int32 mColumn;
  int32 mRowCount;
  int32 mColumnCount;
};

// An evaluation error: a code and a message (a string key, translated when the text is taken, or a
// fixed text).
class ZelcorErrorTerm : public ZelcorTerm {
 public:
  ZelcorErrorTerm(ErrorCode errorCode, const PMString& message)
      : ZelcorTerm(kError), mErrorCode(errorCode), mMessage(message) {}

  WideString GetAsString(int16 raw) override;
  ZelcorTerm* Duplicate() override;

  ErrorCode GetErrorCode() const { return mErrorCode; }
  const PMString& GetMessage() const { return mMessage; }

 private:
  ErrorCode mErrorCode;
  PMString mMessage;
};

// Cell-address notation shared by the tokenizer, the address terms and the printer.
namespace ZelcorAddressNotation {
// The column letters of a 1-based column (A, Z, AA, ...); one character of code 64 + column % 26 below 1.
WideString ColumnLetters(int32 column);
}  // namespace ZelcorAddressNotation

namespace ZelcorNumberText {
// The longest leading part of the text that forms a decimal number (sign, digits with at most one ".",
// exponent), with "." as the decimal point whatever the process locale; 0 when there is none.
double ConvertPrefix(const WideString& text);
double ConvertPrefix(const std::u32string& chars);
double ConvertPrefix(const char32_t* chars, size_t size);
// Writes the decimal digits of the number (at most 20) to the buffer; the count written.
size_t WriteDigits(uint64 number, char* buffer);
// The text "%-.*g" prints for the value at the precision, with "." as the decimal point.
std::string PrintGeneral(double value, int precision);
// The same text written to a buffer of 64 characters; the count written, or 0 when only PrintGeneral
// can tell it.
size_t WriteGeneral(double value, int precision, char* buffer);
// The same text as a wide string.
WideString GeneralText(double value, int precision);
}  // namespace ZelcorNumberText
