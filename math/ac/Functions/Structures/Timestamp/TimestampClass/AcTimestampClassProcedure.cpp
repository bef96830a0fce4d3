/*
 * Compiles Timestamp.Now and Timestamp.Date calls into real functions. Both modes read their
 * arguments through ZorAcReadDateArguments with their own error sites and pick a zone with
 * ZorAcChooseZone. Now then asks the resolution server for its current date and wraps it in a date
 * interval. Date instead turns the read fields into a fixed real constant at compile time. Any
 * mode other than kModeNow takes the Date path.
 */
#include "math/ac/Functions/Structures/Timestamp/TimestampClass/AcTimestampClassProcedure.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/System/Times/Date.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Structures/Date/DateClass/AcDateArguments.h"
#include "math/ac/Functions/Structures/Date/DatePrimitives/DateProxy/AcDateProxyInterval.h"

namespace {

constexpr ZorAcDateArgumentSites kNowSites = {
    .unlabelled = ZOR_SITE("AcTimestampClassProcedure.cpp:NowUnlabelled"),
    .badZone = 0x5d4c7c615dea1732,
    .unknownLabel = 0xafe0fb8ae5e20762,
};

constexpr ZorAcDateArgumentSites kDateSites = {
    .unlabelled = ZOR_SITE("AcTimestampClassProcedure.cpp:DateUnlabelled"),
    .badZone = 0x634c19e3868b9905,
    .notConstant = 0x75be0e8a9aba3337,
    .unknownLabel = 0x860b1c1d6663e03d,
    .outOfRange = ZOR_SITE("AcTimestampClassProcedure.cpp:DateOutOfRange"),
};

constexpr uint64_t kNoServerSite = 0x3181d55296d49ce0;
constexpr uint64_t kNoCurrentDateSite = 0x721fc2f5c4851f79;

} // namespace

CZorAcTimestampClassProcedure::CZorAcTimestampClassProcedure(IZorBase* server, uint32_t mode) : mode_(mode)
{
    // A server that is null or lacks IZorAcResolutionServer leaves server_ null, which Now rejects
    // in Call.
    server_.QueryFrom(server);
}

int64_t CZorAcTimestampClassProcedure::Compare(IZorClassId* other)
{
    if (!other || other->GetClassId() != kClassId) {
        ZOR_TRACE();
        return ZorComparable::CompareClassIds(AsBase(), other);
    }
    const auto& that = static_cast<CZorAcTimestampClassProcedure&>(*CZorObject::FromClassId(other));
    return mode_ < that.mode_ ? -1 : mode_ > that.mode_ ? 1 : 0;
}

CZorPtr<IZorRc> CZorAcTimestampClassProcedure::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    CZorPtr<IZorTimeZone> zone;
    if (mode_ == kModeNow) {
        // The zone plays no part in the result, but a bad one still fails.
        if (auto rc = ZorAcReadDateArguments(arguments, kNowSites, nullptr, zone))
            return rc;
        ZorAcChooseZone(server_.Get(), ZorAcZoneFallback::kLocal, zone);
        // Without the client's date there is nothing for "now" to follow
        // during evaluation; the clock at compile time would be wrong.
        if (!server_) {
            ZOR_TRACE();
            // Both Now failures carry the same error code and differ only by site.
            return ZorAccRcNew(kNoServerSite, ZorAccErrorCode::kUnexpected);
        }
        CZorPtr<IZorAcDateValue> current;
        // Without a date the next lines answer an error.
        (void)server_->GetCurrentDate(&current);
        if (!current) {
            ZOR_TRACE();
            return ZorAccRcNew(kNoCurrentDateSite, ZorAccErrorCode::kUnexpected);
        }
        out = MakeDateInterval(current.Get());
        return nullptr;
    }

    XZorDateFields fields;
    if (auto rc = ZorAcReadDateArguments(arguments, kDateSites, &fields, zone))
        return rc;
    ZorAcChooseZone(server_.Get(), ZorAcZoneFallback::kLocal, zone);
    CZorPtr<IZorDate> date;
    // ToDate always yields a date; odd fields were traced on the way.
    (void)XZorDateFields::ToDate(fields, zone.Get(), date);
    // The moment is fixed at compile time: the fields are converted once, and only the resulting
    // seconds are kept, as a constant.
    out = ZorAcMakeRealConstant(ZorAcSecondsOfTime(date->GetTime()));
    return nullptr;
}
