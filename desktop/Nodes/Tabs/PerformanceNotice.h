// The words the Performance tabs, the strategy's and a model's, share.
#pragma once

#include "client/runtime/Input/YearlyRate.h"

// In place of "not completed" when the run was completed but gives no yearly
// rate, one sentence for each reason the results tell.
inline constexpr char16_t kQmdeNoYearlyRateNotice[] =
    u"Optimization completed, but the history is too short for a yearly rate.";
inline constexpr char16_t kQmdeNoBestPointNotice[] =
    u"Optimization completed, but no point of the model could be evaluated.";
inline constexpr char16_t kQmdeRateNotFiniteNotice[] =
    u"Optimization completed, but the yearly rate is not a finite number.";

// The notice for complete results without an error that still give no
// yearly rate; null when they give one, or when the reason is a part of the
// run that is missing, which the "not completed" text already says.
constexpr const char16_t* QmdeCompletedWithoutRateNotice(QmrtYearlyRate rate)
{
    switch (rate) {
    case QmrtYearlyRate::NoBestPoint:
        return kQmdeNoBestPointNotice;
    case QmrtYearlyRate::NoYears:
        return kQmdeNoYearlyRateNotice;
    case QmrtYearlyRate::NotFinite:
        return kQmdeRateNotFiniteNotice;
    case QmrtYearlyRate::Given:
    case QmrtYearlyRate::CycleMissing:
        break;
    }
    return nullptr;
}
