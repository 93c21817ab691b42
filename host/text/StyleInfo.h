/*
 * Holds the link that chains styles together: attribute lookup follows GetBasedOn until a style
 * answers, the parent is kInvalidUID or 64 styles were tried.
 */
#pragma once

#include "host/object/CPMUnknown.h"
#include "host/text/IStyleInfo.h"

class IPMStream;

// A style's name, kind and parent, stored with the style.
class StyleInfo : public CPMUnknown<IStyleInfo> {
 public:
  explicit StyleInfo(IPMUnknown* boss) : CPMUnknown<IStyleInfo>(boss) {}
  PMString GetName() const override { return mName; }
  void SetName(const PMString& name) override;
  StyleType GetStyleType() const override { return mType; }
  void SetStyleType(StyleType type) override;
  UID GetBasedOn() const override { return mBasedOn; }
  void SetBasedOn(UID style) override;
  void ReadWrite(IPMStream* stream, ImplementationID id);

 private:
  PMString mName;
  StyleType mType = kParagraph;
  // The manager gives a root style kInvalidUID here, which ends the walk.
  UID mBasedOn;
};
