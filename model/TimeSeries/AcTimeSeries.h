// A series as formulas see it: where its points come from (a driver and the
// argument formulas of the call that named it), not the points themselves.
// The points are fetched only when a function of the series is evaluated,
// so one series value serves every date and symbol of a run. Two series
// named by equal calls are structurally equal, so caches share their fetch.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "math/ac/Functions/AcFunction.h"
#include "network/TimeSeries/Driver.h"
#include "numerics/Geometry/GraphicalFunction/TableFunctionInterfaces.h"

#include <cstdint>

struct IQmcxAcTimeSeries : IZorAcFunction {
    ZOR_INTERFACE(IQmcxAcTimeSeries, IZorAcFunction, 0x736385d50885f223)

    // The points, x in seconds since 2000-01-01 00:00 UTC, strictly rising.
    // Mode 1 asks for the natural logarithms of the values, anything else
    // for the values as stored. out is emptied first and set only on success.
    [[nodiscard]] virtual CZorPtr<IZorRc> GetSeries(uint32_t mode, CZorPtr<IZorLabTableFunction>& out) = 0;
};

inline constexpr uint32_t kQmcxSeriesValues = 0;
inline constexpr uint32_t kQmcxSeriesLogarithms = 1;

class CQmcxAcTimeSeries final : public CZorAcFunction<IQmcxAcTimeSeries> {
public:
    static constexpr uint64_t kClassId = 0xb2b4de30bc863416;

    // Each is held as far as it answers its interface (IQmcxTimeSeriesDriver,
    // IZorObjectMap); the map exactly as the producing procedure received it.
    CQmcxAcTimeSeries(IZorBase* driver, IZorBase* arguments);

    uint64_t GetClassId() override { return kClassId; }

    // The driver, then the argument formulas in the map's order (a value
    // that is no formula gives a null element).
    void Operands(CZorPtr<IZorArray>& out) override;
    // The driver from element 0, the map's labels paired with elements 1, 2,
    // ...; a count that does not fit is traced and the series built anyway.
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override;

    // The driver's answer unchanged; without a driver ZorErrInvalidCall.
    [[nodiscard]] CZorPtr<IZorRc> GetSeries(uint32_t mode, CZorPtr<IZorLabTableFunction>& out) override;

protected:
    // The argument maps, then the drivers.
    int64_t CompareSameClass(CZorObject& other) override;

private:
    ~CQmcxAcTimeSeries() override = default;

    const CZorPtr<IQmcxTimeSeriesDriver> driver_;
    const CZorPtr<IZorObjectMap> arguments_;
};
