// CQmrtSymbolPortItem: one position of a portfolio as the desktop hands it
// in and as the realtime calculation builds its target. Not stored.
#pragma once

#include "client/runtime/Port/CashSymbol.h"
#include "client/runtime/Port/SymbolPortItemInterface.h"
#include "client/runtime/Port/SymbolRecord.h"

#include <cstdint>

class CQmrtSymbolPortItem final : public CQmrtSymbolRecord<IQmrtSymbolPortItem> {
public:
    static constexpr uint64_t kClassId = 0x6cc88412a92808be;

    // An object that is no IZorString is taken as no symbol.
    CQmrtSymbolPortItem(IZorBase* symbol, double quantity) noexcept
        : CQmrtSymbolRecord(symbol), quantity_(quantity)
    {
    }

    double GetQuantity() override { return quantity_; }
    int32_t GetKind() override { return QmrtKindOf(symbol_.Get()); }

    uint64_t GetClassId() override { return kClassId; }

private:
    ~CQmrtSymbolPortItem() override = default;

    const double quantity_;
};
