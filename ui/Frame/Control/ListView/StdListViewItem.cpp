/*
 * Keeps a row's texts in an integer map keyed by column id, which GetText reads back as
 * IZorString; SetText wraps a char16_t text into a new string first, and SetTextString with null
 * removes the column's entry instead.
 */
#include "ui/Frame/Control/ListView/StdListViewItem.h"

#include "core/common/Sets/Map/IntegerMap.h"
#include "core/common/Values/String.h"

CZorUiStdListViewItem::CZorUiStdListViewItem(uint64_t imageId)
    : imageId_(imageId), texts_(ZorNew<CZorIntegerMapV>())
{
}

void CZorUiStdListViewItem::GetText(uint64_t columnId, CZorPtr<IZorString>& out)
{
    CZorPtr<IZorBase> found;
    texts_->Get(found, columnId, nullptr);
    out = CZorPtr<IZorString>::Query(found);
}

void CZorUiStdListViewItem::SetText(uint64_t columnId, const char16_t* text)
{
    CZorPtr<IZorString> string = XZorString::Of(text);
    texts_->Set(columnId, string.Get());
}

void CZorUiStdListViewItem::SetTextString(uint64_t columnId, IZorString* text)
{
    if (text)
        texts_->Set(columnId, text);
    else
        texts_->Remove(columnId);
}
