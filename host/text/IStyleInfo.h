#pragma once

#include "host/db/UID.h"
#include "host/object/IPMUnknown.h"
#include "host/strings/PMString.h"

// A character, paragraph or cell style: its name, kind and the style it is based on (kInvalidUID for a
// root style). Its attributes are its ITextAttributes.
class IStyleInfo : public IPMUnknown {
 public:
  enum StyleType { kCharacter = 0, kParagraph = 1, kCell = 2 };
  virtual PMString GetName() const = 0;
  virtual void SetName(const PMString& name) = 0;
  virtual StyleType GetStyleType() const = 0;
  virtual void SetStyleType(StyleType type) = 0;
  virtual UID GetBasedOn() const = 0;
  virtual void SetBasedOn(UID style) = 0;
};
