/*
 * Carries a formula's terms (numbers, names, strings, operators, function calls, arrays,
 * addresses, ranges, errors) through streaming, printing, copying and comparing. Every kind
 * overrides what it supports and takes the base answer for the rest. Operators get their
 * properties and written form from one constant table, reached through an index built from it.
 * Text becomes a number in two stages: the string term strips its own symbols, brackets and
 * percent sign, then the number helpers convert what is left with "." as the point. Printing runs
 * the other way through the same helpers, so neither direction depends on the locale.
 */
#include "src/engine/ZelcorTypes.h"

#include <locale.h>
#include <stdlib.h>
#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/db/IDataBase.h"
#include "host/db/IPMStream.h"
#include "host/object/InterfacePtr.h"
#include "host/object/SmallBlocks.h"
#include "host/services/ISession.h"
#include "host/strings/UnicodeClass.h"
#include "src/common/ZelcorLog.h"
#include "src/contexts/IZelcorContext.h"
#include "src/functions/IZelcorFunction.h"
#include "src/functions/IZelcorFunctionRegistry.h"

namespace {

// An operator is stored as one character and printed as the text beside it, so the two differ
// where the text is longer or already taken: 'N' prints "<>", and 'M' prints "-" while '-' stays
// the two-operand minus. The character is what goes into the stream, so changing one changes the
// meaning of terms already written. Rows may be reordered freely, because lookups go through the
// index.
constexpr ZelcorOperatorInfo kOperatorTable[] = {
    {U':', ":", 2, 9, 1, 2},  {U'.', ".", 2, 8, 1, 2},  {U'!', "!", 2, 8, 1, 2}, {U'M', "-", 1, 7, 2, 1},
    {U'P', "+", 1, 7, 2, 1},  {U'^', "^", 2, 6, 2, 2},  {U'*', "*", 2, 5, 1, 2}, {U'/', "/", 2, 5, 1, 2},
    {U'%', "%", 1, 5, 1, 3},  {U'+', "+", 2, 4, 1, 2},  {U'-', "-", 2, 4, 1, 2}, {U'&', "&", 2, 4, 1, 2},
    {U'<', "<", 2, 3, 1, 2},  {U'>', ">", 2, 3, 1, 2},  {U'=', "=", 2, 3, 1, 2}, {U'N', "<>", 2, 3, 1, 2},
    {U'G', ">=", 2, 3, 1, 2}, {U'S', "<=", 2, 3, 1, 2}, {U',', ",", 2, 2, 1, 2}, {U';', ";", 2, 2, 1, 2},
    {U'(', "(", 0, 1, 2, 0},  {U'{', "{", 0, 1, 2, 0},  {U')', ")", 0, 1, 1, 0}, {U'}', "}", 0, 1, 1, 0},
};

bool16 SameContext(const UIDRef& a, const UIDRef& b) { return a == b; }

// An ASCII text as a wide string, without a conversion.
WideString AsciiText(const char* text) {
  // The cast to unsigned char keeps a byte above 0x7F from being sign-extended into a huge code
  // point where char is signed.
  std::u32string chars;
  for (; *text != '\0'; ++text) chars.push_back(static_cast<unsigned char>(*text));
  return WideString(std::move(chars));
}

// The row part of an address: the stored row plus 1 in decimal, nothing when that is 0 or less.
void AppendRow(WideString* out, int32 row) {
  // Widened before adding, so that the largest int32 does not overflow. Row 0 prints "1" and row
  // -1, an address without a row, prints nothing.
  int64 number = static_cast<int64>(row) + 1;
  if (number <= 0) return;
  // Digit by digit: every cell of a range is printed while it is evaluated.
  char32_t digits[24];
  // Digits come out lowest first and are appended backwards: row 41 gives 42, gathered as '2', '4'
  // and written "42".
  int32 count = 0;
  for (; number > 0; number /= 10) digits[count++] = static_cast<char32_t>(U'0' + number % 10);
  while (count > 0) out->Append(UTF32TextChar(digits[--count]));
}

// "Name." before a reference into a context, the name in single quotes when any of its characters is
// neither a letter nor a digit; nothing for an unset or vanished context.
void AppendQualifier(WideString* out, const UIDRef& context) {
  // All three checks come before the interface is asked for, and they fail quietly. Only an object
  // that exists but lacks the context interface is logged.
  IDataBase* db = context.GetDataBase();
  if (db == nullptr || context.GetUID() == kInvalidUID || db->GetClass(context.GetUID()) == kInvalidClass) return;
  InterfacePtr<IZelcorContext> contextInterface(db, context.GetUID(), IID_IZELCORCONTEXT);
  if (contextInterface == nullptr) {
    ZELCOR_LOG_NIL("context");
    return;
  }
  PMString name = contextInterface->GetName();
  // Translation has to come before the scan below, since the quotes must be decided on the
  // characters that are really printed and not on a translation key.
  if (name.IsTranslatable() && !name.HasTranslated()) name.Translate();
  // One character outside letters and digits is enough: a context called "Tab 1" prints as 'Tab
  // 1'. with the point outside the quotes.
  bool quoted = false;
  for (int32 i = 0; i < name.CharCount(); ++i) {
    const UTF32TextChar c = name.GetChar(i);
    if (!UnicodeClass::IsLetter(c) && !UnicodeClass::IsRomanDigit(c)) {
      quoted = true;
      break;
    }
  }
  if (quoted) out->Append(UTF32TextChar(U'\''));
  out->Append(WideString(name));
  if (quoted) out->Append(UTF32TextChar(U'\''));
  out->Append(UTF32TextChar(U'.'));
}

}  // namespace

