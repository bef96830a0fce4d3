// The tree view control: rows that carry only a reference to an application
// object, whose text, images and children button are asked when drawn.
#pragma once

#include "core/common/Object/Ptr.h"
#include "platform/ui/TreeView.h"
#include "ui/Frame/Control/TreeView/TreeViewInterfaces.h"
#include "ui/Frame/Control/WinControl.h"

#include <cstdint>
#include <unordered_map>

struct IZorUiWinTvItem : IZorBase {
    ZOR_INTERFACE(IZorUiWinTvItem, IZorBase, 0x554b2b09f86c6abc)

    virtual zor::platform::ui::HTREEITEM GetHandle() = 0;
};

class CZorUiWinTvItem final : public CZorBaseImpl<CZorObject, IZorUiWinTvItem> {
public:
    static constexpr uint64_t kClassId = 0x2df6477776e1f87;

    explicit CZorUiWinTvItem(zor::platform::ui::HTREEITEM handle) noexcept : handle_(handle) {}
    zor::platform::ui::HTREEITEM GetHandle() override { return handle_; }
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorUiWinTvItem() override = default;
    zor::platform::ui::HTREEITEM handle_;
};

struct ZorUiTreeViewParams {
    CZorPtr<IZorBase> parent;
    CZorPtr<IZorUiRectangle> rectangle;
    CZorPtr<IZorBase> imageList;
    CZorPtr<IZorArray> extraList;
    uint64_t controlId = 0;
    bool editLabels = false;
    bool noTooltips = false;
    bool linesAtRoot = false;
    bool fullRowSelect = false;
    bool hasLines = false;
    bool border = false;
    bool verticalScroll = false;
    bool horizontalScroll = false;
    bool hasButtons = false;
};

class CZorUiTreeViewControl final : public CZorUiWinControl<IZorUiTreeViewControl, IZorUiWinTvControlCallback> {
public:
    static constexpr uint64_t kClassId = 0x58903640016572d6;

    CZorUiTreeViewControl(zor::platform::ui::HWND window, uint64_t controlId) noexcept
        : CZorUiWinControl(window), controlId_(controlId)
    {
    }

    bool InsertItem(IZorUiTreeViewItem* item, IZorUiTreeViewItem* parent, IZorUiTreeViewItem* previous) override;
    void DeleteItem(IZorUiTreeViewItem* item) override;
    void DeleteChildren(IZorUiTreeViewItem* item) override;
    void RefreshItem(IZorUiTreeViewItem* item) override;
    void ReservedItemOperation() override;
    void EditLabel(IZorUiTreeViewItem* item) override;
    void Expand(IZorUiTreeViewItem* item, bool expand) override;
    void SelectItem(IZorUiTreeViewItem* item) override;
    void GetSelectedItem(CZorPtr<IZorUiTreeViewItem>& out) override;
    bool IsExpanded(IZorUiTreeViewItem* item) override;
    void HitTest(IZorUiPoint* point, CZorPtr<IZorUiTreeViewItem>& out) override;
    void GetItemRect(IZorUiTreeViewItem* item, bool fullRow, CZorPtr<IZorUiRectangle>& out) override;
    void GetVisibleItems(CZorPtr<IZorArray>& out) override;

    void ForgetItem(IZorBase* item) override;
    void SetSelectedItem(IZorBase* item) override;

    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorUiTreeViewControl() override;

    // Null for an item that is null or has no row.
    zor::platform::ui::HTREEITEM FindHandle(IZorBase* item);
    // The overlay bits the parent's procedure answers for the item.
    zor::platform::ui::UINT OverlayState(IZorBase* identity);
    // The item of a row through its parameter; null (traced) without one.
    void ItemOfRow(zor::platform::ui::HTREEITEM row, CZorPtr<IZorUiTreeViewItem>& out);

    uint64_t controlId_;
    struct Entry {
        // The newest row of the item.
        CZorPtr<IZorUiWinTvItem> row;
        // Rows that carry the item, each holding one reference on it.
        uint64_t rows = 0;
    };
    // Keyed by the identity.
    std::unordered_map<uint64_t, Entry> items_;
    CZorPtr<IZorBase> selected_;
};

struct XZorUiTreeViewControl {
    // Null (traced) when the parent has no window or the rectangle is missing.
    static void Create(const ZorUiTreeViewParams& params, CZorPtr<IZorUiTreeViewControl>& out);
};
