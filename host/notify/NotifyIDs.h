#pragma once

#include "host/object/HostIDs.h"

// The identifiers of subjects, observers and the model-change broadcast utility.

// Interfaces.
constexpr PMIID IID_ISUBJECT(0x210);
constexpr PMIID IID_IOBSERVER(0x211);
constexpr PMIID IID_IBROADCASTUTILS(0x212);  // on the utilities boss

// Implementations.
constexpr ImplementationID kSubjectImpl(0x210);  // add to any boss that others observe
constexpr ImplementationID kBroadcastUtilsImpl(0x211);