namespace {

// Every stored operator character is ASCII: its row by the character, 0 for none, else the row plus 1.
struct OperatorIndex {
  constexpr OperatorIndex() {
    // Runs at compile time, so a table character of 128 or more would index past mRow and stop the
    // build. If two rows shared a character, the later one would win.
    for (size_t i = 0; i < sizeof kOperatorTable / sizeof kOperatorTable[0]; ++i) {
      mRow[kOperatorTable[i].mOperator] = static_cast<unsigned char>(i + 1);
    }
  }
  unsigned char mRow[128] = {};
};

constexpr OperatorIndex kOperatorIndex;

}  // namespace

// The result points into the constant table and is never freed. Null means the character is no
// operator, and callers must test for it; the range check keeps the index inside mRow.
const ZelcorOperatorInfo* ZelcorFindOperator(UTF32TextChar c) {
  const uint32 code = c.GetValue();
  if (code >= 128) return nullptr;
  const unsigned char row = kOperatorIndex.mRow[code];
  return row == 0 ? nullptr : &kOperatorTable[row - 1];
}

// ---- ZelcorTerm

#if defined(__SANITIZE_ADDRESS__)
#define ZELCOR_TERM_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELCOR_TERM_POOL 0
#endif
#endif
#ifndef ZELCOR_TERM_POOL
// Reached when neither check above has seen the address sanitizer: the first is the macro GCC
// defines, the second Clang's feature test.
#define ZELCOR_TERM_POOL 1
#endif

#if ZELCOR_TERM_POOL
// Terms are made and freed by the thousand in every evaluation: they take the host's small blocks. Under
// the address sanitizer they come from the heap, so that a leaked term is reported.
void* ZelcorTerm::operator new(size_t size) { return SmallBlocks::Take(size); }
// The size must be the one the block was taken with. For a delete through a base pointer the
// language supplies the size of the real object only if the destructor is virtual.
void ZelcorTerm::operator delete(void* block, size_t size) noexcept { SmallBlocks::Give(block, size); }
#else
void* ZelcorTerm::operator new(size_t size) { return ::operator new(size); }
void ZelcorTerm::operator delete(void* block, size_t) noexcept { ::operator delete(block); }
#endif

// The base answers describe a term with nothing to store, no text and no number. A kind that keeps
// data must override this, or its data is not streamed.
void ZelcorTerm::ReadWrite(IPMStream*) {}

WideString ZelcorTerm::GetAsString(int16) { return WideString(); }

bool16 ZelcorTerm::CanGetAsNumber() { return kFalse; }

// The pointer may be null when the caller does not care about the reason; the value is 0 either
// way.
PMReal ZelcorTerm::GetAsNumber(int16* error) {
  if (error != nullptr) *error = 1;
  return 0.0;
}

// Null tells the caller that this kind cannot be copied, so the result must be checked before use.
ZelcorTerm* ZelcorTerm::Duplicate() { return nullptr; }

// Without an override a term is unequal to everything, even to itself.
bool16 ZelcorTerm::IsEqual(ZelcorTerm*) { return kFalse; }

// ---- ZelcorNumberTerm

void ZelcorNumberTerm::ReadWrite(IPMStream* stream) { stream->XferRealNumber(mValue); }

