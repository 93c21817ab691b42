#pragma once

#include <string>
#include <vector>

// RFC 4180 comma-separated values: records end with CRLF or LF, fields may be quoted with '"', a doubled
// quote stands for one, and quoted fields may hold commas and line breaks. The text must be UTF-8; a
// byte-order mark at the start is skipped.
namespace CsvReader {

using Row = std::vector<std::string>;

// The records of the text, or false with a one-line message naming the line where reading stopped.
bool Parse(const std::string& text, std::vector<Row>* rows, std::string* error);

// The records of the file; the message also names the file.
bool ReadFile(const std::string& path, std::vector<Row>* rows, std::string* error);

}  // namespace CsvReader
