/*
 * Builds immutable tick marks. A null label is replaced at construction by a frozen empty string,
 * so GetLabel always returns an object.
 */
#include "ui/Frame/Control/Drawing/XyGraph/Axis/AxisShtrih.h"

#include <utility>

namespace {

CZorPtr<IZorString> EmptyWhenNull(CZorPtr<IZorString> label)
{
    if (label)
        return label;
    // Builds and freezes a fresh empty string into label.
    XZorString::Builder b;
    XZorString::New(b);
    XZorString::Freeze(b, label);
    return label;
}

}  // namespace

CZorUiXyGraphAxisShtrih::CZorUiXyGraphAxisShtrih(double position, uint64_t level, CZorPtr<IZorString> label)
    : position_(position), level_(level), label_(EmptyWhenNull(std::move(label)))
{
}

CZorPtr<IZorUiXyGraphAxisShtrih> CZorUiXyGraphAxisShtrih::New(double position, uint64_t level,
                                                             CZorPtr<IZorString> label)
{
    return ZorNew<CZorUiXyGraphAxisShtrih>(position, level, std::move(label));
}