// The printed form is read back by the formula parser, which expects "." whatever the locale.
WideString ZelcorNumberTerm::GetAsString(int16) { return ZelcorNumberText::GeneralText(mValue, 7); }

// Leaves the error flag untouched, as the string version does on success, so a caller must set it
// to 0 before asking.
PMReal ZelcorNumberTerm::GetAsNumber(int16*) { return mValue; }

ZelcorTerm* ZelcorNumberTerm::Duplicate() { return new ZelcorNumberTerm(mValue); }

// ---- ZelcorNameTerm

void ZelcorNameTerm::ReadWrite(IPMStream* stream) { mName.ReadWrite(stream); }

WideString ZelcorNameTerm::GetAsString(int16) { return mName; }

ZelcorTerm* ZelcorNameTerm::Duplicate() { return new ZelcorNameTerm(mContext, mName); }

// Names match without regard to case, but only within the same context. The type test makes the
// cast below valid, and the upper-casing works on copies because it changes a string in place.
bool16 ZelcorNameTerm::IsEqual(ZelcorTerm* other) {
  if (other == nullptr || other->GetType() != mType) return kFalse;
  auto* name = static_cast<ZelcorNameTerm*>(other);
  if (!SameContext(mContext, name->mContext)) return kFalse;
  WideString a(mName), b(name->mName);
  a.ToUpper();
  b.ToUpper();
  return a == b;
}

// ---- ZelcorStringTerm

void ZelcorStringTerm::ReadWrite(IPMStream* stream) {
  // The order of these four calls is the stream layout; the same code serves both directions, so
  // moving one makes existing data unreadable.
  mText.ReadWrite(stream);
  mDecimalSymbol.ReadWriteUTF16(stream);
  mThousandsSymbol.ReadWriteUTF16(stream);
  mNegativeFormat.ReadWrite(stream);
}

// A nonzero argument asks for the bare text. Zero asks for a literal as written in a formula, with
// inner quotes doubled: a"b becomes "a""b".
WideString ZelcorStringTerm::GetAsString(int16 raw) {
  if (raw != 0) return mText;
  WideString quoted;
  quoted.Append(UTF32TextChar(U'"'));
  for (char32_t c : mText.GetChars()) {
    quoted.Append(UTF32TextChar(c));
    if (c == U'"') quoted.Append(UTF32TextChar(U'"'));
  }
  quoted.Append(UTF32TextChar(U'"'));
  return quoted;
}

// Tries the conversion and throws the value away. The flag starts at 0 because GetAsNumber writes
// it only on failure.
bool16 ZelcorStringTerm::CanGetAsNumber() {
  int16 error = 0;
  GetAsNumber(&error);
  return error == 0;
}

namespace {

// Whether the character counts as a number; ASCII has only its digits.
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

bool IsNumberChar(char32_t c) {
  if (c < 0x80) return c >= U'0' && c <= U'9';
  return UnicodeClass::IsAnyNumber(UTF32TextChar(c)) != kFalse;
}

bool IsSpaceChar(char32_t c) {
  if (c < 0x80) return c == U' ' || (c >= 0x09 && c <= 0x0D);
  return UnicodeClass::IsWhiteSpace(UTF32TextChar(c)) != kFalse;
}

}  // namespace

// The quick path of GetAsNumber: only digits with at most one decimal symbol. False means "not
// decided here", not "no number", and leaves *number unset; signs, separators, spaces and
// exponents all go to the full reading. With "." as decimal symbol, "12.50" gives digits 1250 and
// places 2, so 1250 / 100 = 12.5.
bool ZelcorStringTerm::ReadPlainNumber(const char32_t* text, size_t length, UTF32TextChar decimalSymbol,
                                       UTF32TextChar thousandsSymbol, double* number) {
  // An unset symbol falls back to "." or ",". If either symbol is itself a digit the quick path
  // gives up, as the loop would take it for a digit.
  const char32_t decimal = decimalSymbol.GetValue() != 0 ? decimalSymbol.GetValue() : U'.';
  const char32_t thousands = thousandsSymbol.GetValue() != 0 ? thousandsSymbol.GetValue() : U',';
  if (length == 0 || length > 16 || IsDigit(decimal) || IsDigit(thousands)) return false;
  int64 digits = 0;
  int32 count = 0, places = -1;
  for (size_t k = 0; k < length; ++k) {
    const char32_t c = text[k];
    if (IsDigit(c)) {
      digits = digits * 10 + (c - U'0');
      ++count;
      if (places >= 0) ++places;
    } else if (c == decimal && places < 0) {
      places = 0;
    } else {
      return false;
    }
  }
  // Fifteen digits stay below 2^53, so the integer is exact in a double; sixteen might not be. The
  // length limit of 16 above leaves room for those digits and one decimal symbol.
  if (count == 0 || count > 15) return false;
  // Both exact in a double, so the division rounds as a full conversion of the text would.
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  *number = static_cast<double>(digits) / kPowers[places > 0 ? places : 0];
  return true;
}

