// Table functions: finite lists of points (x, y) in ascending x, the form in
// which series cross borders (for market series x is seconds since
// 2000-01-01 00:00 UTC). Every implementation shares the one bisection
// FindIndex, built on GetCount and GetPoint alone.
#pragma once

#include "core/common/Object/Interfaces.h"

#include <cstdint>

struct IZorLabTableFunction : IZorBase {
    ZOR_INTERFACE(IZorLabTableFunction, IZorBase, 0xa8fbdeee4849c4fb)

    virtual uint64_t GetCount() = 0;
    // Either pointer may be null and is then skipped; an index beyond the
    // table is the storage's to trace.
    virtual void GetPoint(uint64_t i, double* x, double* y) = 0;

    // The index of a point whose x equals the argument when the search meets
    // one, else of the last point below it; 0 below the first point and for
    // tables of fewer than two points, n - 1 above the last. Assumes
    // ascending x; with repeated x the match is whichever the search meets
    // first. A NaN argument stops the search at its first probe. O(log n)
    // point reads; point 0 is never read. Not virtual: no table searches
    // differently.
    uint64_t FindIndex(double x)
    {
        const uint64_t n = GetCount();
        uint64_t lo = 0;
        uint64_t hi = n;
        for (uint64_t w = n; w > 1; w = hi - lo) {
            const uint64_t mid = lo + w / 2;
            double xMid = 0.0;
            GetPoint(mid, &xMid, nullptr);
            if (x > xMid)
                lo = mid;
            else if (x < xMid)
                hi = mid;
            else
                return mid;
        }
        return lo;
    }
};

// A table that grows; the order of x is the producer's business.
struct IZorLabTableFunctionV : IZorLabTableFunction {
    ZOR_INTERFACE(IZorLabTableFunctionV, IZorLabTableFunction, 0x67e1b41571f324f4)

    virtual void Append(double x, double y) = 0;
    // Sets point i and always grows the table by one point, (0, 0) at the end
    // when i lies inside; i beyond the end is traced and fills the gap with (0, 0).
    virtual void AppendAt(uint64_t i, double x, double y) = 0;
    // Overwrites point i; beyond the end it is traced and the table grows to
    // i + 1 points, the new ones (0, 0).
    virtual void SetPoint(uint64_t i, double x, double y) = 0;
};
