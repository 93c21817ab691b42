#pragma once

#include <string>

#include "host/object/HostIDs.h"

// The user's texts of the parse errors of formula text, from the command line's error-string table.
namespace ParseErrorText {

// The code as the tables write it: "0x14F60C".
std::string Hex(ErrorCode code);
// The table's text of the code; a generic text for a code the table does not know.
std::string Text(ErrorCode code);
// "0x14F60C at 3, length 1: An operand is missing"
std::string Describe(ErrorCode code, int32 position, int32 length);

}  // namespace ParseErrorText
