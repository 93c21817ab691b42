#pragma once

#include <cstddef>
#include <cstdint>

#include "host/strings/WideString.h"

namespace zelcor_fuzz {

// Starts the host with the plug-in loaded, once; aborts when it cannot.
void StartHost();

// Formula text from fuzzer bytes: ASCII as itself, and the other byte values as letters, typographic
// quotation marks and a character outside the basic plane, so that every byte string is valid text.
WideString TextFromBytes(const uint8_t* data, size_t size);

}  // namespace zelcor_fuzz
