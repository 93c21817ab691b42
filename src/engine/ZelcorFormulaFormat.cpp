// Result formatting of ZelcorFormula: the display text of a result by the number-format attributes,
// the circumflex escapes of format strings and the custom number pictures.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/object/InterfacePtr.h"
#include "host/text/IComposeScanner.h"
#include "host/text/ITextModel.h"
#include "host/text/TextAttrValues.h"
#include "host/text/TextIDs.h"
#include "src/celltext/IZelcorFormulaFormatType.h"
#include "src/celltext/IZelcorFormulaTextThread.h"
#include "src/common/ZelcorID.h"
#include "src/common/ZelcorLog.h"
#include "src/engine/ZelcorFormula.h"
#include "src/engine/ZelcorTypes.h"

namespace {

// ---- escapes

struct MetaChar {
  char32_t mEscape;
  char32_t mCharacter;
};

constexpr MetaChar kMetaChars[] = {
    {U'%', 0x2006}, {U'-', 0x00AD}, {U'.', 0x2008}, {U'/', 0x2007}, {U'2', 0x00A9}, {U'3', 0x2004}, {U'4', 0x2005},
    {U'6', 0x00A7}, {U'7', 0x00B6}, {U'8', 0x2022}, {U'<', 0x2009}, {U'=', 0x2013}, {U'>', 0x2002}, {U'[', 0x2018},
    {U']', 0x2019}, {U'^', 0x005E}, {U'_', 0x2014}, {U'd', 0x2122}, {U'e', 0x2026}, {U'f', 0x2001}, {U'h', 0x0003},
    {U'i', 0x0007}, {U'm', 0x2003}, {U'r', 0x00AE}, {U's', 0x00A0}, {U't', 0x0009}, {U'y', 0x0008}, {U'{', 0x201C},
    {U'|', 0x200A}, {U'}', 0x201D}, {U'~', 0x2011},
};

// ---- printing numbers

// Printed text in "." notation whatever the process locale; sized, so no setting can overrun it.
std::string Dotted(std::string text) {
  for (char& c : text) {
    if (c == ',') c = '.';
  }
  return text;
}

// The digits of a whole number below 1e15 (no negative zero), as the fixed conversion prints it at
// the places: its digits, and as many zeros after a point; 0 for any other value.
size_t PrintWholeFixed(double value, int places, char* buffer, size_t size) {
  if (!(value > -1e15 && value < 1e15) || value != std::floor(value) || (value == 0 && std::signbit(value))) return 0;
  if (places < 0 || static_cast<size_t>(places) + 20 > size) return 0;
  uint64 whole = static_cast<uint64>(value < 0 ? -value : value);
  size_t length = 0;
  if (value < 0) buffer[length++] = '-';
  length += ZelcorNumberText::WriteDigits(whole, buffer + length);
  if (places > 0) {
    buffer[length++] = '.';
    for (int i = 0; i < places; ++i) buffer[length++] = '0';
  }
  return length;
}

// The digits of a value in (0, 1e15) with a fraction, as the fixed conversion prints it at up to 19
// places: the exact binary value times the power of ten, rounded half to even; 0 for any other value.
size_t PrintFractionFixed(double value, int places, char* buffer, size_t size) {
  if (!(value > 0 && value < 1e15) || places < 0 || places > 19 || static_cast<size_t>(places) + 20 > size) return 0;
  uint64 bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  if (exponent == 0) return 0;  // subnormal
  const uint64 mantissa = (bits & ((uint64(1) << 52) - 1)) | (uint64(1) << 52);
  const int shift = 1075 - exponent;  // value = mantissa / 2^shift
  if (shift <= 0 || shift > 120) return 0;
  uint64 power = 1;
  for (int i = 0; i < places; ++i) power *= 10;
  using uint128 = unsigned __int128;
  const uint128 scaled = static_cast<uint128>(mantissa) * power;  // below 2^117
  uint128 rounded = scaled >> shift;
  const uint128 rest = scaled - (rounded << shift);
  const uint128 half = static_cast<uint128>(1) << (shift - 1);
  if (rest > half || (rest == half && (rounded & 1) != 0)) ++rounded;
  uint64 whole = 0, fraction = 0;
  if ((rounded >> 64) == 0) {  // most values: a division of 64 bits
    whole = static_cast<uint64>(rounded) / power;
    fraction = static_cast<uint64>(rounded) % power;
  } else {
    whole = static_cast<uint64>(rounded / power);
    fraction = static_cast<uint64>(rounded % power);
  }
  size_t length = ZelcorNumberText::WriteDigits(whole, buffer);
  if (places > 0) {
    buffer[length++] = '.';
    for (int i = places; i-- > 0;) {
      buffer[length + static_cast<size_t>(i)] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    length += static_cast<size_t>(places);
  }
  return length;
}

std::string PrintFixed(double value, int width, int places) {
  // "%0*.*f": the digits at the places, zeros after the sign up to the width.
  char buffer[400];
  size_t whole = PrintWholeFixed(value, places, buffer, sizeof buffer);
  if (whole == 0) whole = PrintFractionFixed(value, places, buffer, sizeof buffer);
  const std::to_chars_result result =
      whole != 0 ? std::to_chars_result{buffer + whole, std::errc()}
                 : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places);
  if (places >= 0 && result.ec == std::errc() && std::isfinite(value)) {
    std::string text(buffer, result.ptr);
    const size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    if (width > 0 && text.size() < static_cast<size_t>(width))
      text.insert(sign, static_cast<size_t>(width) - text.size(), '0');
    return text;
  }
  const int size = std::snprintf(nullptr, 0, "%0*.*f", width, places, value);
  if (size <= 0) return std::string();
  std::vector<char> buffer2(static_cast<size_t>(size) + 1);
  std::snprintf(buffer2.data(), buffer2.size(), "%0*.*f", width, places, value);
  return Dotted(std::string(buffer2.data(), static_cast<size_t>(size)));
}

std::string PrintScientific(double value, int places) {
  const int size = std::snprintf(nullptr, 0, "%.*E", places, value);
  if (size <= 0) return std::string();
  std::vector<char> buffer(static_cast<size_t>(size) + 1);
  std::snprintf(buffer.data(), buffer.size(), "%.*E", places, value);
  return Dotted(std::string(buffer.data(), static_cast<size_t>(size)));
}

std::string PrintGeneral(double value) { return ZelcorNumberText::PrintGeneral(value, 7); }

WideString FromASCII(const std::string& text) {
  std::u32string chars(text.size(), U'\0');
  for (size_t i = 0; i < text.size(); ++i) chars[i] = static_cast<unsigned char>(text[i]);
  return WideString(std::move(chars));
}

// The digits of a finite value >= 0 rounded half up to the given fraction places, from its value
// taken to 15 significant digits (so that 1.005 is one thousand and five thousandths, as typed).
// The integer digits have no leading zero (none at all below 1); the fraction digits no trailing zero.
void DecimalDigits(double value, int64 places, std::string* integer, std::string* fraction) {
  integer->clear();
  fraction->clear();
  if (!(value > 0.0)) return;
  char buffer[64];  // "%.14e" of any double fits
  const std::to_chars_result printed =
      std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::scientific, 14);
  if (printed.ec == std::errc()) {
    *printed.ptr = '\0';
  } else {
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
  }
  std::string digits;
  const char* c = buffer;
  for (; *c != '\0' && *c != 'e' && *c != 'E'; ++c) {
    if (*c >= '0' && *c <= '9') digits += *c;
  }
  if (*c == '\0' || digits.empty()) return;
  // Position of the decimal point within the digits.
  int64 point = std::atol(c + 1) + 1;
  const int64 keep = point + places;
  if (keep < 0) return;
  if (keep < static_cast<int64>(digits.size())) {
    const bool up = digits[static_cast<size_t>(keep)] >= '5';
    digits.resize(static_cast<size_t>(keep));
    if (up) {
      int64 i = keep - 1;
      for (; i >= 0 && digits[static_cast<size_t>(i)] == '9'; --i) digits[static_cast<size_t>(i)] = '0';
      if (i >= 0) {
        ++digits[static_cast<size_t>(i)];
      } else {
        digits.insert(digits.begin(), '1');
        ++point;
      }
    }
  }
  const int64 count = static_cast<int64>(digits.size());
  for (int64 i = 0; i < point; ++i) *integer += i < count ? digits[static_cast<size_t>(i)] : '0';
  for (int64 i = point; i < count; ++i) *fraction += i < 0 ? '0' : digits[static_cast<size_t>(i)];
  const size_t firstDigit = integer->find_first_not_of('0');
  integer->erase(0, firstDigit == std::string::npos ? integer->size() : firstDigit);
  const size_t lastDigit = fraction->find_last_not_of('0');
  fraction->erase(lastDigit == std::string::npos ? 0 : lastDigit + 1);
}

