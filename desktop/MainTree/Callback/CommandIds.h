// The commands of the open project's menu and keys that the project callback
// answers, beside the explorer's own (explorer/MainWindow/CommandIds.h).
#pragma once

#include <cstdint>

inline constexpr uint64_t kQmdeCmdOptimizeNow = 40039;
inline constexpr uint64_t kQmdeCmdBackgroundExecution = 40043;
inline constexpr uint64_t kQmdeCmdCancelOptimization = 40037;
inline constexpr uint64_t kQmdeCmdDeleteResults = 1045;
// The Self Test tab's "Generate Historical Data", passed on by the main window.
inline constexpr uint64_t kQmdeCmdGenerateHistory = 40040;
// F4.
inline constexpr uint64_t kQmdeCmdFirstCompileError = 40054;
inline constexpr uint64_t kQmdeCmdNewProject = 40077;
inline constexpr uint64_t kQmdeCmdExamples = 49699;
inline constexpr uint64_t kQmdeCmdForumPage = 40089;
inline constexpr uint64_t kQmdeCmdContactPage = 40090;

// The main window's menu while a project is open.
inline constexpr uint64_t kQmdeProjectMenu = 203;
