#include "tools/zelcor/CsvReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// The length of the well-formed UTF-8 sequence at the offset, or 0 when it is malformed (overlong forms,
// surrogates and values above U+10FFFF included).
size_t Utf8SequenceLength(const std::string& text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  size_t length = 0;
  uint32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(at + i) & 0x3F);
  }
  if ((length == 3 && value < 0x800) || (length == 4 && (value < 0x10000 || value > 0x10FFFF))) return 0;
  if (value >= 0xD800 && value <= 0xDFFF) return 0;
  return length;
}

bool Fail(std::string* error, int line, const std::string& what) {
  if (error != nullptr) *error = "line " + std::to_string(line) + ": " + what;
  return false;
}

// The number of LF characters in the range.
size_t CountLineFeeds(const char* from, const char* to) {
  size_t count = 0;
  while (from < to) {
    const void* found = std::memchr(from, '\n', static_cast<size_t>(to - from));
    if (found == nullptr) break;
    ++count;
    from = static_cast<const char*>(found) + 1;
  }
  return count;
}

// The characters that may end an unquoted field: a comma, LF or the CR of CRLF.
bool IsFieldEnd(char c) { return c == ',' || c == '\n' || c == '\r'; }

// A record ends with LF or CRLF; a CR alone is text.
bool IsLineEnd(const char* data, size_t size, size_t at) {
  return data[at] == '\n' || (data[at] == '\r' && at + 1 < size && data[at + 1] == '\n');
}

}  // namespace

bool CsvReader::Parse(const std::string& text, Table* table, std::string* error) {
  std::string& bytes = table->mBytes;
  std::vector<size_t>& fieldEnds = table->mFieldEnds;
  std::vector<size_t>& rowEnds = table->mRowEnds;
  bytes.clear();
  fieldEnds.clear();
  rowEnds.clear();
  table->mAscii = true;
  const char* data = text.data();
  const size_t size = text.size();
  size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  // Lines are counted only to name the one with a malformed sequence.
  for (size_t i = at; i < size;) {
    if (i + 8 <= size) {
      uint64_t word;
      std::memcpy(&word, data + i, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    if (static_cast<unsigned char>(data[i]) < 0x80) {
      ++i;
      continue;
    }
    table->mAscii = false;
    const size_t length = Utf8SequenceLength(text, i);
    if (length == 0)
      return Fail(error, 1 + static_cast<int>(CountLineFeeds(data + at, data + i)), "the text is not UTF-8");
    i += length;
  }
  rowEnds.reserve(CountLineFeeds(data + at, data + size) + 1);
  bytes.reserve(size - at);

  int line = 1;
  // Where the field being read starts in bytes.
  size_t fieldStart = 0;
  // A record is only started by a character; the line break at the end of the last record starts none.
  bool inRecord = false;
  while (at < size) {
    const char c = data[at];
    if (c == '"' && bytes.size() == fieldStart) {
      const int openedOn = line;
      ++at;
      for (;;) {
        // The run of characters up to the next quote is taken whole.
        size_t quote = at;
        while (quote < size && data[quote] != '"') {
          if (data[quote] == '\n') ++line;
          ++quote;
        }
        bytes.append(data + at, quote - at);
        at = quote;
        if (at >= size) return Fail(error, openedOn, "a quoted field is not closed");
        if (at + 1 < size && data[at + 1] == '"') {
          bytes += '"';
          at += 2;
          continue;
        }
        ++at;
        break;
      }
      inRecord = true;
      if (at < size && data[at] != ',' && !IsLineEnd(data, size, at)) {
        return Fail(error, line, "a character follows a closing quote");
      }
      continue;
    }
    if (c == ',') {
      fieldEnds.push_back(bytes.size());
      fieldStart = bytes.size();
      inRecord = true;
      ++at;
      continue;
    }
    if (IsLineEnd(data, size, at)) {
      fieldEnds.push_back(bytes.size());
      fieldStart = bytes.size();
      rowEnds.push_back(fieldEnds.size());
      inRecord = false;
      at += c == '\n' ? 1 : 2;
      ++line;
      continue;
    }
    // An unquoted run: a quote after its first character is text.
    size_t stop = at + 1;
    while (stop < size && !IsFieldEnd(data[stop])) ++stop;
    // A CR that ends no record is text: the run goes on past it.
    while (stop < size && data[stop] == '\r' && !IsLineEnd(data, size, stop)) {
      ++stop;
      while (stop < size && !IsFieldEnd(data[stop])) ++stop;
    }
    inRecord = true;
    bytes.append(data + at, stop - at);
    at = stop;
  }
  if (inRecord) {
    fieldEnds.push_back(bytes.size());
    rowEnds.push_back(fieldEnds.size());
  }
  return true;
}

std::vector<CsvReader::Row> CsvReader::Table::Rows() const {
  std::vector<Row> rows(RowCount());
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < FieldCount(r); ++c) rows[r].emplace_back(Field(r, c));
  }
  return rows;
}

bool CsvReader::Parse(const std::string& text, std::vector<Row>* rows, std::string* error) {
  Table table;
  rows->clear();
  if (!Parse(text, &table, error)) return false;
  *rows = table.Rows();
  return true;
}

bool CsvReader::ReadFile(const std::string& path, Table* table, std::string* error) {
  std::error_code ignored;
  std::ifstream file(path, std::ios::binary);
  std::string content;
  bool failed = !file.is_open() || std::filesystem::is_directory(path, ignored);
  if (!failed) {
    // Read straight into the one string, in blocks, for files whose size is not known ahead as well; the
    // file's buffer throws on a failed read.
    constexpr size_t kBlock = 1 << 16;
    // A regular file whose size is known is read in one block, one byte larger, so that the read that
    // comes short shows its end.
    const uintmax_t known = std::filesystem::file_size(path, ignored);
    size_t block = !ignored && known < (uintmax_t(1) << 40) ? static_cast<size_t>(known) + 1 : kBlock;
    try {
      for (;;) {
        const size_t at = content.size();
        content.resize(at + block);
        const std::streamsize got = file.rdbuf()->sgetn(&content[at], static_cast<std::streamsize>(block));
        content.resize(at + static_cast<size_t>(std::max<std::streamsize>(got, 0)));
        if (got < static_cast<std::streamsize>(block)) break;
        block = kBlock;
      }
    } catch (const std::ios_base::failure&) {
      failed = true;
    }
  }
  if (failed || file.bad()) {
    if (error != nullptr) *error = path + ": cannot be read";
    return false;
  }
  if (!Parse(content, table, error)) {
    if (error != nullptr) *error = path + ": " + *error;
    return false;
  }
  return true;
}

bool CsvReader::ReadFile(const std::string& path, std::vector<Row>* rows, std::string* error) {
  Table table;
  rows->clear();
  if (!ReadFile(path, &table, error)) return false;
  *rows = table.Rows();
  return true;
}
