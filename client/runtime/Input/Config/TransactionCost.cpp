#include "client/runtime/Input/Config/TransactionCost.h"

#include "client/runtime/Port/SymbolPortItemInterface.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Map/ObjectMap.h"

#include <cmath>
#include <cstdint>

namespace {

// The portfolio item at index i; anything else is traced and skipped.
CZorPtr<IQmrtSymbolPortItem> ItemAt(IZorArray* items, uint64_t i)
{
    auto item = ZorArrayGetAs<IQmrtSymbolPortItem>(items, i);
    if (!item)
        ZOR_TRACE();
    return item;
}

} // namespace

CQmrtTransactionCost::CQmrtTransactionCost(double fixedCost, double costPerShare) noexcept
    : fixedCost_(fixedCost), costPerShare_(costPerShare)
{
    if (fixedCost < 0)
        ZOR_TRACE();
    if (costPerShare < 0)
        ZOR_TRACE();
}

double CQmrtTransactionCost::GetCost(IZorArray* current, IZorArray* target)
{
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    const uint64_t currentCount = current ? current->GetCount() : 0;
    for (uint64_t i = 0; i < currentCount; ++i) {
        const auto item = ItemAt(current, i);
        if (!item)
            continue;
        CZorPtr<IZorString> symbol;
        item->GetSymbol(symbol);
        b->Set(symbol.Get(), item.Get());
    }
    CZorPtr<IZorObjectMap> bySymbol;
    XZorObjectMap::Freeze(b, bySymbol);

    double cost = 0;
    const uint64_t targetCount = target ? target->GetCount() : 0;
    for (uint64_t i = 0; i < targetCount; ++i) {
        const auto item = ItemAt(target, i);
        if (!item)
            continue;
        CZorPtr<IZorString> symbol;
        item->GetSymbol(symbol);
        CZorPtr<IZorBase> found;
        bool present = false;
        bySymbol->Get(found, symbol.Get(), &present);
        const auto held = CZorPtr<IQmrtSymbolPortItem>::Query(found);
        const double change = std::fabs(item->GetQuantity() - (held ? held->GetQuantity() : 0.0));
        cost += fixedCost_ + costPerShare_ * change;
    }
    if (cost < 0)
        ZOR_TRACE();
    return cost;
}
