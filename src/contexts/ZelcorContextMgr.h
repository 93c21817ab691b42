#pragma once

#include "host/db/UIDList.h"
#include "host/object/CPMUnknown.h"
#include "src/contexts/IZelcorContextMgr.h"
#include "src/contexts/ZelcorLookupIndex.h"

class IPMStream;

// The registry of a document's contexts on the document root, in registration order. A new one holds
// the global context (UID 1) alone.
class ZelcorContextMgr : public CPMUnknown<IZelcorContextMgr> {
 public:
  explicit ZelcorContextMgr(IPMUnknown* boss);
  ~ZelcorContextMgr() override;

  void RegisterContext(UID uid) override;
  void UnregisterContext(UID uid) override;
  int32 GetContextCount() override { return mList.Length(); }
  IZelcorContext* QueryNthContext(int32 i) override;
  UID GetNthContextUID(int32 i) override;
  ClassID GetNthContextClass(int32 i) override;
  int32 GetContextIndex(UID uid) const override { return mList.Location(uid); }
  int32 GetContextIndex(IZelcorContext* context) const override;
  IZelcorContext* QueryContextByName(const WideString& name) override;
  UID FindByName(const WideString& name) override;

  void ReadWrite(IPMStream* stream, ImplementationID id);

 private:
  // The list position of the first context with the name, -1 when none; answers as a walk over the
  // list that stops at the first context it cannot instantiate would.
  int32 FindIndexByName(const WideString& name);
  void BuildIndex();

  UIDList mList;
  ZelcorLookupIndex mIndex;
};
