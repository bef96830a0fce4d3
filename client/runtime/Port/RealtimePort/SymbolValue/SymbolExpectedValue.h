// The expected yearly rate and volatility of one symbol: the element of the
// symbol sets that the portfolio control turns into weights. Immutable.
#pragma once

#include "client/runtime/Port/SymbolRecord.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"

#include <cstdint>

struct IQmrtSymbolExpectedValue : IZorBase {
    ZOR_INTERFACE(IQmrtSymbolExpectedValue, IZorBase, 0xc311e1477c16f82d)

    // Null when the producer had no symbol at hand.
    virtual void GetSymbol(CZorPtr<IZorString>& out) = 0;
    // The rate is not exactly QmrtNoValue.
    virtual bool HasRate() = 0;
    virtual double GetRate() = 0;
    virtual double GetVolatility() = 0;
};

class CQmrtSymbolExpectedValue final : public CQmrtSymbolRecord<IQmrtSymbolExpectedValue> {
public:
    static constexpr uint64_t kClassId = 0xf9a85be0a1b1c612;

    CQmrtSymbolExpectedValue(IZorBase* symbol, double rate, double volatility);

    uint64_t GetClassId() override { return kClassId; }

    bool HasRate() override;
    double GetRate() override { return rate_; }
    double GetVolatility() override { return volatility_; }

private:
    ~CQmrtSymbolExpectedValue() override = default;

    const double rate_;
    const double volatility_;
};
