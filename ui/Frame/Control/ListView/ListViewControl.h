// The list view control: a template's owner-data "SysListView32" in report
// mode whose rows live with the application; the list asks the
// application's callback for the row count and, cell by cell, for texts and
// images whenever it draws.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "ui/Frame/Control/ListView/ListViewInterfaces.h"
#include "ui/Frame/Control/WinControl.h"

#include <cstdint>

// The attach record.
struct ZorUiListViewParams {
    // Asked for its window, its control registry and its control callbacks.
    CZorPtr<IZorUiWindow> parent;
    // Not read.
    CZorPtr<IZorBase> unused;
    CZorPtr<IZorUiListViewCallback> callback;
    // Of IZorUiListViewColumn, in column order; null for none.
    CZorPtr<IZorArray> columns;
    // Null, or asked for IZorUiWinImageList: the list's small images.
    CZorPtr<IZorBase> imageList;
    // The template item's id.
    int32_t controlId = 0;
    // Only fullRowSelect and gridLines are read.
    bool unusedFlag1 = false;
    bool unusedFlag2 = false;
    bool unusedFlag3 = false;
    bool fullRowSelect = false;
    bool gridLines = false;
    bool unusedFlag4 = false;
    bool unusedFlag5 = false;
};

class CZorUiListViewControl final
    : public CZorUiWinControl<IZorUiListViewControl, IZorUiWinLvControlCallback> {
public:
    static constexpr uint64_t kClassId = 0x68c2a8cf919c01c6;

    explicit CZorUiListViewControl(zor::platform::ui::HWND window) noexcept : CZorUiWinControl(window) {}

    // Keeps the columns and shows exactly them.
    void SetColumns(IZorArray* columns) override;
    void GetColumns(CZorPtr<IZorArray>& out) override { out = columns_; }
    void SetRowCount(uint64_t count) override;
    void Redraw() override;
    // Clears the row's state word and draws it again.
    void RefreshRow(uint64_t row) override;
    void Reserved1() override;
    void Reserved2() override;
    void SetRowSelected(uint64_t row, bool selected) override;
    // False, with -1, when no row is selected.
    bool GetSelectedRow(int64_t& row) override;
    bool HitTest(IZorUiPoint* point, int64_t& row) override;
    // Null when the row has no rectangle.
    void GetRowRect(uint64_t row, bool fullRow, CZorPtr<IZorUiRectangle>& out) override;
    // Multiple selection is not followed: always empty.
    void GetSelectedRows(CZorPtr<IZorArray>& out) override;

    void ForgetItem(int64_t /*item*/) override {}
    void SetSelectedRow(int64_t row, bool selected) override { selectedRow_ = selected ? row : -1; }

    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorUiListViewControl() override = default;

    int64_t selectedRow_ = -1;
    CZorPtr<IZorArray> columns_;
};

struct XZorUiListViewControl {
    // Null (traced) when the parent has no window or the template has no
    // item of the control id.
    static void Attach(const ZorUiListViewParams& params, CZorPtr<IZorUiListViewControl>& out);
};
