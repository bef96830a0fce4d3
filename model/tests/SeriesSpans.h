// Spans of time as the series and their functions count them: in seconds.
#pragma once

inline constexpr double kSeriesDay = 86400;
inline constexpr double kSeriesMonth = 2629800;
