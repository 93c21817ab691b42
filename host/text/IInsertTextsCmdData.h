#pragma once

#include <vector>

#include "host/object/IPMUnknown.h"
#include "host/strings/WideString.h"

// The arguments of the command that inserts several texts at once; the story is the command's one item.
// The texts come one after another in one string, each insertion taking the next length characters of
// it. Each position names a valid insertion point of the story as it is before the command, the
// positions in ascending order; texts at one position land in their order in the list.
class IInsertTextsCmdData : public IPMUnknown {
 public:
  struct Insertion {
    TextIndex position;
    int32 length;
  };
  virtual void SetInsertions(std::vector<Insertion> insertions, WideString texts) = 0;
  virtual const std::vector<Insertion>& GetInsertions() const = 0;
  virtual const WideString& GetTexts() const = 0;
};
