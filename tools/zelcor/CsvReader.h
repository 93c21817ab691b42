#pragma once

#include <string>
#include <string_view>
#include <vector>

// RFC 4180 comma-separated values: records end with CRLF or LF, fields may be quoted with '"', a doubled
// quote stands for one, and quoted fields may hold commas and line breaks. The text must be UTF-8; a
// byte-order mark at the start is skipped.
namespace CsvReader {

using Row = std::vector<std::string>;

// The records of a text with their fields' bytes one after another.
class Table {
 public:
  size_t RowCount() const { return mRowEnds.size(); }
  size_t FieldCount(size_t row) const { return mRowEnds[row] - (row > 0 ? mRowEnds[row - 1] : 0); }
  // The bytes of all fields, one field after another.
  size_t ByteCount() const { return mBytes.size(); }
  const std::string& Bytes() const { return mBytes; }
  // True when every byte is ASCII.
  bool IsAscii() const { return mAscii; }
  std::string_view Field(size_t row, size_t col) const {
    const size_t field = (row > 0 ? mRowEnds[row - 1] : 0) + col;
    const size_t start = field > 0 ? mFieldEnds[field - 1] : 0;
    return std::string_view(mBytes).substr(start, mFieldEnds[field] - start);
  }
  std::vector<Row> Rows() const;

 private:
  friend bool Parse(const std::string& text, Table* table, std::string* error);
  std::string mBytes;
  std::vector<size_t> mFieldEnds;  // the end of each field in mBytes
  std::vector<size_t> mRowEnds;    // the end of each record in mFieldEnds
  bool mAscii = true;
};

// The records of the text, or false with a one-line message naming the line where reading stopped.
bool Parse(const std::string& text, Table* table, std::string* error);
bool Parse(const std::string& text, std::vector<Row>* rows, std::string* error);

// The records of the file; the message also names the file.
bool ReadFile(const std::string& path, Table* table, std::string* error);
bool ReadFile(const std::string& path, std::vector<Row>* rows, std::string* error);

}  // namespace CsvReader
