#include "src/engine/ZelcorParser.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

#include "host/object/InterfacePtr.h"
#include "host/services/ISession.h"
#include "host/services/UtilsBoss.h"
#include "host/strings/PMString.h"
#include "host/strings/UnicodeClass.h"
#include "src/common/ZelcorID.h"
#include "src/common/ZelcorLog.h"
#include "src/engine/IZelcorFormulaUtils.h"
#include "src/engine/ZelcorTypes.h"
#include "src/functions/IZelcorFunctionRegistry.h"

namespace {

bool IsOperatorCharacter(char32_t c) {
  switch (c) {
    case U'(':
    case U')':
    case U'{':
    case U'}':
    case U':':
    case U'!':
    case U'.':
    case U',':
    case U';':
    case U'^':
    case U'*':
    case U'/':
    case U'+':
    case U'-':
    case U'<':
    case U'>':
    case U'=':
    case U'&':
    case U'%':
      return true;
    default:
      return false;
  }
}

bool IsQuote(char32_t c) { return c == U'\'' || c == U'"'; }

// The typographic quotation marks, which stand for the plain ones.
bool IsTypographicQuote(char32_t c) { return c - 0x2018 < 8; }

// The characters that go to the token whatever precedes them there: ASCII letters, digits, "_" and "$".
struct PlainCharacters {
  bool mPlain[128] = {};
  constexpr PlainCharacters() {
    for (int c = 0; c < 128; ++c)
      mPlain[c] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$';
  }
};
constexpr PlainCharacters kPlainCharacters;

bool IsPlain(char32_t c) { return c < 128 && kPlainCharacters.mPlain[c]; }

// The operator characters that end a token whatever it holds: all but "+", "-" and ".".
bool IsPlainOperator(char32_t c) { return c != U'+' && c != U'-' && c != U'.' && IsOperatorCharacter(c); }

bool IsWhiteSpace(char32_t c) {
  if (c < 0x80) return c == U' ' || (c >= 0x09 && c <= 0x0D);
  return UnicodeClass::IsWhiteSpace(UTF32TextChar(c));
}

// Brackets and separators never reach the list: one shared term of each serves every parse.
ZelcorOperatorTerm gSharedTerms[] = {ZelcorOperatorTerm(UTF32TextChar(U'(')), ZelcorOperatorTerm(UTF32TextChar(U')')),
                                     ZelcorOperatorTerm(UTF32TextChar(U'{')), ZelcorOperatorTerm(UTF32TextChar(U'}')),
                                     ZelcorOperatorTerm(UTF32TextChar(U',')), ZelcorOperatorTerm(UTF32TextChar(U';'))};
constexpr int kSharedCount = 6;
ZelcorOperatorTerm* SharedTerms() { return gSharedTerms; }

ZelcorOperatorTerm* SharedPunctuation(char32_t c) {
  switch (c) {
    case U'(':
      return &SharedTerms()[0];
    case U')':
      return &SharedTerms()[1];
    case U'{':
      return &SharedTerms()[2];
    case U'}':
      return &SharedTerms()[3];
    case U',':
      return &SharedTerms()[4];
    case U';':
      return &SharedTerms()[5];
    default:
      return nullptr;
  }
}

bool IsShared(const ZelcorTerm* term) {
  // Bounded by the first and last terms themselves: the end of the array is no term to convert.
  const std::less_equal<const ZelcorTerm*> notAfter;
  return notAfter(&gSharedTerms[0], term) && notAfter(term, &gSharedTerms[kSharedCount - 1]);
}

// Stand-ins of every kind for a parse that only checks the text: the parse reads their kinds and
// fields, never changes them, and frees none of them.
}  // namespace

struct ZelcorParser::CheckTerms {
  CheckTerms() {
    operators.reserve(128);
    for (char32_t c = 0; c < 128; ++c) operators.emplace_back(UTF32TextChar(c));
  }
  std::vector<ZelcorOperatorTerm> operators;  // by stored character
  ZelcorTerm empty;
  ZelcorNumberTerm number{0};
  ZelcorNameTerm name{WideString()};
  ZelcorStringTerm string{WideString()};
  ZelcorAddressTerm address{UIDRef(), kFalse, 0, kFalse, 1};
  ZelcorFunctionTerm function{kInvalidClass};
  ZelcorArrayTerm array;
};

