/*
 * Sets a formula on a validator's scratch object, placed at a text index, and turns parsing and
 * evaluation into a FormulaResult. EvaluateFormulaAt goes through ScratchFormula::Set and
 * evaluates only what parsed. Two kinds of failure stay apart throughout: a missing validator is
 * reported by the return value and the error string, a formula that does not parse by the result's
 * parse fields.
 */
#include "tools/zelcor/FormulaResult.h"

#include <memory>

#include "host/object/HostBoss.h"
#include "host/strings/WideString.h"
#include "src/common/ZelcorID.h"
#include "src/engine/ZelcorParser.h"
#include "src/engine/ZelcorTypes.h"

void FormulaResult::Reset() {
  parsed = false;
  parseCode = 0;
  parsePosition = 0;
  parseLength = 0;
  printed.clear();
  kind = Kind::kNone;
  text.clear();
  value.reset();
  errorCode = 0;
  message.clear();
}

// mFormula is another interface asked of mValidator, so mValidator has to stay declared first in
// the class: members are initialized in that order.
ScratchFormula::ScratchFormula()
    : mValidator(static_cast<IZelcorFormulaValidator*>(
          CreateObject(kZelcorFormulaValidatorBoss, IID_IZELCORFORMULAVALIDATOR))),
      mFormula(mValidator, IID_IZELCORFORMULA) {}

IZelcorFormula* ScratchFormula::Set(const UIDRef& story, TextIndex index, const std::string& formula, bool print,
                                    FormulaResult* result, std::string* error) {
  return Set(story, index, WideString(formula), print, result, error);
}

IZelcorFormula* ScratchFormula::Set(const UIDRef& story, TextIndex index, const WideString& formula, bool print,
                                    FormulaResult* result, std::string* error) {
  // Cleared before anything else, so a result used again shows nothing of the previous formula,
  // even on failure.
  result->Reset();
  if (!mValidator || !mFormula) {
    *error = "the plug-in has no formula validator";
    return nullptr;
  }
  mValidator->Set(story, index);
  int32 position = 0;
  int32 length = 0;
  const ErrorCode parsed = mFormula->SetString(formula, &position, &length);
  if (parsed != kSuccess) {
    result->parseCode = parsed.Get();
    result->parsePosition = position;
    result->parseLength = length;
    // Not null although parsing failed: callers must look at result->parsed before they evaluate.
    // The pointer stays owned by this object.
    return mFormula.get();
  }
  result->parsed = true;
  if (print) result->printed = mFormula->GetString().GetUTF8String();
  return mFormula.get();
}

bool ScratchFormula::Check(const WideString& formula, FormulaResult* result, std::string* error) {
  result->Reset();
  if (!mValidator || !mFormula) {
    *error = "the plug-in has no formula validator";
    return false;
  }
  int32 position = 0;
  int32 length = 0;
  const ErrorCode parsed = ZelcorParser::CheckFormula(formula, &position, &length);
  if (parsed != kSuccess) {
    result->parseCode = parsed.Get();
    result->parsePosition = position;
    result->parseLength = length;
    // True means that the check took place; the outcome is in result->parsed.
    return true;
  }
  result->parsed = true;
  return true;
}

bool EvaluateFormulaAt(const UIDRef& story, TextIndex index, const std::string& formula, FormulaResult* result,
                       std::string* error) {
  ScratchFormula scratchFormula;
  IZelcorFormula* scratch = scratchFormula.Set(story, index, formula, true, result, error);
  if (scratch == nullptr) return false;
  if (!result->parsed) return true;

  // One evaluation serves every output form, so that a formula such as RAND() shows one value. The display
  // text is the engine's for a formula outside a text span: "?" without a value or for an error, else the
  // value's own text.
  const std::unique_ptr<ZelcorTerm> value(scratch->EvaluateToTerm());
  // Stands for both a missing value and an error; only the last branch replaces it.
  result->text = "?";
  if (!value) {
    result->kind = FormulaResult::Kind::kNone;
  } else if (value->GetType() == ZelcorTerm::kError) {
    const auto* failure = static_cast<const ZelcorErrorTerm*>(value.get());
    // Some messages are keys that are translated only when the text is taken.
    PMString message = failure->GetMessage();
    // Works on a local copy, so the term keeps its message as it was.
    if (message.IsTranslatable() && !message.HasTranslated()) message.Translate();
    result->kind = FormulaResult::Kind::kError;
    result->errorCode = failure->GetErrorCode().Get();
    result->message = message.GetUTF8String();
  } else {
    result->text = value->GetAsString(1).GetUTF8String();
    if (value->GetType() == ZelcorTerm::kNumber) {
      result->kind = FormulaResult::Kind::kNumber;
      result->value = value->GetAsNumber(nullptr);
    } else {
      // Whatever is neither an error nor a number is reported as a string, with its text but no
      // value.
      result->kind = FormulaResult::Kind::kString;
    }
  }
  return true;
}
