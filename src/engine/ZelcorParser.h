#pragma once

#include <memory>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "host/object/HostIDs.h"
#include "host/strings/WideString.h"
#include "src/engine/ZelcorToken.h"

class ZelcorTerm;
class ZelcorOperationTerm;
class IZelcorFunctionRegistry;

// The one-pass scanner and shunting-yard parser that turns formula text into a postfix term list.
// One parser serves one parse; its stacks and tokens live only that long.
class ZelcorParser {
 public:
  ZelcorParser();
  ~ZelcorParser();
  ZelcorParser(const ZelcorParser&) = delete;
  ZelcorParser& operator=(const ZelcorParser&) = delete;

  // Parses the text (typographic quotation marks already replaced) and appends the terms to *list,
  // which owns them. Leading "=" signs are skipped; positions count from the first character after
  // them. On an error the list keeps what was moved to it before the fault. A nil list only checks the
  // text: the same result, error position and length, without terms.
  ErrorCode Parse(const WideString& text, std::vector<ZelcorTerm*>* list, int32* errorPosition, int32* errorLength);
  // Parses the text of a formula as it is up to a typographic quotation mark, and else again with the
  // marks replaced: what Parse gives for the replaced text. A nil list only checks the text.
  static ErrorCode ParseFormula(const WideString& text, std::vector<ZelcorTerm*>* list, int32* errorPosition,
                                int32* errorLength);
  // ParseFormula in full for a check: a text that parses leaves its terms for the next ParseFormula of the
  // same text into a list, which takes them instead of parsing again.
  static ErrorCode CheckFormula(const WideString& text, int32* errorPosition, int32* errorLength);
  // Makes Parse stop at the first typographic quotation mark, or at a quote that one follows, before it
  // reads the text differently from the text with the marks replaced; MetTypographicQuote then tells so
  // and the list and error are to be dropped.
  void StopAtTypographicQuotes() { mStopAtTypographic = true; }
  bool MetTypographicQuote() const { return mMetTypographic; }

  // The stand-ins of terms in a parse that only checks.
  struct CheckTerms;

 private:
  ErrorCode Fail(ErrorCode code, int32 position, int32 length);
  ErrorCode StopAtTypographic();
  // at points into the parsed text, which the tokens point at.
  ErrorCode HandleCharacter(const char32_t* at, char32_t next, int32 p);
  ErrorCode HandleOperator(char32_t c, int32 p);
  ErrorCode HandleFunctionCall(int32 p);
  // Opens the call of a known name held by the token, which makes no term; false leaves all as it was.
  bool CallsDirectly();
  void OpenCall(ClassID functionClass);
  ErrorCode AddToToken(const char32_t* at, int32 p);
  ErrorCode EmitToken(bool countArgument);
  ErrorCode Finish(int32 lastIndex, int32 wholeLength);
  void CountArgument();
  [[gnu::noinline]] void CountCallArgument();
  void SetLastTerm(ZelcorTerm* term);
  void MoveTopToList();
  // Whether the token is a number that ends in the "e" of an exponent, which a sign continues.
  bool EndsInExponent();

  static bool IsOperand(const ZelcorTerm* term);
  static bool IsOperatorChar(const ZelcorTerm* term, char32_t c);
  static bool IsCloser(const ZelcorTerm* term);  // ")", "}" or the postfix "%": an operand ends here
  static int32 Placement(const ZelcorTerm* term);
  static int32 Arity(const ZelcorTerm* term);

  std::vector<ZelcorTerm*>* mList;
  // Short formulas fit in place, without an allocation.
  boost::container::small_vector<ZelcorTerm*, 16> mOperatorStack;      // owned until moved to the list
  boost::container::small_vector<ZelcorOperationTerm*, 8> mCallStack;  // borrowed from the operator stack or the list
  ZelcorToken mTokens[2];
  ZelcorToken* mToken;  // the token being collected and the one emitted before it, swapped on each emit
  ZelcorToken* mPreviousToken;
  ZelcorTerm* mLastTerm;
  ZelcorTerm* mPreviousLastTerm;
  char32_t mOpenQuote;
  bool mClosedQuote;
  bool mSkipNext;  // the second character of a doubled quote
  bool mStopAtTypographic = false;
  bool mMetTypographic = false;
  bool mCheckOnly = false;
  const CheckTerms* mCheckTerms = nullptr;
  int32* mErrorPosition;
  int32* mErrorLength;
};
