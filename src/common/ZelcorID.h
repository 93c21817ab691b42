#pragma once

#include "host/object/HostIDs.h"

// The plug-in's identifiers: prefix 0x14F600 plus an offset. Each space is a type of its own; the
// values of one space are unique within it (a test checks). Each subsystem lists its own in its
// table below; values stored in documents never change.
constexpr uint32 kZelcorPrefix = 0x14F600;
constexpr uint32 kZelcorPlugInID = kZelcorPrefix;

#define ZELCOR_CLASS(name, value) constexpr ClassID name(value);
#define ZELCOR_IID(name, value) constexpr PMIID name(value);
#define ZELCOR_IMPL(name, value) constexpr ImplementationID name(value);
#define ZELCOR_SERVICE(name, value) constexpr ServiceID name(value);
#define ZELCOR_ERROR(name, value) constexpr ErrorCode name(value);
#define ZELCOR_MESSAGE(name, value) constexpr MessageID name(value);
#include "src/common/ZelcorIDTables.h"
#undef ZELCOR_CLASS
#undef ZELCOR_IID
#undef ZELCOR_IMPL
#undef ZELCOR_SERVICE
#undef ZELCOR_ERROR
#undef ZELCOR_MESSAGE
