// CQmrtSymbolPortItem: one position of a portfolio as the desktop hands it
// in and as the realtime calculation builds its target. Not stored.
#pragma once

#include "client/runtime/Port/SymbolPortItemInterface.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"

#include <cstdint>

class CQmrtSymbolPortItem final : public CZorBaseImpl<CZorObject, IQmrtSymbolPortItem> {
public:
    static constexpr uint64_t kClassId = 0x6cc88412a92808be;

    // An object that is no IZorString is taken as no symbol.
    CQmrtSymbolPortItem(IZorBase* symbol, double quantity) noexcept
        : symbol_(CZorPtr<IZorString>::Query(symbol)), quantity_(quantity)
    {
    }

    void GetSymbol(CZorPtr<IZorString>& out) override { out = symbol_; }
    double GetQuantity() override { return quantity_; }
    int32_t GetKind() override;

    uint64_t GetClassId() override { return kClassId; }

private:
    ~CQmrtSymbolPortItem() override = default;

    const CZorPtr<IZorString> symbol_;
    const double quantity_;
};
