// The value of one position, or of the whole portfolio, with its expected
// rate and risk, as the value requests hand it to the desktop. Immutable.
#pragma once

#include "client/runtime/Port/SymbolRecord.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"

#include <cstdint>

struct IQmrtSymbolPortValue : IZorBase {
    ZOR_INTERFACE(IQmrtSymbolPortValue, IZorBase, 0x9a383efc35cb29f6)

    // Null for the whole portfolio.
    virtual void GetSymbol(CZorPtr<IZorString>& out) = 0;
    // In the portfolio's currency.
    virtual double GetValue() = 0;
    // 1 for the cash symbol "$", else 2; asked only of values with a symbol.
    virtual uint64_t GetKind() = 0;
    virtual double GetRate() = 0;
    virtual double GetDeviation() = 0;
    virtual double GetImpliedRate() = 0;
};

class CQmrtSymbolPortValue final : public CQmrtSymbolRecord<IQmrtSymbolPortValue> {
public:
    static constexpr uint64_t kClassId = 0x573ba7397ae2d822;

    CQmrtSymbolPortValue(IZorBase* symbol, double value, double rate, double deviation, double impliedRate);

    uint64_t GetClassId() override { return kClassId; }

    double GetValue() override { return value_; }
    uint64_t GetKind() override;
    double GetRate() override { return rate_; }
    double GetDeviation() override { return deviation_; }
    double GetImpliedRate() override { return impliedRate_; }

private:
    ~CQmrtSymbolPortValue() override = default;

    const double value_;
    const double rate_;
    const double deviation_;
    const double impliedRate_;
};
