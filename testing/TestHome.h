// The private home folders of test processes ("velmora-test-XXXXXX" in the
// temporary folder). A test process removes its own when it ends; one that
// dies first (abort, crash, a killed time-out) leaves it behind, so every
// test process first sweeps the homes whose owners are gone.
#pragma once

#include <filesystem>

// Marks home as owned by this process for as long as it lives: an exclusive
// lock on its owner file, which the system lets go however the process ends.
bool ZorHoldTestHome(const std::filesystem::path& home);

// Removes every home in folder whose owner file nobody holds any more. Homes
// without an owner file are left alone: their owner may be between making
// the folder and holding it.
void ZorSweepStaleTestHomes(const std::filesystem::path& folder);
