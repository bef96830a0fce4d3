// The frame of a control drawn by a paint control: every frame operation goes
// to the paint control, so the drawn controls differ only in what they add.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "ui/Frame/Control/Drawing/Paint/PaintControl.h"

template <class FrameInterface>
class CZorUiPaintControlFrame : public CZorBaseImpl<CZorObject, FrameInterface> {
public:
    explicit CZorUiPaintControlFrame(IZorUiPaintControl* control) : control_(control) {}

    void GetParent(CZorPtr<IZorUiWindow>& out) override { control_->GetParent(out); }
    // Destroys the paint control's window.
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

protected:
    ~CZorUiPaintControlFrame() override = default;

    const CZorPtr<IZorUiPaintControl> control_;
};
