/*
 * Defines how a boss offers services and how they are looked up. When the registry is built, it
 * asks a provider HasMultipleIDs and then calls GetServiceIDs or GetServiceID accordingly; callers
 * get providers back by service and index, or by class.
 */
#pragma once

#include <vector>

#include "host/object/CPMUnknown.h"
#include "host/strings/PMString.h"

template <class T>
using K2Vector = std::vector<T>;

// A boss that offers a service.
class IK2ServiceProvider : public IPMUnknown {
 public:
  virtual void GetName(PMString* name) = 0;
  virtual ServiceID GetServiceID() = 0;
  virtual bool16 IsDefaultServiceProvider() = 0;
  virtual int32 GetInstantiationPolicy() = 0;
  virtual bool16 HasMultipleIDs() const = 0;
  virtual void GetServiceIDs(K2Vector<ServiceID>& serviceIDs) = 0;
};

// Base for a provider of one service: a derived class must supply GetServiceID, and one with
// several services overrides HasMultipleIDs and GetServiceIDs together.
class CServiceProvider : public CPMUnknown<IK2ServiceProvider> {
 public:
  explicit CServiceProvider(IPMUnknown* boss) : CPMUnknown<IK2ServiceProvider>(boss) {}
  void GetName(PMString*) override {}
  bool16 IsDefaultServiceProvider() override { return kFalse; }
  int32 GetInstantiationPolicy() override { return 0; }
  bool16 HasMultipleIDs() const override { return kFalse; }
  void GetServiceIDs(K2Vector<ServiceID>&) override {}
};

// The providers of each service, on the session. Providers are numbered by class ID.
class IK2ServiceRegistry : public IPMUnknown {
 public:
  virtual int32 GetServiceProviderCount(ServiceID service) = 0;
  // Counted for the caller, who must release it.
  virtual IK2ServiceProvider* QueryNthServiceProvider(ServiceID service, int32 index) = 0;
  virtual ClassID GetNthServiceProviderID(ServiceID service, int32 index) = 0;
  virtual IK2ServiceProvider* QueryServiceProviderByClassID(ServiceID service, ClassID provider) = 0;
};