namespace {

using CheckTerms = ZelcorParser::CheckTerms;

const CheckTerms* GetCheckTerms() {
  static const CheckTerms terms;
  return &terms;
}

ZelcorTerm* CheckTerm(const ZelcorTerm& term) { return const_cast<ZelcorTerm*>(&term); }

// The stand-in of the token's term.
ZelcorTerm* CheckTermOf(const CheckTerms& terms, ZelcorToken* token) {
  switch (token->GetType()) {
    case ZelcorToken::kNumberToken:
      return CheckTerm(terms.number);
    case ZelcorToken::kAddressToken:
      return CheckTerm(terms.address);
    case ZelcorToken::kNameToken:
      return CheckTerm(terms.name);
    case ZelcorToken::kOtherToken:
      return CheckTerm(terms.string);
    default:
      return CheckTerm(terms.empty);
  }
}

// An operator term made for the parse, or a shared one or a stand-in, which is never freed.
class OperatorHolder {
 public:
  OperatorHolder(char32_t c, const CheckTerms* checkTerms) : mTerm(SharedPunctuation(c)), mOwned(mTerm == nullptr) {
    if (!mOwned) return;
    if (checkTerms != nullptr) {
      mTerm = const_cast<ZelcorOperatorTerm*>(&checkTerms->operators[c]);
      mOwned = false;
    } else {
      mTerm = new ZelcorOperatorTerm(UTF32TextChar(c));
    }
  }
  ~OperatorHolder() {
    if (mOwned) delete mTerm;
  }
  OperatorHolder(const OperatorHolder&) = delete;
  OperatorHolder& operator=(const OperatorHolder&) = delete;
  ZelcorOperatorTerm* get() const { return mTerm; }
  ZelcorOperatorTerm* operator->() const { return mTerm; }
  ZelcorOperatorTerm* release() {
    mOwned = false;
    return mTerm;
  }

 private:
  ZelcorOperatorTerm* mTerm;
  bool mOwned;
};

// The class of the function a name calls: looked up upper-cased, character by character. Nil
// registry: *found is false and the class invalid.
ClassID FindFunction(std::u32string_view text, bool* registryFound) {
  IZelcorFunctionRegistry* functionRegistry = GetSessionFunctionRegistry();
  *registryFound = functionRegistry != nullptr;
  if (functionRegistry == nullptr) return kInvalidClass;
  // A name in capitals and digits is looked up as it is.
  if (std::all_of(text.begin(), text.end(), [](char32_t c) { return c < U'a' || (c > U'z' && c < 0x80); }))
    return functionRegistry->FindFunctionByChars(text);
  boost::container::small_vector<char32_t, 24> name(text.begin(), text.end());
  for (char32_t& c : name) {
    if (c < 0x80) {
      if (c >= U'a' && c <= U'z') c -= 32;
    } else {
      c = static_cast<char32_t>(UnicodeClass::ToUpper(UTF32TextChar(c)).GetValue());
    }
  }
  return functionRegistry->FindFunctionByChars(std::u32string_view(name.data(), name.size()));
}

ZelcorOperatorTerm* AsOperator(ZelcorTerm* term) {
  return term != nullptr && term->GetType() == ZelcorTerm::kOperator ? static_cast<ZelcorOperatorTerm*>(term) : nullptr;
}

}  // namespace

ZelcorParser::ZelcorParser()
    : mList(nullptr),
      mToken(&mTokens[0]),
      mPreviousToken(&mTokens[1]),
      mLastTerm(nullptr),
      mPreviousLastTerm(nullptr),
      mOpenQuote(0),
      mClosedQuote(false),
      mSkipNext(false),
      mErrorPosition(nullptr),
      mErrorLength(nullptr) {}

ZelcorParser::~ZelcorParser() {
  if (mCheckOnly) return;
  for (ZelcorTerm* term : mOperatorStack) {
    if (!IsShared(term)) delete term;
  }
}

namespace {

// Compared as memory: the character traits compare char32_t one by one.
bool SameChars(const std::u32string& a, const std::u32string& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char32_t)) == 0;
}

// The terms of the last checked text that parsed, until a parse of that text takes them. The parse reads
// nothing but the text and the function registry.
struct CheckedTerms {
  WideString text;
  uint64 generation = 0;
  std::vector<ZelcorTerm*> terms;
  bool held = false;

