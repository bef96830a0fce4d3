// CQmdeSpecialTabDatabase: a placeholder kind that generates an empty
// definition of the name XXX and keeps how its records are to be read
// (0 a time series, 1 a continuous function of time, 2 events) on a run of
// radio buttons 300 to 302. The interpretation is stored and shown, but it
// does not enter the text.
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Special/SpecialTabBase.h"
#include "platform/ui/Types.h"
#include "project/storage/Key/KeyInterfaces.h"

#include <cstdint>

struct IZorCompatibleParams;

// The bag's unsigned property holding the interpretation.
inline constexpr uint64_t kQmdeSpecialDatabaseInterpretation = 0x98c9ce7a04544015;

class CQmdeSpecialTabDatabase final : public CQmdeSpecialTabBase {
public:
    CQmdeSpecialTabDatabase(IZorStnKey* key, IZorCompatibleParams* settings);

    static void AddResources(zor::platform::ui::HINSTANCE instance);

    void OnCreate() override;
    bool OnCommand(uint64_t command) override;

    void GetDefaultName(CZorPtr<IZorString>& out) override;
    void GetSourceText(CZorPtr<IZorString>& out) override;
    void GetSettings(CZorPtr<IZorCompatibleParams>& out) override;

private:
    ~CQmdeSpecialTabDatabase() override = default;

    // The run's checked button while there is a panel, else the kept value.
    uint64_t ReadInterpretation();

    uint64_t interpretation_ = 0;
};
