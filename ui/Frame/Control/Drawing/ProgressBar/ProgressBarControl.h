// The progress bar: a borderless paint control whose strip polls the
// application for the fraction done and the caption.
#pragma once

#include "ui/Frame/Control/Drawing/Paint/PaintControl.h"
#include "ui/Frame/Control/Drawing/ProgressBar/ProgressBarCallback.h"

struct IZorUiProgressBarControl : IZorUiFrame {
    static constexpr uint64_t kIid = 0x46c09bd8a05171b5;
    using Extends = IZorUiFrame;

protected:
    ~IZorUiProgressBarControl() = default;
};

struct ZorUiProgressBarParameters {
    CZorPtr<IZorUiWindow> parent;
    CZorPtr<IZorUiProgressBarCallback> callback;
    // In the parent's client coordinates.
    CZorPtr<IZorUiRectangle> rectangle;
    uint64_t controlId = 0;
    // When positive, the strip is this many small icons high.
    double heightFactor = 0.0;
};

class CZorUiProgressBarControl final : public CZorBaseImpl<CZorObject, IZorUiProgressBarControl> {
public:
    static constexpr uint64_t kClassId = 0x160003764d8665c3;

    CZorUiProgressBarControl(IZorUiPaintControl* control, IZorUiPaintCallback* paint);

    void GetParent(CZorPtr<IZorUiWindow>& out) override { control_->GetParent(out); }
    // Destroys the strip's window.
    void Destroy() override { control_->Destroy(); }
    void GetRectangle(CZorPtr<IZorUiRectangle>& out) override { control_->GetRectangle(out); }
    void SetPosition(IZorUiPoint* point) override { control_->SetPosition(point); }
    void SetSize(IZorUiPoint* size) override { control_->SetSize(size); }
    void Move(IZorUiRectangle* rectangle) override { control_->Move(rectangle); }
    void ReservedPointQuery1(CZorPtr<IZorUiPoint>& out) override { control_->ReservedPointQuery1(out); }
    void ReservedPointQuery2(CZorPtr<IZorUiPoint>& out) override { control_->ReservedPointQuery2(out); }
    void Hide(bool hide) override { control_->Hide(hide); }
    void Enable(bool enable) override { control_->Enable(enable); }
    void GetFont(CZorPtr<IZorUiFont>& out) override { control_->GetFont(out); }
    void SetFont(IZorUiFont* font) override { control_->SetFont(font); }
    bool HasFocus() override { return control_->HasFocus(); }
    void SetFocus() override { control_->SetFocus(); }
    uint64_t GetClassId() override { return kClassId; }

    // Null when the parent has no window.
    static CZorPtr<IZorUiProgressBarControl> Create(const ZorUiProgressBarParameters& parameters);

private:
    ~CZorUiProgressBarControl() override = default;

    const CZorPtr<IZorUiPaintControl> control_;
    CZorPtr<IZorUiPaintCallback> paint_;
};