  void Drop() {
    for (ZelcorTerm* term : terms) delete term;
    terms.clear();
    held = false;
  }
  bool Take(const WideString& parsed, std::vector<ZelcorTerm*>* list) {
    if (!held || generation != GetFunctionRegistryGeneration() || !SameChars(parsed.GetChars(), text.GetChars())) {
      return false;
    }
    // The list gets storage of its size; the parse's own, reserved for the whole text, serves the next check.
    if (list->empty()) {
      list->assign(terms.begin(), terms.end());
    } else {
      list->insert(list->end(), terms.begin(), terms.end());
    }
    terms.clear();
    held = false;
    return true;
  }
};

// Never destroyed: the terms may outlive the blocks they are taken from.
CheckedTerms& Checked() {
  static CheckedTerms* checked = new CheckedTerms();
  return *checked;
}

}  // namespace

ErrorCode ZelcorParser::CheckFormula(const WideString& text, int32* errorPosition, int32* errorLength) {
  CheckedTerms& checked = Checked();
  checked.Drop();
  const ErrorCode parsed = ParseFormula(text, &checked.terms, errorPosition, errorLength);
  if (parsed != kSuccess) {
    checked.Drop();
    return parsed;
  }
  checked.text = text;
  checked.generation = GetFunctionRegistryGeneration();
  checked.held = true;
  return parsed;
}

ErrorCode ZelcorParser::ParseFormula(const WideString& text, std::vector<ZelcorTerm*>* list, int32* errorPosition,
                                     int32* errorLength) {
  if (list != nullptr && Checked().Take(text, list)) {
    // As a parse without a fault leaves them.
    if (errorPosition != nullptr) *errorPosition = -1;
    if (errorLength != nullptr) *errorLength = 0;
    return kSuccess;
  }
  const size_t kept = list != nullptr ? list->size() : 0;
  {
    // Parsed as it is up to a typographic quotation mark, which the plain quotation marks replace.
    ZelcorParser parser;
    parser.StopAtTypographicQuotes();
    const ErrorCode parsed = parser.Parse(text, list, errorPosition, errorLength);
    if (!parser.MetTypographicQuote()) return parsed;
  }
  if (list != nullptr) {
    for (size_t i = kept; i < list->size(); ++i) delete (*list)[i];
    list->resize(kept);
  }
  WideString replaced;
  InterfacePtr<IZelcorFormulaUtils> formulaUtils(
      static_cast<IZelcorFormulaUtils*>(UtilsBoss::QueryUtils(IID_IZELCORFORMULAUTILS)));
  if (formulaUtils == nullptr) {
    ZELCOR_LOG_NIL("formulaUtils");
  } else {
    replaced = text;
    formulaUtils->SubstituteQuotationsWithUnicode(&replaced);
  }
  ZelcorParser parser;
  return parser.Parse(formulaUtils != nullptr ? replaced : text, list, errorPosition, errorLength);
}

bool ZelcorParser::IsOperand(const ZelcorTerm* term) {
  if (term == nullptr) return false;
  const int32 type = term->GetType();
  return type == ZelcorTerm::kNumber || type == ZelcorTerm::kName || type == ZelcorTerm::kString ||
         type == ZelcorTerm::kAddress;
}

bool ZelcorParser::IsOperatorChar(const ZelcorTerm* term, char32_t c) {
  return term != nullptr && term->GetType() == ZelcorTerm::kOperator &&
         static_cast<const ZelcorOperatorTerm*>(term)->GetOperator() == c;
}

bool ZelcorParser::IsCloser(const ZelcorTerm* term) {
  if (term == nullptr || term->GetType() != ZelcorTerm::kOperator) return false;
  auto* op = static_cast<const ZelcorOperatorTerm*>(term);
  return op->GetArity() <= 1 && op->GetAssociativity() == ZelcorTerm::kAssociativityLeft;
}

int32 ZelcorParser::Placement(const ZelcorTerm* term) {
  if (term == nullptr || term->GetType() != ZelcorTerm::kOperator) return -1;
  return static_cast<const ZelcorOperatorTerm*>(term)->GetPlacement();
}

int32 ZelcorParser::Arity(const ZelcorTerm* term) {
  if (term == nullptr || term->GetType() != ZelcorTerm::kOperator) return -1;
  return static_cast<const ZelcorOperatorTerm*>(term)->GetArity();
}