// ---- custom pictures

// One element of a custom picture; a quoted run is one element.
struct PictureElement {
  enum Kind { kDigit, kZero, kPoint, kSeparator, kLiteral, kQuoted } mKind;
  WideString mText;  // the literal character or the quoted run without its marks
};

bool IsPlaceholder(const PictureElement& element) {
  return element.mKind == PictureElement::kDigit || element.mKind == PictureElement::kZero;
}

std::vector<PictureElement> ReadPicture(const PMString& format) {
  std::vector<PictureElement> picture;
  const int32 length = format.CharCount();
  for (int32 i = 0; i < length; ++i) {
    const UTF32TextChar c = format.GetWChar(i);
    PictureElement element{PictureElement::kLiteral, WideString()};
    if (c == UTF32TextChar(U'"')) {
      // An open quotation runs to the end of the format.
      element.mKind = PictureElement::kQuoted;
      for (++i; i < length && format.GetWChar(i) != UTF32TextChar(U'"'); ++i) element.mText.Append(format.GetWChar(i));
    } else if (c == UTF32TextChar(U'#')) {
      element.mKind = PictureElement::kDigit;
    } else if (c == UTF32TextChar(U'0')) {
      element.mKind = PictureElement::kZero;
    } else if (c == UTF32TextChar(U'.')) {
      element.mKind = PictureElement::kPoint;
    } else if (c == UTF32TextChar(U',')) {
      element.mKind = PictureElement::kSeparator;
    } else {
      element.mText.Append(c);
    }
    picture.push_back(element);
  }
  return picture;
}

