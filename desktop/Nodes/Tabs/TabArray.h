// The tab arrays of the node properties: made in order from their panels,
// titles and ids, read back by position, and the selected tab translated
// between the position the explorer counts and the id the node keeps.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "ui/Frame/Control/Tab/TabInterfaces.h"
#include "ui/Frame/Window/WindowCallback.h"

#include <cstdint>
#include <initializer_list>
#include <span>

struct QmdeTabEntry {
    IZorUiPanelCallback* panel;
    const char16_t* title;
    // Kept by the node for the selected tab; several tabs may share one.
    uint64_t id;
};

// One CZorUiTabItem per entry, in order.
CZorPtr<IZorArray> QmdeNewTabs(std::span<const QmdeTabEntry> entries);
inline CZorPtr<IZorArray> QmdeNewTabs(std::initializer_list<QmdeTabEntry> entries)
{
    return QmdeNewTabs(std::span<const QmdeTabEntry>(entries.begin(), entries.size()));
}

// The tab at the position, or null when there is none.
CZorPtr<IZorUiTabItem> QmdeTabAt(IZorArray* tabs, uint64_t position);

// The panel of the tab at the position asked for I, or null.
template <class I>
CZorPtr<I> QmdeTabPanel(IZorArray* tabs, uint64_t position)
{
    CZorPtr<IZorUiPanelCallback> panel;
    if (const auto item = QmdeTabAt(tabs, position))
        item->GetPanelCallback(panel);
    return CZorPtr<I>::Query(panel);
}

// The position of the first tab with the id; 0 when no tab has it.
uint64_t QmdeTabPositionOf(IZorArray* tabs, uint64_t id);

// The id of the tab at the position; false (traced) when there is none.
bool QmdeTabIdAt(IZorArray* tabs, uint64_t position, uint64_t& id);
