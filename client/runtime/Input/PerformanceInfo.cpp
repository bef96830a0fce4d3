/*
 * Builds one chart row; the numbers and flags are stored as given, unchecked.
 */
#include "client/runtime/Input/PerformanceInfo.h"

CQmrtPerformanceInfo::CQmrtPerformanceInfo(std::u16string_view name, double rate, double deviation, bool dimmed,
                                           bool runFlag)
    : rate_(rate), deviation_(deviation), dimmed_(dimmed), runFlag_(runFlag)
{
    name_ = XZorString::Of(name);
}