// ---- number-format attributes

// The attributes a result's formatting may read, asked for in one query.
enum Answer {
  kFormatType,
  kDecimalPlaces,
  kLeadingZeros,
  kDecimalSymbol,
  kUseThousandsSeparator,
  kThousandsSymbol,
  kCurrencyFormat,
  kPercentageFormat,
  kCustomFormat,
  kPositiveFormat,
  kNegativeFormat,
  kPositiveCharStyle,
  kNegativeCharStyle,
  kPositiveCellStyle,
  kNegativeCellStyle,
  kAnswerCount
};

constexpr ClassID kAnswerClasses[kAnswerCount] = {
    kZelcorFormulaFormatTypeAttrBoss,
    kZelcorFormulaDecimalPlacesAttrBoss,
    kZelcorFormulaLeadingZerosAttrBoss,
    kZelcorFormulaDecimalSymbolAttrBoss,
    kZelcorFormulaUseThousandsSeparatorAttrBoss,
    kZelcorFormulaThousandsSymbolAttrBoss,
    kZelcorFormulaCurrencyFormatAttrBoss,
    kZelcorFormulaPercentageFormatAttrBoss,
    kZelcorFormulaCustomFormatAttrBoss,
    kZelcorFormulaPositiveFormatAttrBoss,
    kZelcorFormulaNegativeFormatAttrBoss,
    kZelcorFormulaPositiveCharStyleAttrBoss,
    kZelcorFormulaNegativeCharStyleAttrBoss,
    kZelcorFormulaPositiveCellStyleAttrBoss,
    kZelcorFormulaNegativeCellStyleAttrBoss,
};

// The value interface each attribute is read by.
constexpr PMIID kAnswerInterfaces[kAnswerCount] = {
    IID_IZELCORFORMULAFORMATTYPE, IID_ITEXTATTRINT16,  IID_ITEXTATTRINT16,  IID_ITEXTATTRINT32,  IID_ITEXTATTRBOOLEAN,
    IID_ITEXTATTRINT32,           IID_ITEXTATTRSTRING, IID_ITEXTATTRSTRING, IID_ITEXTATTRSTRING, IID_ITEXTATTRSTRING,
    IID_ITEXTATTRSTRING,          IID_ITEXTATTRUID,    IID_ITEXTATTRUID,    IID_ITEXTATTRUID,    IID_ITEXTATTRUID,
};

// The values of all the answers as read last from the styles' answers the scanner named by serial; a
// formatting of a character with the same serial reads them here instead of asking for the attributes.
struct KeptAnswers {
  uint64 serial = 0;  // 0: none kept
  int32 formatType = 0;
  int16 decimalPlaces = 0;
  int16 leadingZeros = 0;
  int32 decimalSymbol = 0;
  bool16 grouped = kFalse;
  int32 thousandsSymbol = 0;
  PMString currencyFormat;
  PMString percentageFormat;
  PMString customFormat;
  PMString positiveFormat;
  PMString negativeFormat;
  UID positiveCharStyle;
  UID negativeCharStyle;
  UID positiveCellStyle;
  UID negativeCellStyle;

