#pragma once

#include <optional>
#include <string>

#include "host/db/UIDRef.h"
#include "host/object/InterfacePtr.h"
#include "src/engine/IZelcorFormula.h"
#include "src/engine/IZelcorFormulaValidator.h"

// What one formula gave, in the forms the eval verb prints.
struct FormulaResult {
  enum class Kind { kNone, kNumber, kString, kError };

  bool parsed = false;
  // Parse errors: the code, position and length that setting the text returned.
  int32 parseCode = 0;
  int32 parsePosition = 0;
  int32 parseLength = 0;
  // The formula as the engine prints it, without "=".
  std::string printed;

  Kind kind = Kind::kNone;
  // The display text of a formula outside a text span: "?" for no value and for errors.
  std::string text;
  std::optional<double> value;
  // Evaluation errors.
  int32 errorCode = 0;
  std::string message;

  // Every field as a new result has it; the texts keep their storage.
  void Reset();
};

// Sets a scratch formula placed at the text index of the story (a table cell's text gives that table's
// context and the cell's place, the primary text the global context) and evaluates it. False with a
// message when the plug-in cannot do either; a formula that does not parse is a result.
bool EvaluateFormulaAt(const UIDRef& story, TextIndex index, const std::string& formula, FormulaResult* result,
                       std::string* error);

// The formula validator's scratch formula, set anew for each formula it is given.
class ScratchFormula {
 public:
  ScratchFormula();
  // Sets the formula placed at the text index of the story; the parse outcome goes into the result, and the
  // printed formula too when print is true. Nil with a message when the plug-in has no validator.
  IZelcorFormula* Set(const UIDRef& story, TextIndex index, const std::string& formula, bool print,
                      FormulaResult* result, std::string* error);
  IZelcorFormula* Set(const UIDRef& story, TextIndex index, const WideString& formula, bool print,
                      FormulaResult* result, std::string* error);
  // Only tells whether the formula parses, into the result's parse fields, as Set without printing does,
  // and sets no formula; the terms of a text that parses serve the next formula set to it
  // (ZelcorParser::CheckFormula). False with a message when the plug-in has no validator.
  bool Check(const WideString& formula, FormulaResult* result, std::string* error);

 private:
  InterfacePtr<IZelcorFormulaValidator> mValidator;
  InterfacePtr<IZelcorFormula> mFormula;
};
