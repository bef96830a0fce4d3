// CQmdeSpecialTabHistoricalDates: the historical-dates kind: the period,
// start date and end date, three numbers each, defining HistoricalPeriod,
// HistoricalStartDate and HistoricalEndDate.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsInterface.h"
#include "desktop/Nodes/Special/SpecialTabBase.h"
#include "platform/ui/Types.h"

#include <array>
#include <cstdint>

// Value (group, part) is stored under this + 8 * group + part: group 0 the
// period, 1 the start, 2 the end; part years, months, days.
inline constexpr uint64_t kQmdeHistoricalDatesKey = 0x382821162e291000;

class CQmdeSpecialTabHistoricalDates final : public CQmdeSpecialTabBase {
public:
    static constexpr uint64_t kClassId = kQmdeSpecialKindHistoricalDates;
    // Value (group, part) is edited in this + 3 * group + part.
    static constexpr uint64_t kFirstEdit = 300;

    // Without a period and a start year the period is 10 years.
    CQmdeSpecialTabHistoricalDates(IZorStnKey* key, IZorCompatibleParams* settings);

    static void AddResources(zor::platform::ui::HINSTANCE instance);

    void OnCreate() override;

    void GetDefaultName(CZorPtr<IZorString>& out) override;
    void GetSourceText(CZorPtr<IZorString>& out) override;
    void GetSettings(CZorPtr<IZorCompatibleParams>& out) override;

private:
    ~CQmdeSpecialTabHistoricalDates() override = default;

    // With a panel every edit is read (0 for an empty, negative or broken
    // number) and kept; a missing edit keeps its value.
    void ReadValues();

    std::array<int64_t, 9> values_{};
};
