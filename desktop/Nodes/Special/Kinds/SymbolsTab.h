// CQmdeSpecialTabSymbols: the stock-symbols kind: up to four symbols typed
// into edits 301 to 304, defining the set StockSymbols.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsInterface.h"
#include "desktop/Nodes/Special/SpecialTabBase.h"
#include "platform/ui/Types.h"

#include <cstdint>

// The symbols, an array of strings in order.
inline constexpr uint64_t kQmdeSymbolsKey = 0x1b3d02493036752e;

class CQmdeSpecialTabSymbols final : public CQmdeSpecialTabBase {
public:
    static constexpr uint64_t kClassId = kQmdeSpecialKindSymbols;
    static constexpr uint64_t kFirstEdit = 301;
    static constexpr uint64_t kEditCount = 4;

    // Without an array under the key, the one symbol "^GSPC".
    CQmdeSpecialTabSymbols(IZorStnKey* key, IZorCompatibleParams* settings);

    static void AddResources(zor::platform::ui::HINSTANCE instance);

    void OnCreate() override;

    void GetDefaultName(CZorPtr<IZorString>& out) override;
    void GetSourceText(CZorPtr<IZorString>& out) override;
    void GetSettings(CZorPtr<IZorCompatibleParams>& out) override;

private:
    ~CQmdeSpecialTabSymbols() override = default;

    // With a panel, the non-empty edits in order, kept; without, the kept.
    CZorPtr<IZorArray> ReadSymbols();

    CZorPtr<IZorArray> symbols_;
};
