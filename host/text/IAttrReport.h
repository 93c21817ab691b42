#pragma once

#include "host/layout/LayoutIDs.h"
#include "host/object/IPMUnknown.h"

class AttributeBossList;
class ICompositionStyle;
class IDataBase;
class IDrawingStyle;
class PMString;

// On a text attribute's boss: what the attribute means to the host. Composition calls TellComposition for
// each attribute of a run it lays out, so that an attribute can hand drawing an adornment.
class IAttrReport : public IPMUnknown {
 public:
  virtual bool16 IsParagraphAttribute() const = 0;
  virtual bool16 LastsThroughStyleChange() const = 0;
  virtual bool16 AutomaticContinuation() const = 0;
  virtual bool16 CanBeInStyle() const = 0;
  // How much of the text needs composing again when the attribute changes.
  virtual int32 RequiresRecomposition() const = 0;
  virtual void TellComposition(ICompositionStyle* compositionStyle, IDrawingStyle* drawingStyle) const = 0;
  virtual void AppendDescription(PMString* into, IDataBase* db, const AttributeBossList* attributes) const = 0;
};
