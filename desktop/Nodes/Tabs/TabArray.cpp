/*
 * Builds frozen tab arrays from entries and reads them back by position. QmdeTabAt checks for a
 * null array and for the bounds, and the id and position lookups both go through it, so they never
 * index past the array.
 */
#include "desktop/Nodes/Tabs/TabArray.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "ui/Frame/Control/Tab/TabItem.h"

CZorPtr<IZorArray> QmdeNewTabs(std::span<const QmdeTabEntry> entries)
{
    XZorArray::Builder b;
    XZorArray::New(b);
    for (const QmdeTabEntry& entry : entries)
        XZorArray::Append(
            b, static_cast<IZorUiTabItem*>(ZorNew<CZorUiTabItem>(entry.panel, entry.title, entry.id).Get()));
    CZorPtr<IZorArray> tabs;
    XZorArray::Freeze(b, tabs);
    return tabs;
}

CZorPtr<IZorUiTabItem> QmdeTabAt(IZorArray* tabs, uint64_t position)
{
    return tabs && position < tabs->GetCount() ? ZorArrayGetAs<IZorUiTabItem>(tabs, position) : nullptr;
}

uint64_t QmdeTabPositionOf(IZorArray* tabs, uint64_t id)
{
    // A missing id also answers 0, so 0 does not tell the first tab from no match. With tab ids
    // {5, 9}, asking for 7 gives 0, and asking for 5 also gives 0.
    for (uint64_t i = 0; tabs && i < tabs->GetCount(); ++i)
        if (const auto item = QmdeTabAt(tabs, i); item && item->GetImageId() == id)
            return i;
    return 0;
}

bool QmdeTabIdAt(IZorArray* tabs, uint64_t position, uint64_t& id)
{
    const auto item = QmdeTabAt(tabs, position);
    if (!item) {
        ZOR_TRACE();
        return false;
    }
    id = item->GetImageId();
    return true;
}