// Finds the first number in the text and ignores what surrounds it, so "abc 12 kg" gives 12. Only
// a text that is not empty and has no number characters sets the error; an empty text counts as 0.
PMReal ZelcorStringTerm::GetAsNumber(int16* error) {
  const std::u32string& text = mText.GetChars();
  // Most cells hold a few digits, perhaps with one decimal symbol.
  double plain = 0;
  if (ReadPlainNumber(text.data(), text.size(), mDecimalSymbol, mThousandsSymbol, &plain)) return plain;
  const char32_t decimal = mDecimalSymbol.GetValue() != 0 ? mDecimalSymbol.GetValue() : U'.';
  const char32_t thousands = mThousandsSymbol.GetValue() != 0 ? mThousandsSymbol.GetValue() : U',';
  // With this format a negative number is written in brackets, and a minus sign is skipped or ends
  // the number like any other foreign character.
  const bool parentheses = mNegativeFormat.GetChars() == U"(#)";
  size_t position = 0;
  bool openingBracket = false;

  for (; position < text.size(); ++position) {
    const char32_t c = text[position];
    if (c == U'+' || c == decimal || IsNumberChar(c) || (!parentheses && c == U'-')) break;
    // Remembers just the character directly before the number: "(5)" counts as bracketed, "( 5)"
    // does not.
    openingBracket = (c == U'(');
  }

  // Short numbers are gathered in place.
  char32_t inPlace[64];
  std::u32string longer;
  size_t count = 0;
  // The first 64 characters stay on the stack. The 65th moves them all to the string, which from
  // then on holds the whole number; an empty string therefore tells the conversion below to read
  // the array.
  auto add = [&](char32_t c) {
    if (count < sizeof inPlace / sizeof inPlace[0]) {
      inPlace[count++] = c;
      return;
    }
    if (longer.empty()) longer.assign(inPlace, count);
    longer.push_back(c);
    ++count;
  };
  for (; position < text.size(); ++position) {
    const char32_t c = text[position];
    // Tested before the separator, so when both symbols are the same character it acts as the
    // decimal one. With "," as decimal and "." as separator, "1.234,5" is gathered as "1234.5".
    if (c == decimal) {
      add(U'.');
    } else if (c == thousands) {
      // Digit-group separators may stand anywhere inside the number and are dropped.
    } else if (c == U'+' || c == U'E' || c == U'e' || IsNumberChar(c) || (!parentheses && c == U'-')) {
      add(c);
    } else {
      break;
    }
  }

  if (count == 0 && !text.empty()) {
    if (error != nullptr) *error = 1;
    return 0.0;
  }
  while (position < text.size() && IsSpaceChar(text[position])) ++position;

  double value = longer.empty() ? ZelcorNumberText::ConvertPrefix(inPlace, count)
                                : ZelcorNumberText::ConvertPrefix(longer.data(), longer.size());
  // The percent sign is consumed before the closing bracket is looked for, so under the bracket
  // format "(50%)" becomes 0.5 and then -0.5.
  if (position < text.size() && text[position] == U'%') {
    value /= 100.0;
    ++position;
  }
  if (parentheses && openingBracket && position < text.size() && text[position] == U')') value = -value;
  return value;
}

ZelcorTerm* ZelcorStringTerm::Duplicate() {
  return new ZelcorStringTerm(mText, mDecimalSymbol, mThousandsSymbol, mNegativeFormat);
}

// Compares the text alone, ignoring case; the symbols and the negative format play no part.
bool16 ZelcorStringTerm::IsEqual(ZelcorTerm* other) {
  if (other == nullptr || other->GetType() != mType) return kFalse;
  WideString a(mText), b(static_cast<ZelcorStringTerm*>(other)->mText);
  a.ToUpper();
  b.ToUpper();
  return a == b;
}

// ---- ZelcorOperationTerm and its kinds

