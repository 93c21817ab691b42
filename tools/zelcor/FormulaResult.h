#pragma once

#include <optional>
#include <string>

#include "host/db/UIDRef.h"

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
};

// Sets a scratch formula placed at the text index of the story (a table cell's text gives that table's
// context and the cell's place, the primary text the global context) and evaluates it. False with a
// message when the plug-in cannot do either; a formula that does not parse is a result.
bool EvaluateFormulaAt(const UIDRef& story, TextIndex index, const std::string& formula, FormulaResult* result,
                       std::string* error);

// The same without the evaluation: only parsed, printed and the parse error are set.
bool ParseFormulaAt(const UIDRef& story, TextIndex index, const std::string& formula, FormulaResult* result,
                    std::string* error);
