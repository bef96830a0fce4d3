#include "model/TimeSeries/AcTimeSeries.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "math/ac/Functions/AcProcedureArguments.h"

#include <utility>

namespace {

// A series made without a driver has nothing to fetch.
constexpr uint64_t kNoDriverSite = 0x92cd588107a44831;

constexpr double kSeriesCost = 1000.0;

} // namespace

CQmcxAcTimeSeries::CQmcxAcTimeSeries(IZorBase* driver, IZorBase* arguments)
    : driver_(CZorPtr<IQmcxTimeSeriesDriver>::Query(driver)), arguments_(CZorPtr<IZorObjectMap>::Query(arguments))
{
    SetStructure(kClassId + ZorComparable::Hash(arguments_.Get()) + ZorComparable::Hash(driver_.Get()), kSeriesCost);
}

int64_t CQmcxAcTimeSeries::CompareSameClass(CZorObject& other)
{
    auto& that = static_cast<CQmcxAcTimeSeries&>(other);
    if (const int64_t c = ZorComparable::Compare(arguments_.Get(), that.arguments_.Get()))
        return c;
    return ZorComparable::Compare(driver_.Get(), that.driver_.Get());
}

void CQmcxAcTimeSeries::Operands(CZorPtr<IZorArray>& out)
{
    XZorArray::Builder b;
    XZorArray::New(b);
    XZorArray::Append(b, driver_.Get());
    // The visitor never fails, so neither does the walk.
    (void)ZorAcForEachArgument(arguments_.Get(), [&](IZorString*, IZorBase* value) -> CZorPtr<IZorRc> {
        XZorArray::Append(b, CZorPtr<IZorAcFunction>::Query(value).Get());
        return nullptr;
    });
    XZorArray::Freeze(b, out);
}

void CQmcxAcTimeSeries::Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out)
{
    const uint64_t count = operands ? operands->GetCount() : 0;
    const uint64_t keys = arguments_ ? arguments_->GetCount() : 0;
    if (count != keys + 1)
        ZOR_TRACE();
    const auto element = [&](uint64_t i) {
        return i < count ? ZorArrayGetAs<IZorAcFunction>(operands, i) : CZorPtr<IZorAcFunction>();
    };
    // A map of another class never compares equal, and the compiler hands its
    // arguments over as a changing map while the model's own calls freeze theirs.
    XZorObjectMap::Builder b;
    if (CZorPtr<IZorObjectMapV>::Query(arguments_))
        XZorObjectMapV::New(b);
    else
        XZorObjectMap::New(b);
    uint64_t i = 1;
    // The visitor never fails, so neither does the walk.
    (void)ZorAcForEachArgument(arguments_.Get(), [&](IZorString* label, IZorBase*) -> CZorPtr<IZorRc> {
        b->Set(label, element(i++).Get());
        return nullptr;
    });
    CZorPtr<IZorObjectMap> map;
    XZorObjectMap::Freeze(b, map);
    out = ZorNew<CQmcxAcTimeSeries>(element(0).Get(), map.Get());
}

CZorPtr<IZorRc> CQmcxAcTimeSeries::GetSeries(uint32_t mode, CZorPtr<IZorLabTableFunction>& out)
{
    out.Reset();
    if (!driver_) {
        ZOR_TRACE();
        return ZorRcNew(kNoDriverSite, ZorErrInvalidCall);
    }
    return driver_->GetSeries(arguments_.Get(), mode, out);
}