ErrorCode ZelcorParser::Fail(ErrorCode code, int32 position, int32 length) {
  if (mErrorPosition != nullptr) *mErrorPosition = position;
  if (mErrorLength != nullptr) *mErrorLength = length;
  return code;
}

void ZelcorParser::SetLastTerm(ZelcorTerm* term) {
  mPreviousLastTerm = mLastTerm;
  mLastTerm = term;
}

void ZelcorParser::MoveTopToList() {
  if (!mCheckOnly) mList->push_back(mOperatorStack.back());
  mOperatorStack.pop_back();
}

inline void ZelcorParser::CountArgument() {
  // The stand-ins of a check count nothing: no error depends on the counts.
  if (!mCallStack.empty() && !mCheckOnly) CountCallArgument();
}

void ZelcorParser::CountCallArgument() {
  if (AsOperator(mLastTerm) == nullptr) return;
  ZelcorOperationTerm* top = mCallStack.back();
  const bool opening = IsOperatorChar(mLastTerm, U'(') || IsOperatorChar(mLastTerm, U'{');
  const bool separator = IsOperatorChar(mLastTerm, U',') || IsOperatorChar(mLastTerm, U';');
  if ((top->GetArity() == 0 && opening) || separator) top->SetArity(top->GetArity() + 1);
}

ErrorCode ZelcorParser::StopAtTypographic() {
  mMetTypographic = true;
  return kFailure;
}

ErrorCode ZelcorParser::EmitToken(bool countArgument) {
  if (countArgument) CountArgument();
  ZelcorTerm* term;
  if (mCheckOnly) {
    term = CheckTermOf(*mCheckTerms, mToken);
  } else {
    term = mToken->CreateTerm();
    mList->push_back(term);
  }
  // Swapped, so that both texts keep their storage for the tokens after them.
  std::swap(mPreviousToken, mToken);
  mToken->Reset();
  mClosedQuote = false;
  SetLastTerm(term);
  return kSuccess;
}

bool ZelcorParser::EndsInExponent() {
  if (mToken->GetLength() < 2) return false;
  const char32_t last = mToken->GetChars().back();
  return (last == U'e' || last == U'E') && mToken->GetType() == ZelcorToken::kNumberToken;
}

ErrorCode ZelcorParser::AddToToken(const char32_t* at, int32 p) {
  if (!mToken->HoldsCharacters() && mToken->GetCachedType() != ZelcorToken::kOtherToken) {
    if (IsOperand(mLastTerm) || IsCloser(mLastTerm)) return Fail(kZelcorMissingOperatorError, p, 1);
    mToken->SetPosition(p);
  }
  if (mToken->GetPosition() < 0) mToken->SetPosition(p);
  mToken->Extend(at, at + 1);
  return kSuccess;
}

