// CQmdeSpecialTabPriceTimeSeries: the function through which the model library gets
// historical prices: Yahoo (choice 1), the Federal Reserve's data (2) or the
// self test's files (3).
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Special/Kinds/ChoiceTab.h"
#include "platform/ui/Types.h"
#include "project/storage/Key/KeyInterfaces.h"

#include <cstdint>

struct IZorCompatibleParams;

// The bag's unsigned property holding the choice 1 to 3.
inline constexpr uint64_t kQmdeSpecialPricesChoice = 0xd6ccd718c44ec5a7;

class CQmdeSpecialTabPriceTimeSeries final : public CQmdeSpecialChoiceTab {
public:
    CQmdeSpecialTabPriceTimeSeries(IZorStnKey* key, IZorCompatibleParams* settings);

    static void AddResources(zor::platform::ui::HINSTANCE instance);

private:
    ~CQmdeSpecialTabPriceTimeSeries() override = default;
};