void ZelcorOperationTerm::ReadWrite(IPMStream* stream) {
  // The operator's properties travel with the term, so a term read from a stream keeps the stored
  // values and does not look them up in the table again.
  stream->XferInt32(mArity);
  stream->XferInt32(mPrecedence);
  stream->XferInt32(mAssociativity);
  stream->XferInt32(mPlacement);
}

// Starts with zeros, which remain for a character missing from the table; such a term takes no
// operands and prints as the character itself.
ZelcorOperatorTerm::ZelcorOperatorTerm(UTF32TextChar op) : ZelcorOperationTerm(kOperator, 0, 0, 0, 0), mOperator(op) {
  if (const ZelcorOperatorInfo* info = ZelcorFindOperator(op)) {
    mArity = info->mArity;
    mPrecedence = info->mPrecedence;
    mAssociativity = info->mAssociativity;
    mPlacement = info->mPlacement;
  }
}

void ZelcorOperatorTerm::ReadWrite(IPMStream* stream) {
  ZelcorOperationTerm::ReadWrite(stream);
  mOperator.ReadWriteUTF16(stream);
}

WideString ZelcorOperatorTerm::GetAsString(int16) {
  const ZelcorOperatorInfo* info = ZelcorFindOperator(mOperator);
  if (info != nullptr) return AsciiText(info->mWritten);
  WideString text;
  text.Append(mOperator);
  return text;
}

// Built from the character alone, so the copy takes its properties from the table and not from
// this term.
ZelcorTerm* ZelcorOperatorTerm::Duplicate() { return new ZelcorOperatorTerm(mOperator); }

void ZelcorFunctionTerm::ReadWrite(IPMStream* stream) {
  ZelcorOperationTerm::ReadWrite(stream);
  stream->XferID(mFunctionClass);
}

WideString ZelcorFunctionTerm::GetAsString(int16) {
  IZelcorFunctionRegistry* functionRegistry = GetSessionFunctionRegistry();
  ZELCOR_CHECK_NIL(functionRegistry, WideString());
  // The name is looked up at every print, because the term keeps only the class.
  PMString name = functionRegistry->FindFunctionByClass(mFunctionClass);
  if (name.IsEmpty()) {
    name = PMString("FUNCTION?");
    // Marks the placeholder as final text, so that it is not taken for a key to translate.
    name.SetTranslated();
  }
  return WideString(name);
}

ZelcorTerm* ZelcorFunctionTerm::Duplicate() { return new ZelcorFunctionTerm(mFunctionClass); }

IZelcorFunction* ZelcorFunctionTerm::QueryFunction() const {
  IZelcorFunctionRegistry* functionRegistry = GetSessionFunctionRegistry();
  ZELCOR_CHECK_NIL(functionRegistry, nullptr);
  return functionRegistry->QueryFunctionByClass(mFunctionClass);
}

ZelcorTerm* ZelcorArrayTerm::Duplicate() {
  auto* copy = new ZelcorArrayTerm();
  // The constructor takes no arity, and without this the copy would not expect the same number of
  // elements.
  copy->SetArity(mArity);
  return copy;
}

// ---- ZelcorAddressTerm

ZelcorAddressTerm::ZelcorAddressTerm(const WideString& text)
    : ZelcorTerm(kAddress), mRowAbsolute(kFalse), mRow(-1), mColumnAbsolute(kFalse), mColumn(-1) {
  const std::u32string& chars = text.GetChars();
  // Read from the right, because the row stands at the end. "$AB$12" gives row 11 (stored from 0),
  // an absolute row, then B = 2 and A = 1 * 26, so column 28 (counted from 1), and an absolute
  // column. A part that is missing keeps its -1, and anything further left is ignored.
  int32 i = static_cast<int32>(chars.size()) - 1;
  // Values saturate past the largest valid address, so that long runs cannot overflow.
  const int64 kCap = 1000000;
  int64 number = 0, place = 1;
  bool digits = false;
  for (; i >= 0 && chars[i] >= U'0' && chars[i] <= U'9'; --i) {
    const int64 digit = chars[i] - U'0';
    // Once the place value is past the cap, only a nonzero digit raises the number to the cap, so
    // leading zeros do no harm: "000000000005" is still 5.
    number = place <= kCap ? number + digit * place : (digit != 0 ? kCap : number);
    if (number > kCap) number = kCap;
    if (place <= kCap) place *= 10;
    digits = true;
  }
  if (digits) mRow = static_cast<int32>(number - 1);
  if (i >= 0 && chars[i] == U'$') {
    mRowAbsolute = kTrue;
    --i;
  }
  int64 column = 0;
  place = 1;
  bool letters = false;
  for (; i >= 0; --i) {
    if (chars[i] > 0x7F) break;
    const char32_t upper = chars[i] >= U'a' && chars[i] <= U'z' ? chars[i] - 32 : chars[i];
    if (upper < U'A' || upper > U'Z') break;
    // Letters have no zero, so any letter beyond the cap means a column that is too large.
    column = place <= kCap ? column + (upper - 64) * place : kCap;
    if (column > kCap) column = kCap;
    if (place <= kCap) place *= 26;
    letters = true;
  }
  if (letters) mColumn = static_cast<int32>(column);
  if (i >= 0 && chars[i] == U'$') mColumnAbsolute = kTrue;
}

