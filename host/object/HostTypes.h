/*
 * Fixes the widths of the host's numbers; its boolean is a 16-bit integer, so true and false are
 * plain integer constants.
 */
#pragma once

#include <cstdint>

// Scalar types of the host's object model.
using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using bool16 = std::int16_t;
using PMReal = double;
using TextIndex = int32;

constexpr bool16 kTrue = 1;
constexpr bool16 kFalse = 0;
