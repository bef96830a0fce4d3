// Push buttons, check boxes and radio buttons as controls: their text and
// check state. Clicks reach the window callback as commands.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"
#include "ui/Frame/Control/WinControl.h"

#include <cstdint>

inline constexpr int32_t ZorUiCheckUnchecked = 0;
inline constexpr int32_t ZorUiCheckChecked = 1;
inline constexpr int32_t ZorUiCheckIndeterminate = 2;

inline constexpr int32_t ZorUiButtonKindOther = 0;
inline constexpr int32_t ZorUiButtonKindCheckBox = 1;
inline constexpr int32_t ZorUiButtonKindRadio = 2;
inline constexpr int32_t ZorUiButtonKindPush = 3;

struct IZorUiButtonControl : IZorUiFrame {
    ZOR_INTERFACE(IZorUiButtonControl, IZorUiFrame, 0x36bc509103f2f9a6)

    virtual void GetText(CZorPtr<IZorString>& out) = 0;
    virtual void SetText(const char16_t* text) = 0;
    // A ZorUiCheck… state.
    virtual int32_t IsChecked() = 0;
    // Any state but the three unchecks the button (traced).
    virtual void SetChecked(int32_t state) = 0;
    // A ZorUiButtonKind… from the window style.
    virtual int32_t GetButtonKind() = 0;
};

class CZorUiButtonControl final : public CZorUiWinControl<IZorUiButtonControl> {
public:
    static constexpr uint64_t kClassId = 0x11b81d0070854aeb;

    using CZorUiWinControl::CZorUiWinControl;

    void GetText(CZorPtr<IZorString>& out) override;
    void SetText(const char16_t* text) override;
    int32_t IsChecked() override;
    void SetChecked(int32_t state) override;
    int32_t GetButtonKind() override;
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorUiButtonControl() override = default;
};
