/*
 * Fixes the numbers by which the host's classes, interfaces and implementations are looked up. The
 * three kinds are separate types, so they may share a number: 0x101 is a class, an interface and
 * an implementation here. Within one kind each number must stay unique.
 */
#pragma once

#include "host/object/HostIDs.h"

// The host's own identifiers. Plug-ins use their own prefixes, far above these.

// Classes.
constexpr ClassID kDocBoss(0x101);
constexpr ClassID kSessionBoss(0x102);
constexpr ClassID kUtilsBoss(0x103);
constexpr ClassID kWorkspaceBoss(0x104);
constexpr ClassID kDocWorkspaceBoss(0x105);
constexpr ClassID kTestPersistBoss(0x1F0);  // a plain stored object for the host's own checks

// Interfaces.
constexpr PMIID IID_IPMPERSIST(0x101);
constexpr PMIID IID_ISESSION(0x102);
constexpr PMIID IID_IK2SERVICEREGISTRY(0x103);
constexpr PMIID IID_IK2SERVICEPROVIDER(0x104);
constexpr PMIID IID_IWORKSPACE(0x105);
constexpr PMIID IID_IDOCUMENT(0x106);
constexpr PMIID IID_IDIAGNOSTICLOGUTILS(0x107);
// The value interfaces run from 0x110 to 0x117, in the order that both groups of data
// implementations below follow.
constexpr PMIID IID_IINTDATA(0x110);
constexpr PMIID IID_IBOOLDATA(0x111);
constexpr PMIID IID_ISTRINGDATA(0x112);
constexpr PMIID IID_IWIDESTRINGDATA(0x113);
constexpr PMIID IID_IUIDDATA(0x114);
constexpr PMIID IID_IINT16DATA(0x115);
constexpr PMIID IID_IREALNUMBERDATA(0x116);
constexpr PMIID IID_IUTF32TEXTCHARDATA(0x117);

// Implementations.
constexpr ImplementationID kSessionImpl(0x101);
constexpr ImplementationID kServiceRegistryImpl(0x102);
constexpr ImplementationID kWorkspaceImpl(0x103);
constexpr ImplementationID kDocumentImpl(0x104);
constexpr ImplementationID kDiagnosticLogUtilsImpl(0x105);
// Each persistent form has the number of its interface, such as 0x114 for UID data.
constexpr ImplementationID kPersistIntDataImpl(0x110);
constexpr ImplementationID kPersistBoolDataImpl(0x111);
constexpr ImplementationID kPersistStringDataImpl(0x112);
constexpr ImplementationID kPersistWideStringDataImpl(0x113);
constexpr ImplementationID kPersistUIDDataImpl(0x114);
constexpr ImplementationID kPersistInt16DataImpl(0x115);
constexpr ImplementationID kPersistRealNumberDataImpl(0x116);
constexpr ImplementationID kPersistUTF32TextCharDataImpl(0x117);
// The plain forms lie 0x10 above the persistent ones: UID data is 0x124.
constexpr ImplementationID kIntDataImpl(0x120);
constexpr ImplementationID kBoolDataImpl(0x121);
constexpr ImplementationID kStringDataImpl(0x122);
constexpr ImplementationID kWideStringDataImpl(0x123);
constexpr ImplementationID kUIDDataImpl(0x124);
constexpr ImplementationID kInt16DataImpl(0x125);
constexpr ImplementationID kRealNumberDataImpl(0x126);
constexpr ImplementationID kUTF32TextCharDataImpl(0x127);
