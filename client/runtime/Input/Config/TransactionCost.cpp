/*
 * Prices a move from the current holdings to the target ones. The current items are first indexed
 * by symbol in a frozen map. Each target item is then looked up there and charged the fixed amount
 * plus the per-share amount times its absolute quantity change. Current symbols that the target
 * lacks are never visited, so selling them out costs nothing here.
 */
#include "client/runtime/Input/Config/TransactionCost.h"

#include "client/runtime/Port/SymbolPortItemInterface.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Sets/Map/ObjectMap.h"

#include <cmath>
#include <cstdint>

namespace {

// Calls visit(item, symbol) for each portfolio item of items, which may be
// null; anything else is traced and skipped.
template <class Visit>
void ForEachItem(IZorArray* items, Visit&& visit)
{
    ZorArrayForEachAs<IQmrtSymbolPortItem>(items, [&visit](const CZorPtr<IQmrtSymbolPortItem>& item) {
        if (!item) {
            ZOR_TRACE();
            return;
        }
        CZorPtr<IZorString> symbol;
        item->GetSymbol(symbol);
        visit(*item, symbol.Get());
    });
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
    ForEachItem(current, [&b](IQmrtSymbolPortItem& item, IZorString* symbol) { b->Set(symbol, &item); });
    CZorPtr<IZorObjectMap> bySymbol;
    XZorObjectMap::Freeze(b, bySymbol);

    double cost = 0;
    ForEachItem(target, [&](IQmrtSymbolPortItem& item, IZorString* symbol) {
        CZorPtr<IZorBase> found;
        bool present = false;
        bySymbol->Get(found, symbol, &present);
        // A symbol missing from current, or held by something of another kind, counts as quantity
        // 0: a target of 30 shares with none held costs fixed + 30 × per-share.
        const auto held = CZorPtr<IQmrtSymbolPortItem>::Query(found);
        const double change = std::fabs(item.GetQuantity() - (held ? held->GetQuantity() : 0.0));
        cost += fixedCost_ + costPerShare_ * change;
    });
    if (cost < 0)
        ZOR_TRACE();
    return cost;
}
