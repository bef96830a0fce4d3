// CQmdeSpecialTabVolatility: the expected yearly relative volatility of a stock:
// its own one-month history (choice 1) or the VIX from Yahoo (2) or from the
// Federal Reserve's data (3).
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Special/Kinds/ChoiceTab.h"
#include "platform/ui/Types.h"
#include "project/storage/Key/KeyInterfaces.h"

#include <cstdint>

struct IZorCompatibleParams;

// The bag's unsigned property holding the choice 1 to 3.
inline constexpr uint64_t kQmdeSpecialVolatilityChoice = 0xbbfd1fd4169e1958;

class CQmdeSpecialTabVolatility final : public CQmdeSpecialChoiceTab {
public:
    CQmdeSpecialTabVolatility(IZorStnKey* key, IZorCompatibleParams* settings);

    static void AddResources(zor::platform::ui::HINSTANCE instance);

private:
    ~CQmdeSpecialTabVolatility() override = default;
};
