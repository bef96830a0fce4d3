// CQmdeTradingInput: what the runtime receives for broker instructions and
// position values: the strategy's project input, the broker's trading
// configuration, the realtime-trading sources and the portfolio's items.
// Immutable, so procedure threads read it without locks. It can be written
// but nothing reads one back: no loader exists for it.
#pragma once

#include "client/runtime/Input/Config/TradingConfig.h"
#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"

#include <cstdint>

class CQmdeTradingInput final : public CZorBaseImpl<CZorObject, IQmrtTradingInput, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0xcef1a65132331649;

    // Each argument of another kind than its field's is kept as none.
    CQmdeTradingInput(IZorBase* tradingConfig, IZorBase* projectInput, IZorBase* sources,
                      IZorBase* portItems) noexcept;

    void GetProjectInput(CZorPtr<IQmrtProjectInput>& out) override { out = projectInput_; }
    void GetTradingConfig(CZorPtr<IQmrtTradingConfig>& out) override { out = tradingConfig_; }
    void GetSources(CZorPtr<IZorAcStdSourceFactory>& out) override { out = sources_; }
    void GetPortItems(CZorPtr<IZorArray>& out) override { out = portItems_; }
    bool HasProjectResults() override;

    uint64_t GetClassId() override { return kClassId; }

    // Configuration, sources, project input, items (null writes the null
    // class id), an empty bag. The first failing field ends the write and
    // names itself.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;

private:
    ~CQmdeTradingInput() override = default;

    const CZorPtr<IQmrtTradingConfig> tradingConfig_;
    const CZorPtr<IQmrtProjectInput> projectInput_;
    const CZorPtr<IZorAcStdSourceFactory> sources_;
    const CZorPtr<IZorArray> portItems_;
};
