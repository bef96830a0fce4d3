// The list view's interfaces: the control, the application's callback and
// the private interfaces between the control, its handler and the window.
#pragma once

#include "core/common/Object/Ptr.h"
#include "platform/ui/Types.h"
#include "ui/Frame/Window/Frame.h"

#include <cstdint>

struct IZorArray;
struct IZorUiPoint;
struct IZorUiRectangle;
struct IZorUiListViewItem;

struct IZorUiListViewControl : IZorUiFrame {
    static constexpr uint64_t kIid = 0x38221343a004a4d9;
    using Extends = IZorUiFrame;

    virtual void SetColumns(IZorArray* columns) = 0;
    virtual void GetColumns(CZorPtr<IZorArray>& out) = 0;
    virtual void SetRowCount(uint64_t count) = 0;
    virtual void Redraw() = 0;
    virtual void RefreshRow(uint64_t row) = 0;
    virtual void Reserved1() = 0;
    virtual void Reserved2() = 0;
    virtual void SetRowSelected(uint64_t row, bool selected) = 0;
    virtual bool GetSelectedRow(int64_t& row) = 0;
    // Client coordinates, y downward.
    virtual bool HitTest(IZorUiPoint* point, int64_t& row) = 0;
    virtual void GetRowRect(uint64_t row, bool fullRow, CZorPtr<IZorUiRectangle>& out) = 0;
    virtual void GetSelectedRows(CZorPtr<IZorArray>& out) = 0;

protected:
    ~IZorUiListViewControl() = default;
};

struct IZorUiListViewCallback : IZorBase {
    static constexpr uint64_t kIid = 0x2029138c933770ab;
    using Extends = IZorBase;

    virtual uint64_t GetRowCount() = 0;
    virtual void GetRow(uint64_t index, CZorPtr<IZorUiListViewItem>& out) = 0;
    virtual void OnDeleteItem(uint64_t /*row*/) {}
    virtual bool Unused1() { return false; }
    virtual bool OnEndLabelEdit(uint64_t /*row*/, uint64_t /*reserved*/, const char16_t* /*text*/) { return false; }
    virtual void Unused2(uint64_t /*row*/) {}
    virtual void OnItemSelected(uint64_t /*row*/, bool /*selected*/) {}
    virtual void Unused3() {}
    virtual void Unused4() {}
    virtual void Unused5() {}
    virtual int64_t Unused6() { return 0; }
    virtual bool Unused7() { return true; }

protected:
    ~IZorUiListViewCallback() = default;
};

struct IZorUiWinLvControlCallback : IZorBase {
    static constexpr uint64_t kIid = 0x460488d999186725;
    using Extends = IZorBase;

    virtual void ForgetItem(int64_t item) = 0;
    virtual void SetSelectedRow(int64_t row, bool selected) = 0;

protected:
    ~IZorUiWinLvControlCallback() = default;
};

struct IZorUiWinLvCallback : IZorBase {
    static constexpr uint64_t kIid = 0x73b08755fdab1716;
    using Extends = IZorBase;

    // Answers 1 (not handled) or 2 (handled).
    virtual int OnNotify(const zor::platform::ui::NMHDR* header, IZorUiListViewControl* control,
                         IZorUiListViewCallback* callback, int64_t& result) = 0;

protected:
    ~IZorUiWinLvCallback() = default;
};
