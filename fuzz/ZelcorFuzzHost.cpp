/*
 * Starts the host at most once per process and turns each input byte into exactly one code point,
 * so the text has as many characters as the input has bytes.
 */
#include "fuzz/ZelcorFuzzHost.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "src/common/ZelcorPlugIn.h"

void zelcor_fuzz::StartHost() {
  static bool started = false;
  if (started) return;
  std::string error;
  if (!ZelcorStartHost(&error)) {
    std::fprintf(stderr, "the host did not start: %s\n", error.c_str());
    std::abort();
  }
  started = true;
}

WideString zelcor_fuzz::TextFromBytes(const uint8_t* data, size_t size) {
  std::u32string chars;
  chars.reserve(size);
  for (size_t i = 0; i < size; ++i) {
    const uint8_t b = data[i];
    if (b < 0x80) {
      chars.push_back(b);
    } else if (b < 0x88) {
      // 0x80 to 0x87 become U+2018 to U+201F, so 0x84 gives U+201C.
      chars.push_back(static_cast<char32_t>(0x2018 + (b - 0x80)));
    } else if (b == 0xFF) {
      chars.push_back(U'\U0001F600');
    } else if (b == 0xFE) {
      chars.push_back(U'\u00A0');
    } else {
      // 0x88 to 0xFD become U+0188 to U+01FD.
      chars.push_back(static_cast<char32_t>(0x100 + b));
    }
  }
  return WideString(chars);
}
