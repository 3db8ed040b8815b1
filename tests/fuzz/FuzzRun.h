// What every harness shares: each input runs in a run of its own, so the
// stand-in's logs and state never pile up over millions of inputs, and the
// input's bytes as wide text the way the stand-in reads UTF-8.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/Platform.h"
#include "sim/run.h"
#include "win/unicode.h"

namespace fuzz {

// The stand-in's modules start once per process, before the first input.
inline const bool kPlatformStarted = (host::StartPlatform(), true);

inline std::string Bytes(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }
inline std::wstring Wide(const uint8_t* data, size_t size) { return win::FromUtf8(Bytes(data, size)); }

// A property the code must keep: abort (and so report the input) when not.
inline void Require(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace fuzz
