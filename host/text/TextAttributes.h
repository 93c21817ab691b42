/*
 * Answers from one object's own attribute list only; following the styles it is based on is left
 * to the callers.
 */
#pragma once

#include "host/object/CPMUnknown.h"
#include "host/text/AttributeBossList.h"
#include "host/text/ITextAttributes.h"

class IPMStream;

// The attributes of a style, or a workspace's text defaults, stored with their object.
class TextAttributes : public CPMUnknown<ITextAttributes> {
 public:
  explicit TextAttributes(IPMUnknown* boss) : CPMUnknown<ITextAttributes>(boss) {}
  // Points into this object, so it shows later edits and must not outlive it.
  const AttributeBossList* GetAttributes() const override { return &mAttributes; }
  IPMUnknown* QueryByClassID(ClassID attrClass, PMIID interfaceID) const override {
    // The answer comes counted, for the caller to release.
    return mAttributes.QueryByClassID(attrClass, interfaceID);
  }
  void ClearOverrides(const AttributeBossList* classes) override;
  void ApplyAttributes(const AttributeBossList* attributes) override;
  void ReadWrite(IPMStream* stream, ImplementationID);

 private:
  AttributeBossList mAttributes;
};
