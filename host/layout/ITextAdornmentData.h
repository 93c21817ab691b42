#pragma once

#include "host/object/IPMUnknown.h"

// Data that a text adornment keeps per run; the adornment that needs some defines what it holds.
class ITextAdornmentData : public IPMUnknown {};
