#pragma once

// What a model change hands to lazy observers beside the change itself. The subject that broadcasts it
// owns it and deletes it when every observer has seen it.
class LazyNotificationData {
 public:
  virtual ~LazyNotificationData() = default;
};