  // The kept value of the answer, of the type its value interface reads.
  const void* Field(Answer answer) const {
    switch (answer) {
      case kFormatType:
        return &formatType;
      case kDecimalPlaces:
        return &decimalPlaces;
      case kLeadingZeros:
        return &leadingZeros;
      case kDecimalSymbol:
        return &decimalSymbol;
      case kUseThousandsSeparator:
        return &grouped;
      case kThousandsSymbol:
        return &thousandsSymbol;
      case kCurrencyFormat:
        return &currencyFormat;
      case kPercentageFormat:
        return &percentageFormat;
      case kCustomFormat:
        return &customFormat;
      case kPositiveFormat:
        return &positiveFormat;
      case kNegativeFormat:
        return &negativeFormat;
      case kPositiveCharStyle:
        return &positiveCharStyle;
      case kNegativeCharStyle:
        return &negativeCharStyle;
      case kPositiveCellStyle:
        return &positiveCellStyle;
      case kNegativeCellStyle:
        return &negativeCellStyle;
      default:
        return nullptr;
    }
  }

  // Takes the values of a complete set of answers.
  void Take(IPMUnknown* const* found, uint64 answersSerial) {
    serial = 0;
    formatType = static_cast<int32>(static_cast<const IZelcorFormulaFormatType*>(found[kFormatType])->GetFormatType());
    decimalPlaces = Value<int16>(found, kDecimalPlaces);
    leadingZeros = Value<int16>(found, kLeadingZeros);
    decimalSymbol = Value<int32>(found, kDecimalSymbol);
    grouped = Value<bool16>(found, kUseThousandsSeparator);
    thousandsSymbol = Value<int32>(found, kThousandsSymbol);
    currencyFormat = Value<PMString>(found, kCurrencyFormat);
    percentageFormat = Value<PMString>(found, kPercentageFormat);
    customFormat = Value<PMString>(found, kCustomFormat);
    positiveFormat = Value<PMString>(found, kPositiveFormat);
    negativeFormat = Value<PMString>(found, kNegativeFormat);
    positiveCharStyle = Value<UID>(found, kPositiveCharStyle);
    negativeCharStyle = Value<UID>(found, kNegativeCharStyle);
    positiveCellStyle = Value<UID>(found, kPositiveCellStyle);
    negativeCellStyle = Value<UID>(found, kNegativeCellStyle);
    serial = answersSerial;
  }

 private:
  template <class T>
  static const T& Value(IPMUnknown* const* found, Answer answer) {
    return static_cast<const ITextAttrValue<T>*>(found[answer])->Get();
  }
};

KeptAnswers gKeptAnswers;

// The number-format attributes in force over the range of a formula's span. A value that cannot be
// read logs the expression it is known by. Every attribute is asked for in one query at the start;
// each answer serves one read, a later read of the same attribute asks the scanner again. Where the
// styles alone answer and their answers are those whose values were kept, the kept values serve.
class AttributeReader {
 public:
  AttributeReader(const IComposeScanner* scanner, TextIndex start, TextIndex end)
      : mScanner(scanner), mStart(start), mEnd(end) {
    const uint64 serial = mScanner->GetStyleAnswersSerial(mStart, kAnswerClasses, kAnswerInterfaces, kAnswerCount);
    if (serial != 0 && serial == gKeptAnswers.serial) {
      mKept = &gKeptAnswers;
      return;
    }
    const int32 found =
        mScanner->QueryAttributeInterfacesAt(mStart, mEnd, kAnswerClasses, kAnswerInterfaces, kAnswerCount, mFound);
    mHeld = true;
    if (serial != 0 && found == kAnswerCount) {
      gKeptAnswers.Take(mFound, serial);
      mKept = &gKeptAnswers;
      Release();
    }
  }
  ~AttributeReader() {
    if (mHeld) Release();
  }
  AttributeReader(const AttributeReader&) = delete;
  AttributeReader& operator=(const AttributeReader&) = delete;

  // Reads an attribute whose value interface is ITextAttrValue<T>.
  template <class T>
  bool Read(Answer answer, const char* expression, T* value) const {
    if (mKept != nullptr) {
      *value = *static_cast<const T*>(mKept->Field(answer));
      return true;
    }
    InterfacePtr<ITextAttrValue<T>> data(static_cast<ITextAttrValue<T>*>(Query(answer)));
    if (!data) {
      ZELCOR_LOG_NIL(expression);
      return false;
    }
    *value = data->Get();
    return true;
  }

