#pragma once

#include <map>
#include <string>

// The translated texts of string keys, loaded from the string tables in the resources.
class StringTable {
 public:
  static StringTable& Instance();

  // Table text: one entry a line, "key<TAB>text"; blank lines and lines starting with '#' are skipped.
  // In the text, \t, \n and \\ stand for a tab, a line break and a backslash. Later entries replace
  // earlier ones.
  void AddTable(const std::string& tableText);
  void Add(const std::string& key, const std::string& text) { mTexts[key] = text; }
  // Nil when the key is unknown.
  const std::string* Find(const std::string& key) const;

 private:
  std::map<std::string, std::string> mTexts;
};
