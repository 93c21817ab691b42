#pragma once

#include "host/notify/IObserver.h"
#include "host/object/CPMUnknown.h"

// The base of observer implementations: keeps the attach IID and the enabled flag; attaching, detaching
// and the lazy notification do nothing until a derived class says otherwise.
class CObserver : public CPMUnknown<IObserver> {
 public:
  explicit CObserver(IPMUnknown* boss, const PMIID& attachIID = IID_IOBSERVER)
      : CPMUnknown<IObserver>(boss), mAttachIID(attachIID) {}

  void AutoAttach() override {}
  void AutoDetach() override {}
  void SetAttachIID(const PMIID& attachIID) override { mAttachIID = attachIID; }
  PMIID GetAttachIID() const override { return mAttachIID; }
  void SetEnabled(bool16 enabled) override { mEnabled = enabled ? kTrue : kFalse; }
  bool16 IsEnabled() const override { return mEnabled; }
  void LazyUpdate(ISubject*, const PMIID&, const LazyNotificationData*) override {}

 private:
  PMIID mAttachIID;
  bool16 mEnabled = kTrue;
};
