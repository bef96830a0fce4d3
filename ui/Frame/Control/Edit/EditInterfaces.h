// The edit field's interface and the callback through which a window hears
// about its edit fields.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"
#include "ui/Frame/Window/Frame.h"

#include <cstdint>

struct IZorUiEditControl : IZorUiFrame {
    ZOR_INTERFACE(IZorUiEditControl, IZorUiFrame, 0x6dec2214b1c2312e)

    virtual void GetText(CZorPtr<IZorString>& out) = 0;
    virtual void SetText(const char16_t* text) = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual void SetTextLimit(uint64_t count) = 0;
    // "%I64d"; true when a number was read (value 0 otherwise).
    virtual bool GetInteger(int64_t* value) = 0;
    virtual void SetInteger(int64_t value) = 0;
    // "%lg"; true when a number was read (value 0.0 otherwise).
    virtual bool GetReal(double* value) = 0;
    virtual int GetSelectionStart() = 0;
    virtual void SetSelection(int start, int length) = 0;
};

struct IZorUiEditCallback : IZorBase {
    ZOR_INTERFACE(IZorUiEditCallback, IZorBase, 0xec933e7cb42e02dc)

    // The field is about to show changed text.
    virtual void OnEditUpdate(uint64_t /*controlId*/, IZorUiEditControl* /*edit*/) {}
    // The field's text changed.
    virtual void OnEditChange(uint64_t /*controlId*/, IZorUiEditControl* /*edit*/) {}
    virtual void Unused() {}
};
