// Edit fields as controls: made as new "Edit" children or wrapped from a
// dialog's items.
#pragma once

#include "core/common/Object/Ptr.h"
#include "ui/Frame/Control/Edit/EditField.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Frame/Control/Text/TextControl.h"
#include "ui/Frame/Control/WinControl.h"

#include <cstdint>

class CZorUiEditControl final : public CZorUiEditField<IZorUiEditControl> {
public:
    static constexpr uint64_t kClassId = 0x1edf69c3131ce3e7;

    using CZorUiEditField::CZorUiEditField;

    void SetSelection(int start, int length) override;
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorUiEditControl() override = default;
};

struct XZorUiEditControl {
    // A new "Edit" child of the parent in the record's rectangle, registered
    // under the id. Null when the parent has no window or the rectangle is
    // missing (traced).
    static void Create(const ZorUiTextControlParams& params, CZorPtr<IZorUiEditControl>& out);
    // The parent's dialog item of the id, registered, its text set when the
    // record has one and its read-only state always set from the record.
    static void Attach(const ZorUiTextControlParams& params, CZorPtr<IZorUiEditControl>& out);
};
