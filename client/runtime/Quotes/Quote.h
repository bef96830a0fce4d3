// CQmquQuote: the current price of one symbol as the portfolio calculation
// reads it. Immutable; not stored.
#pragma once

#include "client/runtime/Port/SymbolRecord.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"

#include <cstdint>

struct IQmquQuote : IZorBase {
    ZOR_INTERFACE(IQmquQuote, IZorBase, 0x6e2ad0c2e443f6c6)

    virtual void GetSymbol(CZorPtr<IZorString>& out) = 0;
    // What buying one share costs.
    virtual double GetAsk() = 0;
    // What selling one share brings.
    virtual double GetBid() = 0;
    virtual double GetMid() = 0;
    virtual double GetHalfSpread() = 0;
};

class CQmquQuote final : public CQmrtSymbolRecord<IQmquQuote> {
public:
    static constexpr uint64_t kClassId = 0x54068a827ccec74b;

    // An ask below the bid (or a NaN) is traced and kept as given.
    CQmquQuote(IZorBase* symbol, double ask, double bid);

    uint64_t GetClassId() override { return kClassId; }

    double GetAsk() override { return ask_; }
    double GetBid() override { return bid_; }
    double GetMid() override { return (bid_ + ask_) / 2; }
    double GetHalfSpread() override { return (ask_ - bid_) / 2; }

private:
    ~CQmquQuote() override = default;

    const double ask_;
    const double bid_;
};
