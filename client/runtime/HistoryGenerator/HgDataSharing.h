// The store of a self test's synthetic price histories, shared by every
// history view of one compiled model: one log-price series per symbol, made
// on first use as a random walk from the pre-history date to the model's
// end, two points per trading day; the generator replaces its values one by
// one and finally writes each symbol's series as the self-test tables.
// Used by the one thread of the self test; takes no lock.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/System/Times/Date.h"
#include "core/common/Values/String.h"
#include "numerics/Geometry/GraphicalFunction/TableFunctionInterfaces.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <cstdint>
#include <map>
#include <string>

// Times are seconds since 2000-01-01 00:00 UTC, values natural logarithms
// of prices.
struct IQmrtHgDataSharing : IZorBase {
    ZOR_INTERFACE(IQmrtHgDataSharing, IZorBase, 0x991a7a09694dab03)

    // Applies to series made afterwards; any may be null.
    virtual void SetPeriod(IZorDate* preHistory, IZorDate* start, IZorDate* end) = 0;
    // Point i keeps its time and takes the value; an index beyond the
    // series changes nothing and succeeds.
    [[nodiscard]] virtual CZorPtr<IZorRc> SetValue(IZorString* symbol, uint64_t index, double logPrice) = 0;
    // Replaces the symbol's price and volume tables in the self-test folder.
    [[nodiscard]] virtual CZorPtr<IZorRc> StoreSeries(IZorString* symbol) = 0;
    // found false, x and y 0 for an index beyond the series.
    [[nodiscard]] virtual CZorPtr<IZorRc> GetPoint(IZorString* symbol, uint64_t index, double& x, double& y,
                                                   bool& found) = 0;
    // The symbol's live series, made on first use; the mode is not looked
    // at. Never fails.
    [[nodiscard]] virtual CZorPtr<IZorRc> GetSeries(IZorString* symbol, uint32_t mode,
                                                    CZorPtr<IZorLabTableFunction>& out) = 0;
};

// The series the store keeps: the default walk's times, with values that
// the generator replaces.
struct IQmrtHgSeries : IZorLabTableFunction {
    ZOR_INTERFACE(IQmrtHgSeries, IZorLabTableFunction, 0x3c51d0f4a8e2b977)

    // Point i's value; traced beyond the end.
    virtual void SetY(uint64_t i, double y) = 0;
};

class CQmrtHgDataSharing final : public CZorBaseImpl<CZorObject, IQmrtHgDataSharing> {
public:
    static constexpr uint64_t kClassId = 0xfc0f4338c43aec39;

    // Twenty years of 365.25 days before the model's start, in microseconds.
    static constexpr int64_t kPreHistory = 631'152'000'000'000;
    // The walk's first value, ln 100, and the deviation of each step.
    static constexpr double kFirstLogPrice = 4.605170185988092;
    static constexpr double kStepDeviation = 0.01;

    explicit CQmrtHgDataSharing(IQmxxInterface* environment);

    uint64_t GetClassId() override { return kClassId; }

    void SetPeriod(IZorDate* preHistory, IZorDate* start, IZorDate* end) override;
    [[nodiscard]] CZorPtr<IZorRc> SetValue(IZorString* symbol, uint64_t index, double logPrice) override;
    [[nodiscard]] CZorPtr<IZorRc> StoreSeries(IZorString* symbol) override;
    [[nodiscard]] CZorPtr<IZorRc> GetPoint(IZorString* symbol, uint64_t index, double& x, double& y,
                                           bool& found) override;
    [[nodiscard]] CZorPtr<IZorRc> GetSeries(IZorString* symbol, uint32_t mode,
                                            CZorPtr<IZorLabTableFunction>& out) override;

    // A new walk from the pre-history date: at 09:30 and 16:00 local time of
    // every day but Saturdays, Sundays, January 1 and December 24 to 31,
    // while before the end date plus one minute; the first value ln 100,
    // each next one a normal step of deviation 0.01 away. Without the
    // period (or with a calendar that stops moving forward) traced, and
    // empty or cut short.
    void CreateDefaultSeries(CZorPtr<IQmrtHgSeries>& out);

    // The price text of a table row: the price with at most 16 decimals, no
    // trailing zeros and no trailing point.
    static CZorPtr<IZorString> PriceText(double price);

private:
    ~CQmrtHgDataSharing() override = default;

    // The symbol's series, made on first use once the period is known.
    void Series(IZorString* symbol, CZorPtr<IQmrtHgSeries>& out);

    const CZorPtr<IQmxxInterface> environment_;
    CZorPtr<IZorDate> preHistory_;
    CZorPtr<IZorDate> start_;
    CZorPtr<IZorDate> end_;
    std::map<std::u16string, CZorPtr<IQmrtHgSeries>, std::less<>> series_;
};