ErrorCode ZelcorParser::Parse(const WideString& text, std::vector<ZelcorTerm*>* list, int32* errorPosition,
                              int32* errorLength) {
  mList = list;
  mCheckOnly = list == nullptr;
  mCheckTerms = mCheckOnly ? GetCheckTerms() : nullptr;
  mErrorPosition = errorPosition;
  mErrorLength = errorLength;
  if (mErrorPosition != nullptr) *mErrorPosition = -1;
  if (mErrorLength != nullptr) *mErrorLength = 0;

  // Read once: the stores of the parse could otherwise be the text's for all the compiler knows.
  const char32_t* const chars = text.GetChars().data();
  const size_t size = text.GetChars().size();
  size_t start = 0;
  while (start < size && chars[start] == U'=') ++start;
  // No character makes more than one term of the list.
  if (!mCheckOnly) mList->reserve(mList->size() + std::min<size_t>(size - start, 256));
  for (size_t i = start; i < size; ++i) {
    if (mSkipNext) {
      mSkipNext = false;
      continue;
    }
    if (mOpenQuote == 0 && !mClosedQuote && IsPlain(chars[i])) {
      // A run of letters and digits goes to the token whole, as AddToToken takes its first character.
      const int32 p = static_cast<int32>(i - start);
      // Outside quotes, a token without characters is a new one.
      if (!mToken->HoldsCharacters()) {
        if (IsOperand(mLastTerm) || IsCloser(mLastTerm)) return Fail(kZelcorMissingOperatorError, p, 1);
        mToken->SetPosition(p);
        i = static_cast<size_t>(mToken->StartPlainRun(chars + i, chars + size) - chars) - 1;
        continue;
      }
      size_t end = i + 1;
      while (end < size && IsPlain(chars[end])) ++end;
      if (mToken->GetPosition() < 0) mToken->SetPosition(p);
      mToken->Extend(chars + i, chars + end);
      i = end - 1;
      continue;
    }
    const char32_t c = chars[i];
    if (mOpenQuote == 0 && (IsPlainOperator(c) || ((c == U'+' || c == U'-') && !EndsInExponent()))) {
      // What HandleCharacter does with an operator outside quotes but the "." of a number, after a closed quote
      // too; the token is left empty.
      const ErrorCode result = HandleOperator(c, static_cast<int32>(i - start));
      if (result != kSuccess) return result;
      continue;
    }
    if (mOpenQuote == 0 && !mClosedQuote && IsQuote(c) && !mToken->HoldsCharacters()) {
      // A quoted text closed once, without doubled quotes, is the token whole, as HandleCharacter would
      // collect it character by character.
      size_t close = i + 1;
      while (close < size && chars[close] != c && !IsTypographicQuote(chars[close])) ++close;
      if (close < size && chars[close] == c &&
          (close + 1 == size || (chars[close + 1] != c && !IsTypographicQuote(chars[close + 1])))) {
        // The missing operator is found at the first character of the text, or at its closing quote.
        const int32 p = static_cast<int32>((close > i + 1 ? i + 1 : close) - start);
        if (IsOperand(mLastTerm) || IsCloser(mLastTerm)) return Fail(kZelcorMissingOperatorError, p, 1);
        mToken->SetPosition(p);
        if (close > i + 1) mToken->Extend(chars + i + 1, chars + close);
        mToken->SetType(ZelcorToken::kOtherToken);
        mClosedQuote = true;
        i = close;
        continue;
      }
    }
    const char32_t next = i + 1 < size ? chars[i + 1] : 0;
    const ErrorCode result = HandleCharacter(chars + i, next, static_cast<int32>(i - start));
    if (result != kSuccess) return result;
    // Once a token holds characters, the rest of a quoted text up to its quote, or of a run of letters
    // and digits, only lengthens it.
    if (!mToken->HoldsCharacters()) continue;
    size_t end = i + 1;
    if (mOpenQuote != 0) {
      while (end < size && chars[end] != mOpenQuote && !IsTypographicQuote(chars[end])) ++end;
    } else if (IsPlain(chars[i])) {
      while (end < size && IsPlain(chars[end])) ++end;
    }
    if (end > i + 1) {
      mToken->Extend(chars + i + 1, chars + end);
      i = end - 1;
    }
  }
  return Finish(static_cast<int32>(size - start) - 1, static_cast<int32>(size));
}

ErrorCode ZelcorParser::HandleCharacter(const char32_t* at, char32_t next, int32 p) {
  const char32_t c = *at;
  if (mStopAtTypographic && IsTypographicQuote(c)) return StopAtTypographic();
  if (mOpenQuote != 0) {
    if (c != mOpenQuote) return AddToToken(at, p);
    // Whether the quote is doubled depends on the next character.
    if (mStopAtTypographic && IsTypographicQuote(next)) return StopAtTypographic();
    if (next == mOpenQuote) {
      // A doubled quote stands for one quote character, at the index of the second one.
      mSkipNext = true;
      return AddToToken(at, p + 1);
    }
    // An empty quoted text is an operand too, and must not follow another operand.
    if (!mToken->HoldsCharacters() && mToken->GetCachedType() != ZelcorToken::kOtherToken) {
      if (IsOperand(mLastTerm) || IsCloser(mLastTerm)) return Fail(kZelcorMissingOperatorError, p, 1);
      mToken->SetPosition(p);
    }
    mOpenQuote = 0;
    mToken->SetType(ZelcorToken::kOtherToken);
    mClosedQuote = true;
    return kSuccess;
  }

  if (IsQuote(c)) {
    mOpenQuote = c;
    return kSuccess;
  }

  if (IsOperatorCharacter(c)) {
    // Signs of an exponent and decimal points stay inside a number.
    if ((c == U'+' || c == U'-') && EndsInExponent()) return AddToToken(at, p);
    if (c == U'.') {
      // A closed quote makes a string, which a "." does not continue.
      const bool emptyToken = !mToken->HoldsCharacters() && mToken->GetCachedType() != ZelcorToken::kOtherToken;
      if (emptyToken || (mToken->HoldsCharacters() && mToken->GetType() == ZelcorToken::kNumberToken)) {
        return AddToToken(at, p);
      }
    }
    return HandleOperator(c, p);
  }

  if (mClosedQuote) {
    if (mToken->HoldsCharacters() || mToken->GetCachedType() == ZelcorToken::kOtherToken) {
      const ErrorCode result = EmitToken(true);
      if (result != kSuccess) return result;
    }
    mClosedQuote = false;
  }

  if (IsWhiteSpace(c)) {
    if (mToken->HoldsCharacters() || mToken->GetCachedType() == ZelcorToken::kOtherToken) return EmitToken(true);
    return kSuccess;
  }
  return AddToToken(at, p);
}

