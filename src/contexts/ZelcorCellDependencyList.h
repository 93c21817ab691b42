#pragma once

#include "src/contexts/ZelcorDependencyList.h"

// The formulas that read a table cell, on the cell's content object. Its entries live in the database
// of the cell's table.
class ZelcorCellDependencyList : public ZelcorDependencyList {
 public:
  explicit ZelcorCellDependencyList(IPMUnknown* boss) : ZelcorDependencyList(boss, nullptr) {}

 protected:
  IDataBase* QueryWorkDataBase() override;
};
