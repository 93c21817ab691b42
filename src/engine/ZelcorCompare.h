#pragma once

#include <set>

class ZelcorTerm;

// The order of the cycle search's visited set: by type code, then by context (so that the same cell or
// the same name in two tables are two keys), then by row and column for addresses and by text for the
// other kinds. Two terms of one type, context and text are one key.
struct ZelcorCompare {
  bool operator()(ZelcorTerm* a, ZelcorTerm* b) const;
};

// Owns the terms it holds.
using ZelcorTermSet = std::set<ZelcorTerm*, ZelcorCompare>;
