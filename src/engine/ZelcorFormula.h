#pragma once

#include <cstdint>
#include <memory>
#include <stack>
#include <vector>

#include "host/object/CPMUnknown.h"
#include "host/strings/PMString.h"
#include "host/strings/UTF32TextChar.h"
#include "src/engine/IZelcorFormula.h"

class IComposeScanner;
class IZelcorAddressResolver;
class ZelcorAddressTerm;
class ZelcorFunctionTerm;

// The persistent formula: its postfix term list, which it owns.
class ZelcorFormula : public CPMUnknown<IZelcorFormula> {
 public:
  explicit ZelcorFormula(IPMUnknown* boss) : CPMUnknown<IZelcorFormula>(boss) {}
  ~ZelcorFormula() override;

  bool16 IsEmpty() override { return mRPN.empty(); }
  bool16 IsValid(int16) override { return !mRPN.empty(); }
  bool16 IsCorrect() override { return !mRPN.empty(); }
  void Clear() override;
  ErrorCode SetString(const WideString& text, int32* errorPosition, int32* errorLength) override;
  WideString GetString() override;
  void ChangeContext(const UIDRef&) override {}
  void GetUsedFunctions(std::vector<ClassID>&) override {}
  int32 GetTermCount() override { return static_cast<int32>(mRPN.size()); }
  ZelcorTerm* GetNthTerm(int32 index) override;
  void ReadWrite(IPMStream* stream, ImplementationID implementation) override;

  // Evaluation (ZelcorFormulaEvaluate.cpp). Each returns or pushes new terms that the stack or the
  // caller owns, and borrows the terms it is given.
  using OperandStack = std::stack<ZelcorTerm*, std::vector<ZelcorTerm*>>;
  ZelcorTerm* EvaluateToTerm() override;
  bool16 IsTermReachable(ZelcorTerm* target, std::list<ZelcorTerm*>* path, ZelcorTermSet* visited) override;
  void EvaluateOperator(ZelcorTerm* operatorTerm, OperandStack& operands);
  void EvaluateFunction(ZelcorFunctionTerm* functionTerm, OperandStack& operands);
  ZelcorTerm* EvaluateTerm(ZelcorTerm* term);
  ZelcorTerm* EvaluateName(ZelcorTerm* term);
  ZelcorTerm* EvaluateAddress(ZelcorTerm* term);
  // The cell's value through the resolver of its context, or the error of a cell not found.
  ZelcorTerm* ReadCell(IZelcorAddressResolver* resolver, const UIDRef& context, ZelcorAddressTerm* address);

  // The answer of the last cycle search, when it found no cycle: kept with the stamp it was found at
  // (ZelcorCycleCache), the database and location it was found for, and the named formulas it passed
  // in the order their searches ended.
  struct AcyclicMark {
    AcyclicMark();
    ~AcyclicMark();
    uint64 mStamp = 0;
    IDataBase* mDataBase = nullptr;
    std::unique_ptr<ZelcorTerm> mLocation;
    std::vector<UIDRef> mNames;
  };
  // Whether the formula was found off every cycle at this stamp (and at this location, unless nil); the
  // named formulas then, or nil.
  const std::vector<UIDRef>* GetAcyclicNames(uint64 stamp, IDataBase* db, ZelcorTerm* location) const;
  void MarkAcyclic(uint64 stamp, IDataBase* db, ZelcorTerm* location, const std::vector<UIDRef>& names);
  void ForgetAcyclic() { mAcyclic.mStamp = 0; }
  // Whether an answer is kept at all, whatever its stamp.
  bool HasAcyclicMark() const { return mAcyclic.mStamp != 0; }

  // Result formatting (ZelcorFormulaFormat.cpp).
  ErrorCode EvaluateToString(WideString* text, PMString* errorText, UID* charStyle, UID* cellStyle) override;

  // Dependency registration (ZelcorFormulaDependencies.cpp).
  void UpdateDependencies(int16 add) override;
  // Replaces the circumflex escapes of a format string by their characters; always 0.
  static int32 ConvertStringFromMetaChars(PMString& text);
  // Appends the absolute value formatted by a custom picture (escapes converted already).
  static void ApplyCustomFormat(const PMString& format, PMReal value, UTF32TextChar decimalSymbol,
                                UTF32TextChar thousandsSymbol, WideString& text);
  // The display text of a result term (not an error) by the number-format attributes in force over the
  // scanner's text from start to end, with the character and cell styles for its sign. Writes only
  // through the pointers given; 1 when an attribute cannot be read.
  static ErrorCode FormatResult(ZelcorTerm* result, const IComposeScanner* scanner, TextIndex start, TextIndex end,
                                WideString* text, UID* charStyle, UID* cellStyle);

 private:
  void DeleteTerms();
  // EvaluateToTerm with a new evaluation scope, or within the current one.
  [[gnu::noinline]] ZelcorTerm* EvaluateOutermost();
  [[gnu::noinline]] ZelcorTerm* EvaluateInScope(bool outermost);

  std::vector<ZelcorTerm*> mRPN;
  AcyclicMark mAcyclic;
  // Its registrations were dropped and not made again (ZelcorCycleCache counts such formulas).
  bool mUnregistered = false;
  // Its terms were set and not registered since (ZelcorCycleCache counts such formulas).
  bool mPending = false;
};
