#pragma once

#include "host/db/UIDRef.h"
#include "host/object/IPMUnknown.h"

class ITextModel;
class ITableModel;

// On the utilities boss: where tables sit in stories.
class ITableUtils : public IPMUnknown {
 public:
  // True when the index lies in the text of a cell of a table of the story.
  virtual bool16 InsideTable(const ITextModel* model, TextIndex index) const = 0;
  // The table whose cell holds the index, or whose anchor character is at the index; gNull when none.
  virtual UIDRef GetTableModelRef(const ITextModel* model, TextIndex index) const = 0;
  // The text index of the table's anchor character in its story's primary text; -1 when it has none.
  virtual TextIndex TableToPrimaryTextIndex(const ITableModel* table) const = 0;
};
