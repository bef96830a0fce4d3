/*
 * Keeps id and width; the title is wrapped into a string.
 */
#include "ui/Frame/Control/ListView/StdLvColumn.h"

CZorUiStdLvColumn::CZorUiStdLvColumn(uint64_t columnId, const char16_t* title, int64_t /*ignored*/, int64_t width)
    : columnId_(columnId), width_(width)
{
    title_ = XZorString::Of(title);
}
