// A resolution server for tests: it hands out the current-date placeholder
// and the zone it was made with, as the model library's server does, and
// counts how often it was asked.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/System/Times/TimeZone.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Structures/Date/DatePrimitives/DateProxy/AcDateProxy.h"
#include "math/ac/Resolution/ResolutionInterfaces.h"

#include <cstdint>

namespace zor_ac_test {

class CFakeResolutionServer final : public CZorBaseImpl<CZorObject, IZorAcResolutionServer> {
public:
    static constexpr uint64_t kClassId = 0x5a1c3e0f2b7d4ca0;

    // Either may be null: a server without a current date or without a zone.
    CFakeResolutionServer(IZorBase* currentDate, IZorTimeZone* zone) : zone_(zone)
    {
        date_.QueryFrom(currentDate);
    }
    // The usual case: a fresh "_CurrentDate" placeholder and the zone "EST".
    CFakeResolutionServer()
        : CFakeResolutionServer(ZorNew<CZorAcDateProxy>()->AsBase(), XZorTimeZone::NewNorthAmerica(1).Get())
    {
    }

    uint64_t GetClassId() override { return kClassId; }

    bool GetCurrentDate(CZorPtr<IZorAcDateValue>* out) override
    {
        if (out) {
            ++dateRequests_;
            *out = date_;
        }
        return true;
    }
    bool GetTimeZone(CZorPtr<IZorTimeZone>* out) override
    {
        if (out) {
            ++zoneRequests_;
            *out = zone_;
        }
        return true;
    }

    // The placeholder as the client sets it (null when the server holds no
    // placeholder).
    CZorPtr<IZorAcDateProxy> Placeholder() const { return CZorPtr<IZorAcDateProxy>::Query(date_.Get()); }
    IZorAcDateValue* CurrentDate() const { return date_.Get(); }
    int DateRequests() const { return dateRequests_; }
    int ZoneRequests() const { return zoneRequests_; }

private:
    ~CFakeResolutionServer() override = default;

    CZorPtr<IZorAcDateValue> date_;
    CZorPtr<IZorTimeZone> zone_;
    int dateRequests_ = 0;
    int zoneRequests_ = 0;
};

} // namespace zor_ac_test
