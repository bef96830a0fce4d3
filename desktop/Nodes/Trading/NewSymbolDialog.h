// CQmdeNewSymbolDialog: "New Stock in Portfolio", the modal dialog in which
// the user names a stock and the number of shares held before a stock node
// is inserted under the portfolio. After an accepted OK it answers
// IQmdeNodeStock with what was entered.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Trading/NodeStock.h"
#include "desktop/Nodes/Trading/TradingTabs.h"
#include "platform/ui/Types.h"
#include "ui/Frame/Window/Dialog/Dialog.h"
#include "ui/Frame/Window/WindowCallback.h"

#include <cstdint>

class CQmdeNewSymbolDialog final : public CZorBaseImpl<CZorObject, IZorUiDialogCallback, IQmdeNodeStock> {
public:
    static constexpr uint64_t kClassId = kQmdeNewSymbolDialogClassId;
    static constexpr uint16_t kTemplateId = 29005;
    static constexpr uint64_t kSymbolEdit = 1029;
    static constexpr uint64_t kSharesEdit = 1030;

    static void AddResources(zor::platform::ui::HINSTANCE instance);

    uint64_t GetClassId() override { return kClassId; }
    uint64_t GetTemplateId() override { return kTemplateId; }
    void OnAttach(IZorUiWindow* window) override;
    void OnDetach() override { dialog_.Reset(); }
    // Accepts a symbol that is not empty, taken as typed, and a number of
    // shares the text begins with, rounded half up to 3 decimals; anything
    // else keeps the dialog open without a message.
    bool OnOk() override;

    // The accepted symbol; null before an accepted OK.
    void GetSymbol(CZorPtr<IZorString>& out) override { out = symbol_; }
    double GetShares() override { return shares_; }
    uint64_t GetKind() override { return kQmdeStockKindStock; }
    bool GetShowImplied() override { return false; }

private:
    ~CQmdeNewSymbolDialog() override = default;

    CZorPtr<IZorUiDialog> dialog_;
    CZorPtr<IZorString> symbol_;
    double shares_ = 0.0;
};