void ZelcorAddressTerm::ReadWrite(IPMStream* stream) {
  // Only the position is streamed here; the context is not part of it.
  stream->XferBool(mRowAbsolute);
  stream->XferInt32(mRow);
  stream->XferBool(mColumnAbsolute);
  stream->XferInt32(mColumn);
}

WideString ZelcorAddressTerm::GetAsString(int16) {
  std::u32string text;
  AppendText(&text);
  return WideString(std::move(text));
}

// Adds to whatever the caller's string already holds, so several addresses can be printed into one
// string. The database test spares building a qualifier for an address without a context.
void ZelcorAddressTerm::AppendText(std::u32string* out) const {
  if (mContext.GetDataBase() != nullptr) {
    WideString qualifier;
    AppendQualifier(&qualifier, mContext);
    *out += qualifier.GetChars();
  }
  std::u32string& text = *out;
  if (mColumnAbsolute && mColumn >= 0) text.push_back(U'$');
  if (mColumn < 1) {
    // A column below 1 has no letters: 0 prints "@" and -1 prints "?", neither of which the text
    // constructor reads as a column.
    text.push_back(static_cast<char32_t>(64 + mColumn % 26));
  } else {
    const size_t first = text.size();
    // Letters run from 1 to 26 without a zero, hence the value - 1. Column 28 gives 27 % 26 = 1,
    // "B", then 27 / 26 = 1, "A", and is turned round to "AB".
    for (int64 value = mColumn; value > 0; value = (value - 1) / 26) {
      text.push_back(static_cast<char32_t>(U'A' + (value - 1) % 26));
    }
    // Reverses from the first letter on only, so that the qualifier and the "$" before it stay in
    // place.
    std::reverse(text.begin() + static_cast<std::ptrdiff_t>(first), text.end());
  }
  if (mRowAbsolute && mRow >= 0) text.push_back(U'$');
  int64 number = static_cast<int64>(mRow) + 1;
  if (number > 0) {
    const size_t first = text.size();
    for (; number > 0; number /= 10) text.push_back(static_cast<char32_t>(U'0' + number % 10));
    std::reverse(text.begin() + static_cast<std::ptrdiff_t>(first), text.end());
  }
}

ZelcorTerm* ZelcorAddressTerm::Duplicate() {
  return new ZelcorAddressTerm(mContext, mRowAbsolute, mRow, mColumnAbsolute, mColumn);
}

bool16 ZelcorAddressTerm::IsEqual(ZelcorTerm* other) {
  if (other == nullptr || other->GetType() != mType) return kFalse;
  auto* address = static_cast<ZelcorAddressTerm*>(other);
  // The "$" marks are left out on purpose of comparing cells: $A$1 and A1 in one context are
  // equal.
  return SameContext(mContext, address->mContext) && mRow == address->mRow && mColumn == address->mColumn;
}

// The text is made from an address without a context, since the name term carries the context
// itself and the qualifier must not become part of the name.
ZelcorTerm* ZelcorAddressTerm::CreateName() {
  return new ZelcorNameTerm(mContext,
                            ZelcorAddressTerm(UIDRef(), mRowAbsolute, mRow, mColumnAbsolute, mColumn).GetAsString(0));
}

// ---- ZelcorRangeTerm

ZelcorRangeTerm::ZelcorRangeTerm(const UIDRef& context, int32 row, int32 column, int32 rowCount, int32 columnCount)
    : ZelcorTerm(kRange),
      mContext(context),
      mRow(row),
      mColumn(column),
      mRowCount(rowCount > 0 ? rowCount : 1),
      mColumnCount(columnCount > 0 ? columnCount : 1) {}

