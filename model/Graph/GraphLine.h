// A curve a model draws on its graph: a real formula evaluated day by day,
// or the actual price change rate of a stock averaged over a period. Lines
// are immutable formula objects; the model graph reads them through
// IQmcxGraphLineToInstance.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"

#include <cstdint>

struct IQmcxGraphLineToInstance : IZorAcFunction {
    ZOR_INTERFACE(IQmcxGraphLineToInstance, IZorAcFunction, 0x91fb12e141f221e5)

    // Null for an actual-price-change-rate line.
    virtual void GetValue(CZorPtr<IZorAcrValue>& out) = 0;
    virtual void GetWidth(CZorPtr<IZorAcrValue>& out) = 0;
    // The averaging period, in seconds, into period when given.
    virtual bool IsActualPriceChangeRate(double* period) = 0;
    // The symbol formula evaluated now; null without one or when it fails.
    virtual void GetSymbol(CZorPtr<IZorString>& out) = 0;
};

class CQmcxGraphLineToInstance final : public CZorAcFunction<IQmcxGraphLineToInstance> {
public:
    static constexpr uint64_t kClassId = 0x23b70687c5e38d68;

    CQmcxGraphLineToInstance(IZorAcStringVariable* symbol, IZorAcrValue* value, IZorAcrValue* width, double period,
                             uint8_t kind);

    uint64_t GetClassId() override { return kClassId; }

    // Symbol, value and width.
    void Operands(CZorPtr<IZorArray>& out) override;
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override;
    uint64_t ValueType() override { return 0; }

    void GetValue(CZorPtr<IZorAcrValue>& out) override { out = value_; }
    void GetWidth(CZorPtr<IZorAcrValue>& out) override { out = width_; }
    bool IsActualPriceChangeRate(double* period) override;
    void GetSymbol(CZorPtr<IZorString>& out) override;

protected:
    // The averaging period takes no part.
    int64_t CompareSameClass(CZorObject& other) override;

private:
    ~CQmcxGraphLineToInstance() override = default;

    const CZorPtr<IZorAcStringVariable> symbol_;
    const CZorPtr<IZorAcrValue> value_;
    const CZorPtr<IZorAcrValue> width_;
    const double period_;
    const uint8_t kind_;
};
