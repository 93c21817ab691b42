/*
 * Holds a text model reference and an index, which Set replaces together and the getters return
 * unchecked.
 */
#pragma once

#include "host/object/CPMUnknown.h"
#include "src/engine/IZelcorFormulaValidator.h"

// The text position of candidate formula text; never stored.
class ZelcorFormulaValidator : public CPMUnknown<IZelcorFormulaValidator> {
 public:
  explicit ZelcorFormulaValidator(IPMUnknown* boss) : CPMUnknown<IZelcorFormulaValidator>(boss) {}

  void Set(const UIDRef& textModel, int32 textIndex) override {
    mTextModelRef = textModel;
    mTextIndex = textIndex;
  }
  // Derived from the stored reference, so it changes with each Set.
  IDataBase* GetDataBase() override { return mTextModelRef.GetDataBase(); }
  UIDRef GetTextModelRef() override { return mTextModelRef; }
  int32 GetTextIndex() override { return mTextIndex; }

 private:
  UIDRef mTextModelRef;
  // Reads as -1 until Set runs; 0 could be a real position.
  int32 mTextIndex = -1;
};
