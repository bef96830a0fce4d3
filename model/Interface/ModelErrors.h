// The error id and the formula-language codes that the model library adds to
// those of the formula language.
#pragma once

#include <cstdint>

// A model definition of the wrong kind, or generic-variable choices that
// cycle or never settle; extended code a formula-language code, note the name.
inline constexpr uint64_t QmcxErrModel = 0x5425d9f3875df8d6;

// An optimization variable declared again with other parameters; the desktop
// words it "Variable redefinition".
inline constexpr uint32_t QmcxCodeVariableRedefinition = 0x80001;

// Data after the current date; the desktop words it "Attempt to access data
// from the future".
inline constexpr uint32_t QmcxCodeFutureData = 0x80002;