ErrorCode ZelcorParser::HandleOperator(char32_t c, int32 p) {
  // A name right before its bracket calls a function: it needs no term of its own.
  if (c == U'(' && mToken->HoldsCharacters() && CallsDirectly()) return kSuccess;
  if (mToken->HoldsCharacters() || mToken->GetCachedType() == ZelcorToken::kOtherToken) {
    const ErrorCode result = EmitToken(true);
    if (result != kSuccess) return result;
  }

  char32_t stored = c;
  if (mLastTerm == nullptr) {
    if (c == U'+') stored = U'P';
    if (c == U'-') stored = U'M';
  } else if (const ZelcorOperatorTerm* lastOperator = AsOperator(mLastTerm);
             lastOperator != nullptr && !IsCloser(lastOperator)) {
    if (c == U'+') stored = U'P';
    if (c == U'-') stored = U'M';
    char32_t joined = 0;
    const uint32 last = lastOperator->GetOperator().GetValue();
    if (last == U'<' && c == U'=') joined = U'S';
    if (last == U'>' && c == U'=') joined = U'G';
    if (last == U'<' && c == U'>') joined = U'N';
    if (joined != 0 && !mOperatorStack.empty() && mOperatorStack.back() == mLastTerm) {
      if (!mCheckOnly) delete mOperatorStack.back();
      mOperatorStack.pop_back();
      mLastTerm = mPreviousLastTerm;
      mPreviousLastTerm = nullptr;
      stored = joined;
    }
  }

  OperatorHolder term(stored, mCheckTerms);
  const int32 placement = term->GetPlacement();
  if (placement == ZelcorTerm::kPlacementPrefix) CountArgument();
  if (term->GetArity() == 2 || placement == ZelcorTerm::kPlacementPostfix) {
    // A prefix sign needs its operand first, just like an opening bracket.
    const ZelcorOperatorTerm* lastOperator = AsOperator(mLastTerm);
    if (mLastTerm == nullptr ||
        (lastOperator != nullptr &&
         (lastOperator->GetOperator().GetValue() == U'(' || lastOperator->GetOperator().GetValue() == U'{' ||
          lastOperator->GetArity() == 2 || lastOperator->GetPlacement() == ZelcorTerm::kPlacementPrefix))) {
      return Fail(kZelcorMissingOperandError, p, 1);
    }
  }

  switch (stored) {
    case U'(': {
      if (IsOperand(mLastTerm)) {
        const int32 type = mLastTerm->GetType();
        if ((type == ZelcorTerm::kName || type == ZelcorTerm::kAddress) && mPreviousToken->HoldsCharacters()) {
          return HandleFunctionCall(p);
        }
        return Fail(kZelcorMisplacedBracketError, p, 1);
      }
      // A bracket after a closed operand would start a second operand.
      if (IsCloser(mLastTerm)) return Fail(kZelcorMissingOperatorError, p, 1);
      CountArgument();
      mOperatorStack.push_back(term.get());
      SetLastTerm(term.release());
      return kSuccess;
    }
    case U')': {
      const int32 lastPlacement = Placement(mLastTerm);
      if (lastPlacement == ZelcorTerm::kPlacementInfix || lastPlacement == ZelcorTerm::kPlacementPrefix) {
        return Fail(kZelcorTrailingOperatorError, p - 1, 1);
      }
      if (IsOperatorChar(mLastTerm, U'(')) {
        // Only a function call may have empty brackets; its term lies right under its bracket.
        const size_t n = mOperatorStack.size();
        if (n < 2 || mOperatorStack[n - 2]->GetType() != ZelcorTerm::kFunction) {
          return Fail(kZelcorClosingBracketError, p - 1, 1);
        }
      }
      while (!mOperatorStack.empty() && !IsOperatorChar(mOperatorStack.back(), U'(')) {
        ZelcorTerm* top = mOperatorStack.back();
        if (IsOperatorChar(top, U'{') || top->GetType() == ZelcorTerm::kArray) {
          return Fail(kZelcorBracketMismatchError, p, 1);
        }
        MoveTopToList();
      }
      if (mOperatorStack.empty()) return Fail(kZelcorBracketMismatchError, p, 1);
      // Brackets and separators are shared terms, never freed.
      mOperatorStack.pop_back();
      if (!mOperatorStack.empty() && mOperatorStack.back()->GetType() == ZelcorTerm::kFunction) {
        MoveTopToList();
        if (!mCallStack.empty()) mCallStack.pop_back();
      }
      SetLastTerm(term.release());
      return kSuccess;
    }
    case U',':
    case U';': {
      if (mCallStack.empty()) return Fail(kZelcorMisplacedSeparatorError, p, 1);
      while (!mOperatorStack.empty() && !IsOperatorChar(mOperatorStack.back(), U'(') &&
             !IsOperatorChar(mOperatorStack.back(), U'{')) {
        MoveTopToList();
      }
      if (mOperatorStack.empty()) return Fail(kZelcorBracketMismatchError, p, 1);
      // Only a call's own bracket separates arguments; inside a plain bracket the separator would
      // split the bracketed expression across two arguments.
      if (IsOperatorChar(mOperatorStack.back(), U'(')) {
        const size_t n = mOperatorStack.size();
        if (n < 2 || mOperatorStack[n - 2]->GetType() != ZelcorTerm::kFunction) {
          return Fail(kZelcorMisplacedSeparatorError, p, 1);
        }
      }
      SetLastTerm(term.release());
      return kSuccess;
    }
    case U'{': {
      // An array is an operand and so cannot follow another one.
      if (IsOperand(mLastTerm) || IsCloser(mLastTerm)) return Fail(kZelcorMissingOperatorError, p, 1);
      CountArgument();
      auto* array = mCheckOnly ? const_cast<ZelcorArrayTerm*>(&mCheckTerms->array) : new ZelcorArrayTerm();
      mOperatorStack.push_back(array);
      mCallStack.push_back(array);
      mOperatorStack.push_back(term.get());
      SetLastTerm(term.release());
      return kSuccess;
    }
    case U'}': {
      // An element may end in a closed bracket, call or array ({1,(2)}, {SUM(1)}, {{1}}), not in an operator.
      if (AsOperator(mLastTerm) != nullptr && !IsCloser(mLastTerm)) return Fail(kZelcorTrailingOperatorError, p - 1, 1);
      while (!mOperatorStack.empty() && !IsOperatorChar(mOperatorStack.back(), U'{')) {
        if (IsOperatorChar(mOperatorStack.back(), U'(')) return Fail(kZelcorBracketMismatchError, p, 1);
        MoveTopToList();
      }
      if (mOperatorStack.empty()) return Fail(kZelcorBracketMismatchError, p, 1);
      // Brackets and separators are shared terms, never freed.
      mOperatorStack.pop_back();
      if (!mOperatorStack.empty() && mOperatorStack.back()->GetType() == ZelcorTerm::kArray) {
        MoveTopToList();
        if (!mCallStack.empty()) mCallStack.pop_back();
      }
      SetLastTerm(term.release());
      return kSuccess;
    }
    default:
      break;
  }

  if (placement == ZelcorTerm::kPlacementPostfix) {
    // A postfix operator applies to the operand right before it: only what binds that operand tighter
    // than a sign (the signs, ranges and contexts) is completed first.
    const int32 signPrecedence = ZelcorFindOperator(UTF32TextChar(U'M'))->mPrecedence;
    while (!mOperatorStack.empty()) {
      auto* top = static_cast<ZelcorOperationTerm*>(mOperatorStack.back());
      if (top->GetPrecedence() < signPrecedence) break;
      MoveTopToList();
    }
    if (!mCheckOnly) mList->push_back(term.get());
    SetLastTerm(term.release());
    return kSuccess;
  }
  if (placement != ZelcorTerm::kPlacementPrefix) {
    // A prefix sign has no left operand, so it completes nothing.
    const bool left = term->GetAssociativity() == ZelcorTerm::kAssociativityLeft;
    while (!mOperatorStack.empty()) {
      auto* top = static_cast<ZelcorOperationTerm*>(mOperatorStack.back());
      const bool moves =
          left ? term->GetPrecedence() <= top->GetPrecedence() : term->GetPrecedence() < top->GetPrecedence();
      if (!moves) break;
      MoveTopToList();
    }
  }
  mOperatorStack.push_back(term.get());
  SetLastTerm(term.release());
  return kSuccess;
}

