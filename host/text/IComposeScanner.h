#pragma once

#include "host/db/UID.h"
#include "host/object/IPMUnknown.h"

// The effective text attributes of a story: a character's own override, else its character style, its
// paragraph style, the root paragraph style and the document's text defaults, in that order.
class IComposeScanner : public IPMUnknown {
 public:
  // The counted attribute of the class in force at start (an empty range, end <= start, asks for the
  // attribute at start), or nil when none is in force or start lies outside the story. When length is
  // given it receives how far from start, up to end, the same value holds.
  virtual IPMUnknown* QueryAttributeAt(TextIndex start, TextIndex end, ClassID attrClass,
                                       int32* length = nullptr) const = 0;
  // The attributes of count classes at start in one call: out[i] receives what QueryAttributeAt(start,
  // end, classes[i]) answers, counted, or nil. Answers how many are not nil.
  virtual int32 QueryAttributesAt(TextIndex start, TextIndex end, const ClassID* classes, int32 count,
                                  IPMUnknown** out) const = 0;
  // The same with out[i] the counted interface interfaces[i] of the attribute, or nil when the attribute
  // has none.
  virtual int32 QueryAttributeInterfacesAt(TextIndex start, TextIndex end, const ClassID* classes,
                                           const PMIID* interfaces, int32 count, IPMUnknown** out) const {
    QueryAttributesAt(start, end, classes, count, out);
    int32 found = 0;
    for (int32 i = 0; i < count; ++i) {
      if (out[i] == nullptr) continue;
      IPMUnknown* face = out[i]->QueryInterface(interfaces[i]);
      out[i]->Release();
      if ((out[i] = face) != nullptr) ++found;
    }
    return found;
  }
  // Whether the character at index has no attribute of its own but its styles, with its character and
  // paragraph styles: two such characters of the story with the same styles have the same attributes
  // until the story, its styles or the document change. False for a character with other attributes.
  virtual bool16 GetStylesAt(TextIndex index, UID* charStyle, UID* paraStyle) const {
    (void)index;
    (void)charStyle;
    (void)paraStyle;
    return kFalse;
  }
  // The same for the attributes of count classes only: whether the character at index has no attribute
  // of those classes of its own, with its styles; two such characters with the same styles have the same
  // attributes of those classes. False also when the scanner cannot tell.
  virtual bool16 GetStylesFor(TextIndex index, const ClassID* classes, int32 count, UID* charStyle,
                              UID* paraStyle) const {
    (void)classes;
    (void)count;
    return GetStylesAt(index, charStyle, paraStyle);
  }
  // For a character with none of the count classes of its own: a number, never 0 and never handed out
  // for other answers, that names the answers QueryAttributeInterfacesAt gives for them at index while
  // those answers and their values stay the same; a caller may keep what it read from them under it.
  // 0 when the character has one of the classes itself or the scanner cannot tell.
  virtual uint64 GetStyleAnswersSerial(TextIndex index, const ClassID* classes, const PMIID* interfaces,
                                       int32 count) const {
    (void)index;
    (void)classes;
    (void)interfaces;
    (void)count;
    return 0;
  }
  // The same for a character with the styles, as GetStylesFor told them for the classes.
  virtual uint64 GetStyleAnswersSerialFor(UID charStyle, UID paraStyle, const ClassID* classes, const PMIID* interfaces,
                                          int32 count) const {
    (void)charStyle;
    (void)paraStyle;
    (void)classes;
    (void)interfaces;
    (void)count;
    return 0;
  }
};
