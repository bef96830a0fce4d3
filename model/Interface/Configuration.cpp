/*
 * ReadFromModel looks up seven names in the model's resolution map and fills one Field per name,
 * each with a present flag. LookUp treats a link failure as the name being undefined, which leaves
 * the field empty; any other lookup failure, or a defined name of the wrong kind, ends the reading
 * with that error. ReadInteger reuses ReadReal and then demands a whole, non-negative value below
 * 2^64.
 */
#include "model/Interface/Configuration.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/String.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccLinkRc.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Structures/Date/DatePrimitives/DateConstant/AcDateConstant.h"

#include <cstdint>

namespace {

// Where a configuration value of the wrong type is reported.
constexpr uint64_t kRealOtherKindSite = 0x9681567c43f649cf;
constexpr uint64_t kRealNullSite = 0xe52f6b3911ab08f1;
constexpr uint64_t kNegativeCountSite = 0xe0dd33d60bafa2e6;
constexpr uint64_t kFractionalCountSite = 0x95fdda0e1a0e0230;
constexpr uint64_t kNoDateSite = 0xce232c20c81ec173;
constexpr uint64_t kDateOtherKindSite = 0xdd3777485e857c33;
constexpr uint64_t kDateNullSite = 0xec2a05562a605db3;

// A whole number may miss by this much after the arithmetic that made it.
constexpr double kWholeTolerance = 1e-12;
// 2^64: the first value no unsigned 64-bit integer holds.
constexpr double kTwoTo64 = 18446744073709551616.0;

// The object the name denotes. A name that no scope defines is no failure:
// defined stays false.
[[nodiscard]] CZorPtr<IZorRc> LookUp(IZorAcResolutionMap* map, const char16_t* name, bool& defined,
                                     CZorPtr<IZorAcOperator>& out)
{
    // Set first so that every return, even a failed one, reports the name as undefined.
    defined = false;
    if (!map) {
        ZOR_TRACE();
        return nullptr;
    }
    CZorPtr<IZorString> text = XZorString::Of(name);
    CZorPtr<IZorRc> rc = map->Lookup(text.Get(), out);
    // Only a successful lookup marks the name defined; of the failures, only a link failure is
    // cleared, and every other one is passed on.
    if (!rc)
        defined = true;
    else if (CZorPtr<IZorAccLinkRc>::Query(rc))
        rc.Reset();
    return rc;
}

[[nodiscard]] CZorPtr<IZorRc> ReadReal(IZorAcResolutionMap* map, const char16_t* name,
                                       CQmcxConfiguration::Field<double>& field)
{
    field = {};
    bool defined = false;
    CZorPtr<IZorAcOperator> object;
    if (auto rc = LookUp(map, name, defined, object))
        return rc;
    if (!defined)
        return nullptr;
    // Only a real constant is read; any other object, even a formula of real type, fails with
    // kTypeMismatch.
    if (const auto constant = CZorPtr<IZorAcrConstant>::Query(object)) {
        field = {constant->Value(), true};
        return nullptr;
    }
    if (object)
        return ZorAccRcNew(kRealOtherKindSite, ZorAccErrorCode::kTypeMismatch, name);
    // A lookup that succeeded yet gave no object is traced and reported at a site of its own.
    ZOR_TRACE();
    return ZorAccRcNew(kRealNullSite, ZorAccErrorCode::kTypeMismatch, name);
}

[[nodiscard]] CZorPtr<IZorRc> ReadInteger(IZorAcResolutionMap* map, const char16_t* name,
                                          CQmcxConfiguration::Field<uint64_t>& field)
{
    field = {};
    CQmcxConfiguration::Field<double> real;
    if (auto rc = ReadReal(map, name, real))
        return rc;
    if (!real.present)
        return nullptr;
    const double x = real.value;
    // Slightly negative values within the tolerance pass: -1e-13 reads as 0.
    if (x < -kWholeTolerance)
        return ZorAccRcNew(kNegativeCountSite, ZorAccErrorCode::kTypeMismatch, name);
    // NaN, infinity and 2^64 or more have no unsigned integer to convert to.
    const double shifted = x + kWholeTolerance;
    // NaN fails this test because every comparison with it is false, and infinity fails because it
    // is not below 2^64; both are reported at the fractional site.
    if (!(shifted < kTwoTo64))
        return ZorAccRcNew(kFractionalCountSite, ZorAccErrorCode::kTypeMismatch, name);
    const uint64_t n = static_cast<uint64_t>(shifted);
    const double difference = static_cast<double>(n) - x;
    if (difference > kWholeTolerance || difference < -kWholeTolerance)
        return ZorAccRcNew(kFractionalCountSite, ZorAccErrorCode::kTypeMismatch, name);
    field = {n, true};
    return nullptr;
}

[[nodiscard]] CZorPtr<IZorRc> ReadDate(IZorAcResolutionMap* map, const char16_t* name,
                                       CQmcxConfiguration::Field<CZorPtr<IZorDate>>& field)
{
    field = {};
    bool defined = false;
    CZorPtr<IZorAcOperator> object;
    if (auto rc = LookUp(map, name, defined, object))
        return rc;
    if (!defined)
        return nullptr;
    if (const auto constant = CZorPtr<IZorAcDateConstant>::Query(object)) {
        CZorPtr<IZorDate> date;
        constant->Value(date);
        // A date constant that yields no date is a mismatch reported at its own site.
        if (!date)
            return ZorAccRcNew(kNoDateSite, ZorAccErrorCode::kTypeMismatch, name);
        field = {std::move(date), true};
        return nullptr;
    }
    if (object)
        return ZorAccRcNew(kDateOtherKindSite, ZorAccErrorCode::kTypeMismatch, name);
    ZOR_TRACE();
    return ZorAccRcNew(kDateNullSite, ZorAccErrorCode::kTypeMismatch, name);
}

} // namespace

CZorPtr<IZorRc> CQmcxConfiguration::ReadFromModel(IZorAcResolutionMap* map)
{
    // A second reading starts from nothing, so the names after a failure
    // are undefined whatever the first reading found.
    startDate_ = {};
    endDate_ = {};
    historicalPeriod_ = {};
    globalIterations_ = {};
    localIterations_ = {};
    accuracy_ = {};
    reoptimizationPeriod_ = {};
    // HistoricalPeriod, OptimizationAccuracy and ReoptimizationPeriod are read as plain reals and
    // the two iteration counts as whole numbers; the first failure stops the reading.
    if (auto rc = ReadDate(map, u"HistoricalStartDate", startDate_))
        return rc;
    if (auto rc = ReadDate(map, u"HistoricalEndDate", endDate_))
        return rc;
    if (auto rc = ReadReal(map, u"HistoricalPeriod", historicalPeriod_))
        return rc;
    if (auto rc = ReadInteger(map, u"OptimizationGlobalIterations", globalIterations_))
        return rc;
    if (auto rc = ReadInteger(map, u"OptimizationLocalIterations", localIterations_))
        return rc;
    if (auto rc = ReadReal(map, u"OptimizationAccuracy", accuracy_))
        return rc;
    // The last read's result is the result of the whole reading.
    return ReadReal(map, u"ReoptimizationPeriod", reoptimizationPeriod_);
}
