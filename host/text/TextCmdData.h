/*
 * Stores the arguments of a text command: a range, a text, an attribute list and a style. The
 * setters keep what they are given without checking it, so TextCmd::Do tests the range and the
 * Change methods test the pointers they need. What was never set reads as range 0, length 0 and
 * null pointers.
 */
#pragma once

#include "host/object/CPMUnknown.h"
#include "host/text/ITextCmdData.h"

class TextCmdData : public CPMUnknown<ITextCmdData> {
 public:
  explicit TextCmdData(IPMUnknown* boss) : CPMUnknown<ITextCmdData>(boss) {}
  void SetRange(TextIndex start, int32 length) override {
    mStart = start;
    mLength = length;
  }
  TextIndex GetStart() const override { return mStart; }
  int32 GetLength() const override { return mLength; }
  /* Shares the caller's string instead of copying it, so later edits to that string reach the
     command too. */
  void SetText(const boost::shared_ptr<WideString>& text) override { mText = text; }
  boost::shared_ptr<WideString> GetText() const override { return mText; }
  void SetAttributes(const boost::shared_ptr<AttributeBossList>& attributes) override { mAttributes = attributes; }
  boost::shared_ptr<AttributeBossList> GetAttributes() const override { return mAttributes; }
  void SetStyle(UID style, bool16 paragraphStyle) override {
    mStyle = style;
    mParagraph = paragraphStyle;
  }
  UID GetStyle() const override { return mStyle; }
  bool16 IsParagraphStyle() const override { return mParagraph; }

 private:
  TextIndex mStart = 0;
  int32 mLength = 0;
  boost::shared_ptr<WideString> mText;
  boost::shared_ptr<AttributeBossList> mAttributes;
  UID mStyle;
  bool16 mParagraph = kFalse;
};
