// CQmdeUtSymbolDialog: the "Symbol" dialog in which the user types the stock
// symbol the model's graphs are evaluated for. It reads and writes the
// symbol only through the Graph tab, so the node changes only when the
// model's property is applied.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "desktop/Dialogs/Symbol/ModelGraph.h"
#include "platform/ui/Types.h"
#include "ui/Frame/Window/Dialog/Dialog.h"
#include "ui/Frame/Window/WindowCallback.h"

#include <cstdint>

class CQmdeUtSymbolDialog final : public CZorBaseImpl<CZorObject, IZorUiDialogCallback> {
public:
    static constexpr uint64_t kClassId = 0x30b1aaf257e13e00;
    static constexpr uint16_t kTemplateId = 29015;
    static constexpr uint64_t kSymbolEdit = 1029;

    explicit CQmdeUtSymbolDialog(IQmdeModelGraph* owner) : owner_(owner) {}

    static void AddResources(zor::platform::ui::HINSTANCE instance);

    uint64_t GetClassId() override { return kClassId; }
    uint64_t GetTemplateId() override { return kTemplateId; }
    void OnAttach(IZorUiWindow* window) override;
    void OnDetach() override { dialog_.Reset(); }
    void OnCreate() override;
    // Hands the text over exactly as typed.
    bool OnOk() override;

private:
    ~CQmdeUtSymbolDialog() override = default;

    CZorPtr<IZorUiDialog> dialog_;
    CZorPtr<IQmdeModelGraph> owner_;
};
