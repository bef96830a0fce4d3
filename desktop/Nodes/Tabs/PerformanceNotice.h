// The words the Performance tabs, the strategy's and a model's, share.
#pragma once

// In place of "not completed" when the run was completed but its history
// gives no yearly rate.
inline constexpr char16_t kQmdeNoYearlyRateNotice[] =
    u"Optimization completed, but the history is too short for a yearly rate.";