  // The value of an attribute whose value interface is ITextAttrValue<T>, seen in the answer the reader
  // holds until it ends; nil (logged) when it cannot be read.
  template <class T>
  const T* See(Answer answer, const char* expression) const {
    if (mKept != nullptr) return static_cast<const T*>(mKept->Field(answer));
    const uint32 bit = 1u << answer;
    if ((mTaken & bit) != 0 && mFound[answer] == nullptr) {
      InterfacePtr<IPMUnknown> attribute(mScanner->QueryAttributeAt(mStart, mEnd, kAnswerClasses[answer]));
      mFound[answer] = attribute ? attribute->QueryInterface(kAnswerInterfaces[answer]) : nullptr;
    }
    mTaken |= bit;
    const auto* data = static_cast<const ITextAttrValue<T>*>(mFound[answer]);
    if (data == nullptr) {
      ZELCOR_LOG_NIL(expression);
      return nullptr;
    }
    return &data->Get();
  }

  bool ReadFormatType(int32* formatType) const {
    if (mKept != nullptr) {
      *formatType = mKept->formatType;
      return true;
    }
    InterfacePtr<IZelcorFormulaFormatType> data(static_cast<IZelcorFormulaFormatType*>(Query(kFormatType)));
    if (!data) {
      ZELCOR_LOG_NIL("formulaFormatTypeAttrData");
      return false;
    }
    *formatType = static_cast<int32>(data->GetFormatType());
    return true;
  }

  // A symbol attribute holds a character code; one that names no character stands for the usual symbol.
  bool ReadSymbol(Answer answer, const char* expression, char32_t usual, UTF32TextChar* symbol) const {
    int32 code = 0;
    if (!Read(answer, expression, &code)) return false;
    const bool isCharacter = code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    *symbol = isCharacter ? UTF32TextChar(static_cast<uint32>(code)) : UTF32TextChar(usual);
    return true;
  }

 private:
  void Release() {
    for (IPMUnknown*& found : mFound) {
      if (found != nullptr) found->Release();
      found = nullptr;
    }
    mHeld = false;
  }

  // The counted value interface of the attribute: the prefetched answer is handed over once.
  IPMUnknown* Query(Answer answer) const {
    const uint32 bit = 1u << answer;
    if ((mTaken & bit) == 0) {
      mTaken |= bit;
      IPMUnknown* found = mFound[answer];
      mFound[answer] = nullptr;
      return found;
    }
    InterfacePtr<IPMUnknown> attribute(mScanner->QueryAttributeAt(mStart, mEnd, kAnswerClasses[answer]));
    return attribute ? attribute->QueryInterface(kAnswerInterfaces[answer]) : nullptr;
  }

  const IComposeScanner* mScanner;
  TextIndex mStart;
  TextIndex mEnd;
  const KeptAnswers* mKept = nullptr;
  bool mHeld = false;  // whether mFound may hold answers
  mutable IPMUnknown* mFound[kAnswerCount] = {};
  mutable uint32 mTaken = 0;
};

// Puts text in place of the pattern's first "#"; a pattern without one leaves text as it is.
void ApplyPattern(const PMString& typed, WideString* text) {
  // Most patterns have no escape and are used as typed.
  PMString converted;
  const bool escaped = typed.IndexOfCharacter(UTF32TextChar(U'^')) >= 0;
  if (escaped) {
    converted = typed;
    ZelcorFormula::ConvertStringFromMetaChars(converted);
  }
  const std::u32string& pattern = (escaped ? converted : typed).GetChars();
  const size_t hash = pattern.find(U'#');
  if (hash == std::u32string::npos) return;
  if (pattern.size() == 1) return;  // "#" alone
  std::u32string result;
  result.reserve(pattern.size() - 1 + text->GetChars().size());
  result.append(pattern, 0, hash);
  result.append(text->GetChars());
  result.append(pattern, hash + 1, std::u32string::npos);
  *text = WideString(std::move(result));
}

int ClampCount(int16 count) { return std::min(std::max(static_cast<int>(count), 0), 99); }

// Results below this count as negative; the tolerance of every number comparison.
constexpr double kNegativeLimit = -1e-8;

}  // namespace

