/*
 * Holds no state: database and UID are both taken from the table reference that GetContextRef
 * looks up on each call, so they follow the cell's present table.
 */
#pragma once

#include "host/object/CPMUnknown.h"
#include "src/contexts/IZelcorContextAccess.h"

// The context of a table cell's content: the cell's table.
class ZelcorCellContextAccess : public CPMUnknown<IZelcorContextAccess> {
 public:
  explicit ZelcorCellContextAccess(IPMUnknown* boss) : CPMUnknown<IZelcorContextAccess>(boss) {}

  IZelcorContext* QueryContext() override;
  IDataBase* GetContextDataBase() override { return GetContextRef().GetDataBase(); }
  UID GetContextUID() override { return GetContextRef().GetUID(); }
  UIDRef GetContextRef() override;
};
