#pragma once

#include "host/object/CPMUnknown.h"
#include "src/contexts/IZelcorName.h"

class IPMStream;

// The name and comment of a named formula; stored as the name, then the comment.
class ZelcorName : public CPMUnknown<IZelcorName> {
 public:
  explicit ZelcorName(IPMUnknown* boss) : CPMUnknown<IZelcorName>(boss) {}
  ~ZelcorName() override;

  void SetName(PMString name) override;
  PMString GetName() override { return mName; }
  void SetComment(PMString comment) override;
  PMString GetComment() override { return mComment; }

  void ReadWrite(IPMStream* stream, ImplementationID id);

 private:
  PMString mName;
  PMString mComment;
};