int32 ZelcorFormula::ConvertStringFromMetaChars(PMString& text) {
  PMString converted;
  const int32 length = text.CharCount();
  for (int32 i = 0; i < length; ++i) {
    const UTF32TextChar c = text.GetWChar(i);
    if (c != UTF32TextChar(U'^') || i + 1 == length) {
      converted.AppendW(c);
      continue;
    }
    const UTF32TextChar next = text.GetWChar(++i);
    UTF32TextChar replacement = next;  // an unknown pair stands for its second character
    for (const MetaChar& meta : kMetaChars) {
      if (next == UTF32TextChar(meta.mEscape)) replacement = UTF32TextChar(meta.mCharacter);
    }
    converted.AppendW(replacement);
  }
  converted.SetTranslatable(text.IsTranslatable());
  if (text.HasTranslated()) converted.SetTranslated();
  text = converted;
  return 0;
}

void ZelcorFormula::ApplyCustomFormat(const PMString& format, PMReal value, UTF32TextChar decimalSymbol,
                                      UTF32TextChar thousandsSymbol, WideString& text) {
  if (format.IsEmpty()) return;
  const std::vector<PictureElement> picture = ReadPicture(format);
  if (std::none_of(picture.begin(), picture.end(), IsPlaceholder)) {
    // No number in the picture: it shows itself, with the symbols, quotation marks dropped.
    for (int32 i = 0; i < format.CharCount(); ++i) {
      const UTF32TextChar c = format.GetWChar(i);
      if (c == UTF32TextChar(U',')) {
        text.Append(thousandsSymbol);
      } else if (c == UTF32TextChar(U'.')) {
        text.Append(decimalSymbol);
      } else if (c != UTF32TextChar(U'"')) {
        text.Append(c);
      }
    }
    return;
  }

  const size_t count = picture.size();
  size_t point = 0;
  while (point < count && picture[point].mKind != PictureElement::kPoint) ++point;
  int64 fractionPlaces = 0;
  bool fractionZero = false;
  for (size_t i = point; i < count; ++i) {
    if (IsPlaceholder(picture[i])) ++fractionPlaces;
    if (picture[i].mKind == PictureElement::kZero) fractionZero = true;
  }
  std::string integerDigits;
  std::string fractionDigits;
  DecimalDigits(std::isfinite(value) ? std::fabs(value) : 0.0, fractionPlaces, &integerDigits, &fractionDigits);

  // A separator between two placeholders of the integer picture asks for grouping of all integer
  // digits; it then stands wherever a group of three begins, not where the picture has it.
  size_t firstPlaceholder = point;
  size_t lastPlaceholder = point;
  for (size_t i = 0; i < point; ++i) {
    if (!IsPlaceholder(picture[i])) continue;
    if (firstPlaceholder == point) firstPlaceholder = i;
    lastPlaceholder = i;
  }
  std::vector<bool> grouping(count, false);
  bool grouped = false;
  for (size_t i = 0; i < point; ++i) {
    if (picture[i].mKind == PictureElement::kSeparator && firstPlaceholder < i && i < lastPlaceholder) {
      grouping[i] = true;
      grouped = true;
    }
  }

  // The integer part, built from the right.
  std::u32string integer;
  int64 placed = 0;
  auto prependDigit = [&](char32_t digit) {
    if (grouped && placed > 0 && placed % 3 == 0) integer.insert(integer.begin(), thousandsSymbol.GetValue());
    integer.insert(integer.begin(), digit);
    ++placed;
  };
  size_t next = integerDigits.size();  // integerDigits[next - 1] is the next digit to place
  for (size_t i = point; i-- > 0;) {
    const PictureElement& element = picture[i];
    if (IsPlaceholder(element)) {
      const bool zero = element.mKind == PictureElement::kZero;
      if (i == firstPlaceholder) {
        // Digits beyond the picture stand right before its first placeholder.
        if (next == 0 && zero) prependDigit(U'0');
        while (next > 0) prependDigit(static_cast<char32_t>(integerDigits[--next]));
      } else if (next > 0) {
        prependDigit(static_cast<char32_t>(integerDigits[--next]));
      } else if (zero) {
        prependDigit(U'0');
      }
    } else if (element.mKind == PictureElement::kSeparator) {
      if (!grouping[i]) integer.insert(integer.begin(), thousandsSymbol.GetValue());
    } else {
      integer.insert(0, element.mText.GetChars());
    }
  }
  text.Append(WideString(integer));

  if (point == count) return;
  if (!fractionDigits.empty() || fractionZero) text.Append(decimalSymbol);
  size_t fractionNext = 0;
  for (size_t i = point + 1; i < count; ++i) {
    const PictureElement& element = picture[i];
    if (IsPlaceholder(element)) {
      if (fractionNext < fractionDigits.size()) {
        text.Append(UTF32TextChar(static_cast<uint32>(fractionDigits[fractionNext++])));
      } else if (element.mKind == PictureElement::kZero) {
        text.Append(UTF32TextChar(U'0'));
      }
    } else if (element.mKind == PictureElement::kPoint) {
      text.Append(decimalSymbol);
    } else if (element.mKind == PictureElement::kSeparator) {
      text.Append(thousandsSymbol);
    } else {
      text.Append(element.mText);
    }
  }
}