WideString ZelcorRangeTerm::GetAsString(int16) {
  WideString text;
  AppendQualifier(&text, mContext);
  // Prints the first and last cell. Column 2, row 2 with 2 rows and 3 columns gives "B3:D4"; the
  // constructor raises counts below 1 to 1, so a single cell prints as "B3:B3".
  text.Append(ZelcorAddressNotation::ColumnLetters(mColumn));
  AppendRow(&text, mRow);
  text.Append(UTF32TextChar(U':'));
  text.Append(ZelcorAddressNotation::ColumnLetters(static_cast<int32>(static_cast<int64>(mColumn) + mColumnCount - 1)));
  AppendRow(&text, static_cast<int32>(static_cast<int64>(mRow) + mRowCount - 1));
  return text;
}

ZelcorTerm* ZelcorRangeTerm::Duplicate() {
  return new ZelcorRangeTerm(mContext, mRow, mColumn, mRowCount, mColumnCount);
}

// ---- ZelcorErrorTerm

WideString ZelcorErrorTerm::GetAsString(int16) {
  // Translates a copy, so the stored message, which Duplicate passes on, stays as it was.
  PMString message(mMessage);
  if (message.IsTranslatable() && !message.HasTranslated()) message.Translate();
  return WideString(message);
}

ZelcorTerm* ZelcorErrorTerm::Duplicate() { return new ZelcorErrorTerm(mErrorCode, mMessage); }

// ---- notation helpers

WideString ZelcorAddressNotation::ColumnLetters(int32 column) {
  WideString letters;
  if (column < 1) {
    letters.Append(UTF32TextChar(static_cast<uint32>(64 + column % 26)));
    return letters;
  }
  std::u32string reversed;
  for (int64 value = column; value > 0; value = (value - 1) / 26) {
    reversed.push_back(static_cast<char32_t>(U'A' + (value - 1) % 26));
  }
  return WideString(std::u32string(reversed.rbegin(), reversed.rend()));
}

