// What a model's forecasts are measured against: for each day of a stretch
// of a symbol's logarithmic price series, its date, the realized rate over
// the following week (per year), the change to the next point and the
// length of the forward window (years of 365.25 days). Computed once by its
// owner, then only read, on one thread.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/System/Times/Date.h"
#include "numerics/Geometry/GraphicalFunction/TableFunctionInterfaces.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <cstdint>
#include <vector>

struct IQmrtOptOutValues : IZorBase {
    ZOR_INTERFACE(IQmrtOptOutValues, IZorBase, 0x6aee23f3d3143e27)

    // start and end in seconds since 2000-01-01 00:00 UTC; series x in the
    // same unit, y logarithmic prices. The counter and seed do not change
    // the lists. Never fails: a series too short gives empty lists.
    virtual bool Compute(double start, double end, IZorLabTableFunction* series, uint64_t counter,
                         uint64_t seed) = 0;
    virtual uint64_t GetCount() = 0;
    // False (traced, out emptied) for an index beyond the entries.
    virtual bool GetDate(uint64_t index, CZorPtr<IZorDate>* out) = 0;
    // Any output may be null. False (traced, outputs 0) beyond the entries.
    virtual bool GetValues(uint64_t index, double* rate, double* change, double* duration) = 0;
};

class CQmrtOptOutValues final : public CZorBaseImpl<CZorObject, IQmrtOptOutValues> {
public:
    static constexpr uint64_t kClassId = 0xf832641791bb2261;

    // The forward window: one week, in seconds.
    static constexpr double kWeek = 604800.0;
    // Entries start at this point of the series at the earliest.
    static constexpr uint64_t kFirstIndex = 30;

    // environment gives the entries' dates; kept as IQmxxInterface.
    explicit CQmrtOptOutValues(IZorBase* environment);

    uint64_t GetClassId() override { return kClassId; }

    bool Compute(double start, double end, IZorLabTableFunction* series, uint64_t counter, uint64_t seed) override;
    uint64_t GetCount() override { return dates_.size(); }
    bool GetDate(uint64_t index, CZorPtr<IZorDate>* out) override;
    bool GetValues(uint64_t index, double* rate, double* change, double* duration) override;

    // x seconds as microseconds truncated toward zero; false for an x that
    // is not finite or whose microseconds leave the signed 64-bit range
    // (the lowest value is the "no time" mark and counts as outside).
    static bool ToMicroseconds(double x, int64_t& out) noexcept;

private:
    ~CQmrtOptOutValues() override = default;

    void Clear();

    const CZorPtr<IQmxxInterface> environment_;
    std::vector<CZorPtr<IZorDate>> dates_;
    // Each as long as the computation planned; entries beyond the dates are
    // never read.
    std::vector<double> durations_;
    std::vector<double> rates_;
    std::vector<double> changes_;
};
