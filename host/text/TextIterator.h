/*
 * Pairs a counted reference to a story's model with a plain index and reads through
 * ITextModel::GetChar at each dereference, so it sees the text as it is then. Moving changes the
 * index alone, unchecked against the story's ends; IsNull tells whether it still lies within them.
 */
#pragma once

#include "host/object/InterfacePtr.h"
#include "host/text/ITextModel.h"

// Walks the characters of a story one UTF-32 character at a time; past either end it reads 0.
class TextIterator {
 public:
  TextIterator() = default;
  TextIterator(ITextModel* model, TextIndex position) : mModel(model), mPosition(position) {
    // The smart pointer takes over one reference, so the raw pointer gets one of its own first.
    if (model != nullptr) model->AddRef();
  }
  TextIterator(const TextIterator& other) : TextIterator(other.mModel.get(), other.mPosition) {}
  TextIterator& operator=(const TextIterator& other) {
    mModel = other.mModel;
    mPosition = other.mPosition;
    return *this;
  }

  UTF32TextChar operator*() const { return mModel ? mModel->GetChar(mPosition) : UTF32TextChar(0); }
  TextIterator& operator++() {
    ++mPosition;
    return *this;
  }
  TextIterator& operator--() {
    --mPosition;
    return *this;
  }
  TextIterator& operator+=(int32 count) {
    mPosition += count;
    return *this;
  }
  TextIndex Position() const { return mPosition; }
  bool16 IsNull() const { return !mModel || mPosition < 0 || mPosition >= mModel->TotalLength(); }
  bool operator==(const TextIterator& other) const {
    return mModel.get() == other.mModel.get() && mPosition == other.mPosition;
  }
  bool operator!=(const TextIterator& other) const { return !(*this == other); }

 private:
  InterfacePtr<ITextModel> mModel;
  TextIndex mPosition = 0;
};