namespace {

// A whole number of no more digits than the precision prints as its digits in the general form; the
// length written, or 0 for any other value (fractions, large values, the negative zero).
size_t PrintWholeNumber(double value, int precision, char* buffer) {
  static constexpr double kLimits[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  // The limit is ten to the precision, held between 1 and 1e15. At precision 7, 1234567 is printed
  // here, while 10000000 is left to the general form, which gives "1e+07".
  const double limit = kLimits[precision < 1 ? 0 : precision > 15 ? 15 : precision];
  // The range test is written negated so that NaN, which fails every comparison, is turned away
  // too. Passing it also makes the cast to an integer below exact.
  if (!(value > -limit && value < limit) || value != std::floor(value) || (value == 0 && std::signbit(value))) return 0;
  uint64 whole = static_cast<uint64>(value < 0 ? -value : value);
  size_t length = 0;
  if (value < 0) buffer[length++] = '-';
  return length + ZelcorNumberText::WriteDigits(whole, buffer + length);
}

}  // namespace

// The loop runs at least once, so 0 gives "0". Twenty characters hold the largest uint64, and no
// terminator is written, so the caller must use the returned length.
size_t ZelcorNumberText::WriteDigits(uint64 number, char* buffer) {
  char digits[20];
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  for (size_t i = 0; i < count; ++i) buffer[i] = digits[count - 1 - i];
  return count;
}

// The buffer must have room for 64 characters. Returns the length without a terminator, or 0 when
// the text did not fit.
size_t ZelcorNumberText::WriteGeneral(double value, int precision, char* buffer) {
  if (const size_t length = PrintWholeNumber(value, precision, buffer)) return length;
  const std::to_chars_result result = std::to_chars(buffer, buffer + 64, value, std::chars_format::general, precision);
  return result.ec == std::errc() ? static_cast<size_t>(result.ptr - buffer) : 0;
}

std::string ZelcorNumberText::PrintGeneral(double value, int precision) {
  char buffer[64];  // any double at up to 17 significant digits fits
  if (const size_t length = WriteGeneral(value, precision, buffer)) return std::string(buffer, length);
  // Used only when the direct conversion fails. This call follows the process locale, so a decimal
  // comma is turned back into a point below.
  std::snprintf(buffer, sizeof buffer, "%-.*g", precision, value);
  std::string text(buffer);
  for (char& c : text) {
    if (c == ',') c = '.';
  }
  return text;
}

WideString ZelcorNumberText::GeneralText(double value, int precision) {
  char buffer[64];
  // Widens straight from the stack buffer. At precision 7, 1234.5678 is not whole and comes out as
  // "1234.568".
  if (const size_t length = PrintWholeNumber(value, precision, buffer)) {
    return WideString(std::u32string(buffer, buffer + length));
  }
  const std::to_chars_result result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
  if (result.ec != std::errc()) return WideString(PrintGeneral(value, precision));
  return WideString(std::u32string(buffer, result.ptr));
}

double ZelcorNumberText::ConvertPrefix(const WideString& text) { return ConvertPrefix(text.GetChars()); }

double ZelcorNumberText::ConvertPrefix(const std::u32string& chars) {
  return ConvertPrefix(chars.data(), chars.size());
}

// Reads the longest number at the start and ignores the rest: "12abc" gives 12, and a text without
// leading digits gives 0 with no sign of failure. Only ASCII digits and "." are understood.
double ZelcorNumberText::ConvertPrefix(const char32_t* text, size_t size) {
  const std::u32string_view chars(text, size);
  // A sign, up to 15 digits and at most one point, and nothing else: the digits make an exact integer and
  // a power of ten up to 22 is exact, so one division rounds as the conversion below would.
  if (!chars.empty() && chars.size() <= 17) {
    size_t k = 0;
    const bool minus = chars[0] == U'-';
    if (minus || chars[0] == U'+') ++k;
    int64 digits = 0;
    int32 count = 0, places = -1;
    for (; k < chars.size(); ++k) {
      const char32_t c = chars[k];
      if (c >= U'0' && c <= U'9') {
        digits = digits * 10 + (c - U'0');
        ++count;
        if (places >= 0) ++places;
      } else if (c == U'.' && places < 0) {
        places = 0;
      } else {
        break;
      }
    }
    // Counts only if the whole text was consumed; otherwise the longer way below starts again from
    // the first character. "-12.5" gives 125 / 10 = 12.5, then the sign.
    if (k == chars.size() && count > 0 && count <= 15) {
      static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
      const double value = static_cast<double>(digits) / kPowers[places > 0 ? places : 0];
      return minus ? -value : value;
    }
  }
  // Rebuilds the number in the syntax from_chars accepts. That function rejects a leading "+", so
  // the sign is kept apart and applied at the end, which also covers zero and infinity.
  std::string ascii;
  size_t i = 0;
  bool negative = false;
  if (i < chars.size() && (chars[i] == U'+' || chars[i] == U'-')) {
    negative = chars[i] == U'-';
    ++i;
  }
  auto isDigit = [&](size_t k) { return k < chars.size() && chars[k] >= U'0' && chars[k] <= U'9'; };
  // Counts digits on both sides of the point, so "5." and ".5" are numbers and "." alone is not.
  size_t mantissaDigits = 0;
  for (; isDigit(i); ++i, ++mantissaDigits) ascii.push_back(static_cast<char>(chars[i]));
  if (i < chars.size() && chars[i] == U'.') {
    ascii.push_back('.');
    for (++i; isDigit(i); ++i, ++mantissaDigits) ascii.push_back(static_cast<char>(chars[i]));
  }
  if (mantissaDigits == 0) return 0.0;
  bool negativeExponent = false;
  if (i < chars.size() && (chars[i] == U'e' || chars[i] == U'E')) {
    size_t k = i + 1;
    bool sign = k < chars.size() && (chars[k] == U'+' || chars[k] == U'-');
    if (sign) ++k;
    // The exponent is taken only when a digit follows, so "2e" and "2e+" both read as 2.
    if (isDigit(k)) {
      ascii.push_back('e');
      if (sign && chars[i + 1] == U'-') {
        ascii.push_back('-');
        negativeExponent = true;
      }
      for (; isDigit(k); ++k) ascii.push_back(static_cast<char>(chars[k]));
    }
  }
  double value = 0.0;
  const std::from_chars_result result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  // from_chars leaves the value unchanged when the result is out of range, so it has to be found
  // another way: "1e999" gives infinity, "1e-999" zero.
  if (result.ec == std::errc::result_out_of_range) {
    // Overflow gives infinity and underflow zero, as the C conversion does; the C locale keeps "." the point.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // The locale object is made once and kept for the life of the process. If it could not be
    // made, the sign of the exponent alone decides between zero and infinity.
    value = cLocale != nullptr ? strtod_l(ascii.c_str(), nullptr, cLocale) : (negativeExponent ? 0.0 : HUGE_VAL);
  }
  return negative ? -value : value;
}
