/*
 * Implements the Date class procedures, switched by mode_. Now yields the server's current-date
 * function, or else a date constant of the clock at compile time. Date builds a date constant from
 * local fields. Both read their arguments through ZorAcReadDateArguments with their own failure
 * sites, then call ZorAcChooseZone with the eastern fallback, so zone is set before it is used.
 * Instances compare and hash only by mode, so two procedures of one mode are equal whatever server
 * they hold.
 */
#include "math/ac/Functions/Structures/Date/DateClass/AcDateClassProcedure.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/System/Times/Date.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Structures/Date/DateClass/AcDateArguments.h"
#include "math/ac/Functions/Structures/Date/DateClass/AcMakeDateConstant.h"

#include <utility>

namespace {

// Now passes no fields, so ReadField never runs and its not-constant and out-of-range sites stay 0
// unused.
constexpr ZorAcDateArgumentSites kNowSites = {
    .unlabelled = ZOR_SITE("AcDateClassProcedure.cpp:NowUnlabelled"),
    .badZone = 0x81ad16cf8a39e984,
    .unknownLabel = 0x62f01c832d380134,
};

constexpr ZorAcDateArgumentSites kDateSites = {
    .unlabelled = ZOR_SITE("AcDateClassProcedure.cpp:DateUnlabelled"),
    .badZone = 0xd7e0f686c307101,
    .notConstant = 0xd9241e1030a7e71d,
    .unknownLabel = 0xf3384435f290a71f,
    .outOfRange = ZOR_SITE("AcDateClassProcedure.cpp:DateOutOfRange"),
};

} // namespace

CZorAcDateClassProcedure::CZorAcDateClassProcedure(IZorBase* server, uint32_t mode) : mode_(mode)
{
    server_.QueryFrom(server);
}

int64_t CZorAcDateClassProcedure::Compare(IZorClassId* other)
{
    // A null or foreign object is ordered by class id after a trace.
    if (!other || other->GetClassId() != kClassId) {
        ZOR_TRACE();
        return ZorComparable::CompareClassIds(AsBase(), other);
    }
    const auto& that = static_cast<CZorAcDateClassProcedure&>(*CZorObject::FromClassId(other));
    return mode_ < that.mode_ ? -1 : mode_ > that.mode_ ? 1 : 0;
}

CZorPtr<IZorRc> CZorAcDateClassProcedure::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    // out is cleared first, so every failure return leaves it null.
    out.Reset();
    CZorPtr<IZorTimeZone> zone;
    if (mode_ == kModeNow) {
        if (auto rc = ZorAcReadDateArguments(arguments, kNowSites, nullptr, zone))
            return rc;
        // The zone is chosen before asking the server for a date, so the clock fallback below
        // always has a zone.
        ZorAcChooseZone(server_.Get(), ZorAcZoneFallback::kEastern, zone);
        CZorPtr<IZorAcDateValue> current;
        // Without a date from the server the compile moment below is taken.
        if (server_)
            (void)server_->GetCurrentDate(&current);
        if (current) {
            // The server's date function is returned as the operator rather than evaluated here.
            out = std::move(current);
            return nullptr;
        }
        // No client date to follow: the moment of compiling, fixed.
        int64_t now = 0;
        ZorWinNowUtc(now);
        // The zone's offset at that instant is kept with the UTC time, so the constant's text
        // shows local time in that zone.
        out = MakeDateConstant(XZorDate::New(now, zone->OffsetAtUtc(now)).Get());
        return nullptr;
    }

    XZorDateFields fields;
    // Fields that no argument names keep these defaults; the remaining fields keep XZorDateFields'
    // own initial values.
    fields.year = 2000;
    fields.month = 1;
    fields.day = 1;
    if (auto rc = ZorAcReadDateArguments(arguments, kDateSites, &fields, zone))
        return rc;
    ZorAcChooseZone(server_.Get(), ZorAcZoneFallback::kEastern, zone);
    CZorPtr<IZorDate> date;
    // ToDate always yields a date; odd fields were traced on the way.
    (void)XZorDateFields::ToDate(fields, zone.Get(), date);
    out = MakeDateConstant(date.Get());
    return nullptr;
}
