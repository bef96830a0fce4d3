// The runtime's no-value real: marks a forecast, rate or expected value that
// a model did not give. Never changed, and always compared exactly.
#pragma once

inline constexpr double QmrtNoValue = 1e-93;