namespace {

// Number, Currency, Percentage and Scientific: the absolute value with its places, zeros and symbols.
bool FormatFixed(const AttributeReader& attributes, int32 formatType, PMReal absolute, WideString* shown) {
  int16 decimalPlaces = 0;
  if (!attributes.Read(kDecimalPlaces, "formulaDecimalPlacesAttrData", &decimalPlaces)) {
    return false;
  }
  const int places = ClampCount(decimalPlaces);
  if (formatType == IZelcorFormulaFormatType::kScientific) {
    *shown = FromASCII(PrintScientific(absolute, places));
    return true;
  }
  int16 leadingZeros = 0;
  if (!attributes.Read(kLeadingZeros, "leadingZerosAttrData", &leadingZeros)) {
    return false;
  }
  const int zeros = ClampCount(leadingZeros);
  const std::string printed = PrintFixed(absolute, zeros + (places > 0 ? places + 1 : 0), places);

  UTF32TextChar decimalSymbol;
  if (!attributes.ReadSymbol(kDecimalSymbol, "decimalSymbolAttrData", U'.', &decimalSymbol)) {
    return false;
  }
  bool16 grouped = kFalse;
  if (!attributes.Read(kUseThousandsSeparator, "useThousandsSeparatorAttrData", &grouped)) {
    return false;
  }
  UTF32TextChar thousandsSymbol;
  if (grouped && !attributes.ReadSymbol(kThousandsSymbol, "thousandsSymbolAttrData", U',', &thousandsSymbol)) {
    return false;
  }
  // The printed digits widened in one pass, the point as the decimal symbol and, when grouped, the
  // thousands symbol before every third character left of it (a leading sign counts as one).
  const char* digits = printed.data();
  const size_t size = printed.size();
  size_t point = 0;
  while (point < size && digits[point] != '.') ++point;
  const size_t groups = grouped && point > 1 ? (point - 1) / 3 : 0;
  std::u32string chars(size + groups, U'\0');
  char32_t* out = &chars[0];
  for (size_t i = 0; i < point; ++i) {
    if (groups > 0 && i > 0 && (point - i) % 3 == 0) *out++ = thousandsSymbol.GetValue();
    *out++ = static_cast<unsigned char>(digits[i]);
  }
  if (point < size) {
    *out++ = decimalSymbol.GetValue();
    for (size_t i = point + 1; i < size; ++i) *out++ = static_cast<unsigned char>(digits[i]);
  }
  *shown = WideString(std::move(chars));
  if (formatType == IZelcorFormulaFormatType::kCurrency || formatType == IZelcorFormulaFormatType::kPercentage) {
    const Answer patternClass = formatType == IZelcorFormulaFormatType::kCurrency ? kCurrencyFormat : kPercentageFormat;
    const PMString* pattern = attributes.See<PMString>(patternClass, "formatStringAttrData");
    if (pattern == nullptr) return false;
    ApplyPattern(*pattern, shown);
  }
  return true;
}

bool FormatCustom(const AttributeReader& attributes, PMReal absolute, WideString* shown) {
  PMString customFormat;
  if (!attributes.Read(kCustomFormat, "customFormatAttrData", &customFormat)) {
    return false;
  }
  ZelcorFormula::ConvertStringFromMetaChars(customFormat);
  UTF32TextChar decimalSymbol;
  UTF32TextChar thousandsSymbol;
  if (!attributes.ReadSymbol(kDecimalSymbol, "formulaDecimalSymbolAttrData", U'.', &decimalSymbol) ||
      !attributes.ReadSymbol(kThousandsSymbol, "formulaThousandsSymbolAttrData", U',', &thousandsSymbol)) {
    return false;
  }
  ZelcorFormula::ApplyCustomFormat(customFormat, absolute, decimalSymbol, thousandsSymbol, *shown);
  return true;
}

}  // namespace