ErrorCode ZelcorParser::HandleFunctionCall(int32 p) {
  bool registryFound = false;
  const ClassID functionClass = FindFunction(mPreviousToken->GetChars(), &registryFound);
  if (!registryFound) {
    // Without the registry no name can be a function; the call must not parse as if it were none.
    ZELCOR_LOG_NIL("functionRegistry");
    return Fail(kZelcorUnknownFunctionError, mPreviousToken->GetPosition(), mPreviousToken->GetLength());
  }
  if (functionClass == kInvalidClass) {
    return Fail(kZelcorUnknownFunctionError, mPreviousToken->GetPosition(), mPreviousToken->GetLength());
  }
  // The name was made into an operand before the bracket showed it to be a call.
  if (!mCheckOnly && !mList->empty() && mList->back() == mLastTerm) {
    delete mList->back();
    mList->pop_back();
  }
  OpenCall(functionClass);
  (void)p;
  return kSuccess;
}

void ZelcorParser::OpenCall(ClassID functionClass) {
  auto* function =
      mCheckOnly ? const_cast<ZelcorFunctionTerm*>(&mCheckTerms->function) : new ZelcorFunctionTerm(functionClass);
  mOperatorStack.push_back(function);
  mCallStack.push_back(function);
  mLastTerm = function;
  mPreviousLastTerm = nullptr;
  ZelcorOperatorTerm* bracket = SharedPunctuation(U'(');
  mOperatorStack.push_back(bracket);
  SetLastTerm(bracket);
}

