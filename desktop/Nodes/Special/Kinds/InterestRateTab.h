// CQmdeSpecialTabInterestRate: the interest-rate kind: no settings, one
// fixed definition of InterestRate as the risk-free rate.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsInterface.h"
#include "desktop/Nodes/Special/SpecialTabBase.h"
#include "platform/ui/Types.h"

#include <cstdint>

class CQmdeSpecialTabInterestRate final : public CQmdeSpecialTabBase {
public:
    static constexpr uint64_t kClassId = kQmdeSpecialKindInterestRate;

    explicit CQmdeSpecialTabInterestRate(IZorStnKey* key)
        : CQmdeSpecialTabBase(key, kClassId, kQmdeSpecialDialogInterestRate)
    {
    }

    // The settings are not looked at: there are none.
    static CZorPtr<IQmdeNodeSpecialTab> Create(IZorStnKey* key, IZorCompatibleParams* settings);
    static void AddResources(zor::platform::ui::HINSTANCE instance);

    void GetDefaultName(CZorPtr<IZorString>& out) override;
    void GetSourceText(CZorPtr<IZorString>& out) override;
    // An empty bag.
    void GetSettings(CZorPtr<IZorCompatibleParams>& out) override;

private:
    ~CQmdeSpecialTabInterestRate() override = default;
};
