#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "host/notify/LazyNotificationData.h"

// The items a model change added, deleted and changed, each in the order they were entered.
// A change is made and let go for every command, so the objects and their lists are reused.
template <class T>
class ListLazyNotificationData : public LazyNotificationData {
 public:
  ListLazyNotificationData() = default;
  ListLazyNotificationData(const ListLazyNotificationData& other) = default;
  ListLazyNotificationData& operator=(const ListLazyNotificationData& other) = default;
  ~ListLazyNotificationData() override {
    GiveList(mAdded);
    GiveList(mDeleted);
    GiveList(mChanged);
  }

  void ItemAdded(const T& item) { Add(mAdded, item); }
  void ItemDeleted(const T& item) { Add(mDeleted, item); }
  void ItemChanged(const T& item) { Add(mChanged, item); }

  const std::vector<T>& GetAddedItems() const { return mAdded; }
  const std::vector<T>& GetDeletedItems() const { return mDeleted; }
  const std::vector<T>& GetChangedItems() const { return mChanged; }
  bool IsEmpty() const { return mAdded.empty() && mDeleted.empty() && mChanged.empty(); }

  static void* operator new(std::size_t size) {
    Spares& spares = GetSpares();
    if (size == sizeof(ListLazyNotificationData) && spares.objectCount > 0) return spares.objects[--spares.objectCount];
    return ::operator new(size);
  }
  static void operator delete(void* memory, std::size_t size) {
    Spares& spares = GetSpares();
    if (size == sizeof(ListLazyNotificationData) && spares.objectCount < kMaxSpares) {
      spares.objects[spares.objectCount++] = memory;
      return;
    }
    ::operator delete(memory);
  }

 private:
  static constexpr int kMaxSpares = 16;
  // Lists longer than this are let go rather than kept.
  static constexpr std::size_t kMaxSpareCapacity = 64;
  struct Spares {
    std::vector<T> lists[kMaxSpares];
    int listCount = 0;
    void* objects[kMaxSpares];
    int objectCount = 0;
  };
  // Never destroyed: changes may be let go while statics are destroyed.
  static Spares& GetSpares() {
    static Spares* spares = new Spares();
    return *spares;
  }
  static void Add(std::vector<T>& list, const T& item) {
    if (list.capacity() == 0) {
      Spares& spares = GetSpares();
      if (spares.listCount > 0) list.swap(spares.lists[--spares.listCount]);
    }
    list.push_back(item);
  }
  static void GiveList(std::vector<T>& list) {
    if (list.capacity() == 0 || list.capacity() > kMaxSpareCapacity) return;
    Spares& spares = GetSpares();
    if (spares.listCount == kMaxSpares) return;
    list.clear();
    spares.lists[spares.listCount++].swap(list);
  }

  std::vector<T> mAdded;
  std::vector<T> mDeleted;
  std::vector<T> mChanged;
};
