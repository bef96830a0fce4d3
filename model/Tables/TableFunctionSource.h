// A fetched table of points prepared for reading by time: a grid of two
// cells per point maps a time to a point close before it, so a lookup
// scans a step or two forward instead of halving the whole table.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "numerics/Geometry/GraphicalFunction/TableFunctionInterfaces.h"

#include <cstdint>
#include <vector>

struct IQmcxTableFunctionSource : IZorBase {
    ZOR_INTERFACE(IQmcxTableFunctionSource, IZorBase, 0x9c00ea39d01cfea7)
};

// The slack of every comparison between a requested time and a point's
// time: the dates of stored points carry a rounding of less than a
// millisecond.
inline constexpr double kQmcxTableTolerance = 0.0009;

class CQmcxTableFunctionSource final : public CZorBaseImpl<CZorObject, IQmcxTableFunctionSource> {
public:
    static constexpr uint64_t kClassId = 0x8716124382f71bde;

    // table: strictly rising x; null reads as an empty table.
    explicit CQmcxTableFunctionSource(IZorLabTableFunction* table);

    uint64_t GetClassId() override { return kClassId; }

    IZorLabTableFunction* Table() const noexcept { return table_.Get(); }
    uint64_t Count() const noexcept { return count_; }
    // 2n for n >= 2 points, 1 for one point, 0 for none.
    uint64_t Cells() const noexcept { return grid_.size(); }
    double Step() const noexcept { return step_; }
    double Origin() const noexcept { return origin_; }
    // The last point at or before the start of cell j plus the tolerance.
    uint64_t Grid(uint64_t j) const noexcept { return grid_[j]; }
    // The cell of a time relative to the origin: s / h truncated, limited
    // to the grid before the conversion, so a time far outside the table
    // (or NaN, which gives cell 0) never overflows it. Needs Cells() >= 1.
    uint64_t CellOf(double s) const noexcept;

    double X(uint64_t i) const
    {
        double x = 0;
        table_->GetPoint(i, &x, nullptr);
        return x;
    }

private:
    ~CQmcxTableFunctionSource() override = default;

    const CZorPtr<IZorLabTableFunction> table_;
    const uint64_t count_;
    std::vector<uint64_t> grid_;
    double step_ = 1.0;
    double origin_ = 0.0;
};
