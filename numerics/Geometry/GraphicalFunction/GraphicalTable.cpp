/*
 * Adapts a table function to the chart interface: every method first takes the count through
 * CountOrTrace, then reads points from the table anew, and Evaluate and NextPoint place x among
 * the points with FindIndex's bisection.
 */
#include "numerics/Geometry/GraphicalFunction/GraphicalTable.h"

#include "core/common/Object/Tracer.h"

CZorLabGraphicalTable::CZorLabGraphicalTable(IZorBase* table) : table_(CZorPtr<IZorLabTableFunction>::Query(table))
{
}

uint64_t CZorLabGraphicalTable::CountOrTrace()
{
    // A null table_ counts as an empty table here, so no method below touches it.
    const uint64_t n = table_ ? table_->GetCount() : 0;
    if (n == 0)
        ZOR_TRACE();
    return n;
}

void CZorLabGraphicalTable::GetXRange(double* xmin, double* xmax)
{
    double low = 0.0;
    double high = 0.0;
    // Only the first and last x are read, since the table is taken as ascending.
    if (const uint64_t n = CountOrTrace()) {
        table_->GetPoint(0, &low, nullptr);
        table_->GetPoint(n - 1, &high, nullptr);
    }
    if (xmin)
        *xmin = low;
    if (xmax)
        *xmax = high;
}

void CZorLabGraphicalTable::GetYRange(double* ymin, double* ymax)
{
    double low = 0.0;
    double high = 0.0;
    if (const uint64_t n = CountOrTrace()) {
        table_->GetPoint(0, nullptr, &low);
        // Seeding high from the first y lets one pass find both extremes; a NaN y after the first
        // fails both comparisons and changes neither.
        high = low;
        for (uint64_t i = 1; i < n; ++i) {
            double y = 0.0;
            table_->GetPoint(i, nullptr, &y);
            if (y < low)
                low = y;
            if (y > high)
                high = y;
        }
    }
    if (ymin)
        *ymin = low;
    if (ymax)
        *ymax = high;
}

double CZorLabGraphicalTable::Evaluate(double x)
{
    const uint64_t n = CountOrTrace();
    if (n == 0)
        return 0.0;
    const uint64_t e = table_->FindIndex(x);
    double xe = 0.0;
    double ye = 0.0;
    table_->GetPoint(e, &xe, &ye);
    if (x == xe)
        return ye;
    if (!(x > xe))
        ZOR_TRACE();  // below the first point: extrapolated
    // Below the first point FindIndex gives 0, so points 0 and 1 extrapolate: with (0, 0) and (2,
    // 4), x = -1 gives 0 + 4 * (-1) / 2 = -2.
    if (e + 1 < n) {
        double x1 = 0.0;
        double y1 = 0.0;
        table_->GetPoint(e + 1, &x1, &y1);
        // Two points with the same x would divide by zero; the first one's y is returned instead.
        if (x1 != xe)
            return ye + (y1 - ye) * (x - xe) / (x1 - xe);
    }
    // Past the last point e is n - 1 and its y is held.
    return ye;
}

bool CZorLabGraphicalTable::NextPoint(double x, double minStep, double* px, double* py)
{
    double scratch = 0.0;
    // Points are read into pointX, so a non-null px ends as the last point read.
    double& pointX = px ? *px : scratch;
    if (py)
        *py = 0.0;
    const uint64_t n = CountOrTrace();
    if (n == 0) {
        pointX = x;
        return false;
    }
    bool pending = false;
    for (uint64_t i = table_->FindIndex(x) + 1; i < n; ++i) {
        table_->GetPoint(i, &pointX, py);
        if (pointX <= x) {
            ZOR_TRACE();
            pending = false;
        } else {
            pending = true;
            // With points at x 1, 1.1 and 3, x = 1 and minStep 0.5: FindIndex gives 0, 1.1 is
            // pending but too close, and 3 returns true.
            if (pointX - x >= minStep)
                return true;
        }
    }
    // No point reached minStep; the answer says whether the last point read lies beyond x.
    return pending;
}
