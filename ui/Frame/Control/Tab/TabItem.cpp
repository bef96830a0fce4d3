/*
 * Builds a tab item by querying the given object for its panel callback, keeping the image id and
 * freezing the title into a string.
 */
#include "ui/Frame/Control/Tab/TabItem.h"

CZorUiTabItem::CZorUiTabItem(IZorBase* panelCallback, const char16_t* title, uint64_t imageId)
    : panelCallback_(CZorPtr<IZorUiPanelCallback>::Query(panelCallback)), imageId_(imageId)
{
    XZorString::Builder text;
    XZorString::FromText(text, title);
    title_.Assign(static_cast<IZorString*>(text.Get()));
}
