#pragma once

#include "host/object/HostIDs.h"

// The identifiers of the host's commands and of the data interfaces that command bosses carry. A command
// boss carries IID_ICOMMAND and, for its arguments, data interfaces served by in-memory implementations:
// kIntDataImpl, kBoolDataImpl, kStringDataImpl, kWideStringDataImpl, kUIDDataImpl (HostClassIDs.h),
// kUIDRefDataImpl and kRangeDataImpl here, and the table data in TableIDs.h. A boss has one object per
// implementation ID, so two interfaces served by the same ID share their value.

// Classes.
constexpr ClassID kNewUIDCmdBoss(0x200);
constexpr ClassID kDeleteUIDCmdBoss(0x201);

// Interfaces.
constexpr PMIID IID_ICOMMAND(0x200);
constexpr PMIID IID_INEWUIDCMDDATA(0x201);
// A second reference to an object beside IID_IUIDDATA (both are IUIDData), served by kUIDRefDataImpl.
constexpr PMIID IID_IUIDREFDATA(0x202);
constexpr PMIID IID_IRANGEDATA(0x203);  // a text range (IRangeData)

// Implementations.
constexpr ImplementationID kNewUIDCmdImpl(0x200);
constexpr ImplementationID kDeleteUIDCmdImpl(0x201);
constexpr ImplementationID kNewUIDCmdDataImpl(0x202);
constexpr ImplementationID kRangeDataImpl(0x203);
constexpr ImplementationID kUIDRefDataImpl(0x204);  // UID data of its own, for IID_IUIDREFDATA