ErrorCode ZelcorFormula::FormatResult(ZelcorTerm* result, const IComposeScanner* scanner, TextIndex start,
                                      TextIndex end, WideString* text, UID* charStyle, UID* cellStyle) {
  ZELCOR_CHECK_NIL(result, kFailure);
  ZELCOR_CHECK_NIL(scanner, kFailure);
  const AttributeReader attributes(scanner, start, end);
  const PMReal value = result->GetAsNumber(nullptr);
  bool negative = value < kNegativeLimit;

  if (text != nullptr) {
    int32 formatType = IZelcorFormulaFormatType::kNumber;
    if (!attributes.ReadFormatType(&formatType)) return kFailure;
    const bool general = formatType == IZelcorFormulaFormatType::kGeneral;
    const bool generalText = general && result->GetType() != ZelcorTerm::kNumber;
    const bool formatsNumber = !general && result->CanGetAsNumber();
    bool showable = true;
    WideString shown;
    if (generalText) {
      // A text shows as it reads; only a number result has a sign of its own here.
      shown = result->GetAsString(1);
      negative = false;
    } else if (general) {
      // The sign belongs to the sign format: the number itself prints without one.
      showable = std::isfinite(value);
      if (showable) shown = FromASCII(PrintGeneral(std::fabs(value)));
    } else if (!formatsNumber) {
      shown = result->GetAsString(1);
    } else {
      const PMReal absolute = std::fabs(value) * (formatType == IZelcorFormulaFormatType::kPercentage ? 100.0 : 1.0);
      // An infinite value has no digits to place.
      showable = std::isfinite(absolute);
      if (showable) {
        const bool formatted = formatType == IZelcorFormulaFormatType::kCustom
                                   ? FormatCustom(attributes, absolute, &shown)
                                   : FormatFixed(attributes, formatType, absolute, &shown);
        if (!formatted) return kFailure;
      }
    }
    if (showable) {
      const PMString* signFormat =
          attributes.See<PMString>(negative ? kNegativeFormat : kPositiveFormat, "formatStringAttrData");
      if (signFormat == nullptr) {
        *text = std::move(shown);  // the text without its sign format
        return kFailure;
      }
      ApplyPattern(*signFormat, &shown);
      *text = std::move(shown);
    } else {
      *text = WideString("?");
    }
  }

  if (charStyle != nullptr) {
    UID style = kInvalidUID;
    if (!attributes.Read(negative ? kNegativeCharStyle : kPositiveCharStyle, "formulaCharStyleAttrData", &style)) {
      return kFailure;
    }
    *charStyle = style;
  }
  if (cellStyle != nullptr) {
    UID style = kInvalidUID;
    if (!attributes.Read(negative ? kNegativeCellStyle : kPositiveCellStyle, "formulaNegativeCellStyleAttrData",
                         &style)) {
      return kFailure;
    }
    *cellStyle = style;
  }
  return kSuccess;
}

ErrorCode ZelcorFormula::EvaluateToString(WideString* text, PMString* errorText, UID* charStyle, UID* cellStyle) {
  std::unique_ptr<ZelcorTerm> result(EvaluateToTerm());
  if (!result) {
    if (text != nullptr) *text = WideString("?");
    return kSuccess;
  }
  if (result->GetType() == ZelcorTerm::kError) {
    if (text != nullptr) *text = WideString("?");
    // The message as a reader sees it: a key that is translated only when its text is taken is
    // translated here.
    if (errorText != nullptr) {
      *errorText = PMString(result->GetAsString(1));
      errorText->SetTranslatable(kFalse);
    }
    return static_cast<ZelcorErrorTerm*>(result.get())->GetErrorCode();
  }
  InterfacePtr<IZelcorFormulaTextThread> textThread(this, IID_IZELCORFORMULATEXTTHREAD);
  if (!textThread) {
    // A formula outside a text span (a named formula, the validator) has no number format.
    if (text != nullptr) *text = result->GetAsString(1);
    if (charStyle != nullptr) *charStyle = kInvalidUID;
    if (cellStyle != nullptr) *cellStyle = kInvalidUID;
    return kSuccess;
  }
  InterfacePtr<ITextModel> textModel(textThread->QueryTextModel());
  ZELCOR_CHECK_NIL(textModel, kFailure);
  InterfacePtr<IComposeScanner> composeScanner(textModel, IID_ICOMPOSESCANNER);
  ZELCOR_CHECK_NIL(composeScanner, kFailure);
  // A span whose markers cannot be found (-1) has no attributes in force, which fails the formatting.
  return FormatResult(result.get(), composeScanner.get(), textThread->GetStart(), textThread->GetEnd(), text, charStyle,
                      cellStyle);
}
