/*
 * Builds a grid over the table, so a time maps to a nearby point with one division in CellOf and
 * one lookup in Grid.
 */
#include "model/Tables/TableFunctionSource.h"

#include <cmath>

CQmcxTableFunctionSource::CQmcxTableFunctionSource(IZorLabTableFunction* table)
    : table_(table), count_(table ? table->GetCount() : 0)
{
    if (count_ == 0)
        return;
    if (count_ == 1) {
        grid_.assign(1, 0);
        return;
    }
    const uint64_t cells = 2 * count_;
    origin_ = X(0);
    // Example: x = 0, 10, 30 gives six cells of width 30/5 = 6 and the grid 0, 0, 1, 1, 1, 2.
    step_ = (X(count_ - 1) - origin_) / static_cast<double>(cells - 1);
    grid_.resize(cells);
    uint64_t i = 0;
    for (uint64_t j = 0; j < cells; ++j) {
        const double target = origin_ + static_cast<double>(j) * step_ + kQmcxTableTolerance;
        while (i + 1 < count_ && X(i + 1) <= target)
            ++i;
        grid_[j] = i;
    }
}

uint64_t CQmcxTableFunctionSource::CellOf(double s) const noexcept
{
    const double last = static_cast<double>(grid_.size() - 1);
    const double k = s / step_;
    if (!(k > 0))
        return 0;
    if (k >= last)
        return grid_.size() - 1;
    return static_cast<uint64_t>(k);
}
