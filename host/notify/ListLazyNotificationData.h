#pragma once

#include <vector>

#include "host/notify/LazyNotificationData.h"

// The items a model change added, deleted and changed, each in the order they were entered.
template <class T>
class ListLazyNotificationData : public LazyNotificationData {
 public:
  void ItemAdded(const T& item) { mAdded.push_back(item); }
  void ItemDeleted(const T& item) { mDeleted.push_back(item); }
  void ItemChanged(const T& item) { mChanged.push_back(item); }

  const std::vector<T>& GetAddedItems() const { return mAdded; }
  const std::vector<T>& GetDeletedItems() const { return mDeleted; }
  const std::vector<T>& GetChangedItems() const { return mChanged; }
  bool IsEmpty() const { return mAdded.empty() && mDeleted.empty() && mChanged.empty(); }

 private:
  std::vector<T> mAdded;
  std::vector<T> mDeleted;
  std::vector<T> mChanged;
};