bool ZelcorParser::CallsDirectly() {
  // Unclassified, a letter and then letters and digits make an address or a name, either of which may
  // call; a quoted text is classified already.
  const std::u32string_view chars = mToken->GetChars();
  const bool lettersAndDigits =
      mToken->GetCachedType() == ZelcorToken::kUnclassified && !chars.empty() && ((chars[0] | 0x20) - U'a') < 26 &&
      std::all_of(chars.begin() + 1, chars.end(), [](char32_t c) { return c - U'0' < 10 || ((c | 0x20) - U'a') < 26; });
  if (!lettersAndDigits) {
    const int32 type = mToken->GetType();
    if (type != ZelcorToken::kNameToken && type != ZelcorToken::kAddressToken) return false;
  }
  bool registryFound = false;
  const ClassID functionClass = FindFunction(mToken->GetChars(), &registryFound);
  // An unknown name fails as a name term followed by a bracket does.
  if (functionClass == kInvalidClass) return false;
  // As EmitToken, without the name's term.
  CountArgument();
  std::swap(mPreviousToken, mToken);
  mToken->Reset();
  mClosedQuote = false;
  OpenCall(functionClass);
  return true;
}

ErrorCode ZelcorParser::Finish(int32 lastIndex, int32 wholeLength) {
  if (mOpenQuote != 0 && mToken->HoldsCharacters()) {
    return Fail(kZelcorUnclosedQuoteError, mToken->GetPosition(), mToken->GetLength());
  }
  // The end of the text ends the last token as any other token would end.
  if (mToken->HoldsCharacters() || mToken->GetCachedType() == ZelcorToken::kOtherToken) {
    const ErrorCode result = EmitToken(true);
    if (result != kSuccess) return result;
  }
  const int32 lastPlacement = Placement(mLastTerm);
  if (lastPlacement == ZelcorTerm::kPlacementInfix || lastPlacement == ZelcorTerm::kPlacementPrefix) {
    return Fail(kZelcorTrailingOperatorError, lastIndex, 1);
  }
  while (!mOperatorStack.empty()) {
    // A brace left open is as unfinished as a bracket: the list would not say where the array ends.
    if (IsOperatorChar(mOperatorStack.back(), U'(') || IsOperatorChar(mOperatorStack.back(), U'{')) {
      return Fail(kZelcorUnclosedBracketError, 0, wholeLength);
    }
    MoveTopToList();
  }
  return kSuccess;
}
