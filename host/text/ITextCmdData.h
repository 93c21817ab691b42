#pragma once

#include <boost/shared_ptr.hpp>

#include "host/db/UID.h"
#include "host/object/IPMUnknown.h"
#include "host/strings/WideString.h"
#include "host/text/AttributeBossList.h"

// The arguments of a text command; the story is the command's one item.
class ITextCmdData : public IPMUnknown {
 public:
  virtual void SetRange(TextIndex start, int32 length) = 0;
  virtual TextIndex GetStart() const = 0;
  virtual int32 GetLength() const = 0;
  virtual void SetText(const boost::shared_ptr<WideString>& text) = 0;
  virtual boost::shared_ptr<WideString> GetText() const = 0;
  virtual void SetAttributes(const boost::shared_ptr<AttributeBossList>& attributes) = 0;
  virtual boost::shared_ptr<AttributeBossList> GetAttributes() const = 0;
  // The style to apply (kInvalidUID takes it off) and whether it is a paragraph style.
  virtual void SetStyle(UID style, bool16 paragraphStyle) = 0;
  virtual UID GetStyle() const = 0;
  virtual bool16 IsParagraphStyle() const = 0;
};
