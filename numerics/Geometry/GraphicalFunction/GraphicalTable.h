// CZorLabGraphicalTable: a table function seen as a graphical function, with
// linear interpolation between its points.
#pragma once

#include "core/common/Object/Ptr.h"
#include "numerics/Geometry/GraphicalFunction/GraphicalFunction.h"
#include "numerics/Geometry/GraphicalFunction/TableFunctionInterfaces.h"

#include <cstdint>

class CZorLabGraphicalTable final : public CZorBaseImpl<CZorObject, IZorLabGraphicalFunction> {
public:
    static constexpr uint64_t kClassId = 0x64439b2280ad1be8;

    // Keeps the object's table function; an object without one reads as an
    // empty table. A growing table may keep growing: every call reads it anew.
    explicit CZorLabGraphicalTable(IZorBase* table);

    uint64_t GetClassId() override { return kClassId; }

    // The x of the first and of the last point (the table is taken as
    // ascending); an empty table is traced and gives 0 and 0.
    void GetXRange(double* xmin, double* xmax) override;
    // The smallest and largest y over all points; empty: traced, 0 and 0.
    void GetYRange(double* ymin, double* ymax) override;
    // On a point its y; between two points the straight line through them;
    // below the first point the line through the first two (traced); above
    // the last point the last y. An empty table is traced and gives 0.
    double Evaluate(double x) override;
    // A point at or before the x it follows breaks the ascending order: it is
    // traced and makes the answer false unless a later point lies beyond x.
    // Without a table px becomes x; py is 0 unless a point was read.
    bool NextPoint(double x, double minStep, double* px, double* py) override;

private:
    ~CZorLabGraphicalTable() override = default;

    // The point count; 0, traced, for an empty table.
    uint64_t CountOrTrace();

    CZorPtr<IZorLabTableFunction> table_;
};
