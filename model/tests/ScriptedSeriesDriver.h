// A series driver for tests: serves a fixed list of points (their natural
// logarithms in mode 1) or a fixed failure, and counts what it is asked.
#pragma once

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Ptr.h"
#include "network/TimeSeries/Driver.h"
#include "numerics/Geometry/GraphicalFunction/TableFunction.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

class CScriptedSeriesDriver final : public CZorAcFunction<IQmcxTimeSeriesDriver> {
public:
    static constexpr uint64_t kClassId = 0x4c0d1f3e29a6b857;

    using Points = std::vector<std::pair<double, double>>;

    // Drivers with equal tags compare equal.
    explicit CScriptedSeriesDriver(Points points, int64_t tag = 0) : points_(std::move(points)), tag_(tag)
    {
        // The structure key is kClassId plus the tag, so drivers with different tags get different
        // keys.
        SetStructure(kClassId + static_cast<uint64_t>(tag_), 1);
    }

    uint64_t GetClassId() override { return kClassId; }

    void FailWith(CZorPtr<IZorRc> failure) { failure_ = std::move(failure); }
    int Fetches() const noexcept { return fetches_; }
    const std::vector<uint32_t>& Modes() const noexcept { return modes_; }

    // Clears out, counts the call and records its mode before looking at failure_, so a failing
    // fetch still shows in Fetches and Modes and leaves out null. In mode 1 each y becomes ln y,
    // so y 0 gives minus infinity and a negative y gives NaN.
    [[nodiscard]] CZorPtr<IZorRc> GetSeries(IZorObjectMap*, uint32_t mode, CZorPtr<IZorLabTableFunction>& out) override
    {
        out.Reset();
        ++fetches_;
        modes_.push_back(mode);
        if (failure_)
            return failure_;
        const auto table = ZorNew<CZorLabTableFunctionV>();
        for (const auto& [x, y] : points_)
            table->Append(x, mode == 1 ? std::log(y) : y);
        out = table;
        return nullptr;
    }

protected:
    int64_t CompareSameClass(CZorObject& other) override
    {
        // Orders by tag difference, so equal tags compare 0 as the constructor's comment requires.
        return tag_ - static_cast<CScriptedSeriesDriver&>(other).tag_;
    }

private:
    ~CScriptedSeriesDriver() override = default;

    const Points points_;
    const int64_t tag_;
    CZorPtr<IZorRc> failure_;
    int fetches_ = 0;
    std::vector<uint32_t> modes_;
};
