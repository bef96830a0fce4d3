// CQmdeBackgroundSaveAsDialog: the modal "Saving Project File" dialog the
// background step shows before it asks a never-saved project for a file
// name. OK goes on, "Do not save" starts nothing this time; its check box
// writes the program's "BackgroundOptimization" setting.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "platform/ui/Types.h"
#include "ui/Frame/Window/Dialog/Dialog.h"
#include "ui/Frame/Window/WindowCallback.h"

#include <cstdint>

class CQmdeBackgroundSaveAsDialog final : public CZorBaseImpl<CZorObject, IZorUiDialogCallback> {
public:
    static constexpr uint64_t kClassId = 0x9b03baef76ab4273;
    static constexpr uint16_t kTemplateId = 29017;
    static constexpr uint64_t kTurnOffId = 1046;

    static void AddResources(zor::platform::ui::HINSTANCE instance);

    uint64_t GetClassId() override { return kClassId; }

    void OnAttach(IZorUiWindow* window) override;
    void OnDetach() override { dialog_.Reset(); }
    bool OnCommand(uint64_t command) override;
    uint64_t GetTemplateId() override { return kTemplateId; }

private:
    ~CQmdeBackgroundSaveAsDialog() override = default;

    // The box does not toggle by itself: it changes only once the setting
    // it stands for has been saved.
    bool ToggleTurnOff();

    CZorPtr<IZorUiDialog> dialog_;
};
