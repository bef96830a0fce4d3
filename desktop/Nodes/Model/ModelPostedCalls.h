// The calls a model node posts to the main window when it takes the user to
// the error of its last run; the open project's callback carries them out.
#pragma once

#include <cstdint>

// [model node key]: select the model.
inline constexpr uint64_t QmdeCallSelectNode = 0x5e6c029399a4802c;
// [source node key, compile error]: select the source and show the error.
inline constexpr uint64_t QmdeCallShowCompileError = 0x14ab3ff30efdbe37;
