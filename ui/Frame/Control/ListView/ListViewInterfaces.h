// The list view's interfaces: the control, the application's callback and
// the private interfaces between the control, its handler and the window.
#pragma once

#include "core/common/Object/Ptr.h"
#include "platform/ui/Types.h"
#include "ui/Frame/Window/Frame.h"

#include <cstdint>

struct IZorArray;
struct IZorString;
struct IZorUiPoint;
struct IZorUiRectangle;

// One row as the application answers it.
struct IZorUiListViewItem : IZorBase {
    ZOR_INTERFACE(IZorUiListViewItem, IZorBase, 0x411f64585a61e6c8)

    // The row state word: bit 0 selected, bit 1 focused. 0: no image.
    virtual uint64_t GetImage(uint64_t stateWord) = 0;
    // Null: no text.
    virtual void GetText(uint64_t columnId, CZorPtr<IZorString>& out) = 0;
};

// Alignment 1 shows the column left-aligned, 3 right-aligned; any other
// value leaves the list's own choice.
struct IZorUiListViewColumn : IZorBase {
    ZOR_INTERFACE(IZorUiListViewColumn, IZorBase, 0x67a7ee32ec4696be)

    virtual uint64_t GetId() = 0;
    virtual void GetTitle(CZorPtr<IZorString>& out) = 0;
    virtual int64_t GetAlignment() = 0;
    virtual int64_t GetWidth() = 0;
};

// A row whose texts are stored by column id.
struct IZorUiStdListViewItem : IZorBase {
    ZOR_INTERFACE(IZorUiStdListViewItem, IZorBase, 0x6771f473dc636c47)

    // Replaces an earlier text of the column; a null text stores an empty one.
    virtual void SetText(uint64_t columnId, const char16_t* text) = 0;
    // A null string removes the column's text.
    virtual void SetTextString(uint64_t columnId, IZorString* text) = 0;
    // The same as SetText.
    virtual void SetItemText(uint64_t columnId, const char16_t* text) = 0;
};

struct IZorUiListViewControl : IZorUiFrame {
    ZOR_INTERFACE(IZorUiListViewControl, IZorUiFrame, 0x38221343a004a4d9)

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
};

struct IZorUiListViewCallback : IZorBase {
    ZOR_INTERFACE(IZorUiListViewCallback, IZorBase, 0x2029138c933770ab)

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
};

struct IZorUiWinLvControlCallback : IZorBase {
    ZOR_INTERFACE(IZorUiWinLvControlCallback, IZorBase, 0x460488d999186725)

    virtual void ForgetItem(int64_t item) = 0;
    virtual void SetSelectedRow(int64_t row, bool selected) = 0;
};

struct IZorUiWinLvCallback : IZorBase {
    ZOR_INTERFACE(IZorUiWinLvCallback, IZorBase, 0x73b08755fdab1716)

    // Answers 1 (not handled) or 2 (handled).
    virtual int OnNotify(const zor::platform::ui::NMHDR* header, IZorUiListViewControl* control,
                         IZorUiListViewCallback* callback, int64_t& result) = 0;
};
