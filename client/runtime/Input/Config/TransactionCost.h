// CQmrtTransactionCost: what changing positions costs at the broker: a fixed
// amount per instruction plus an amount per share. Not stored.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"

#include <cstdint>

struct IQmrtTransactionCost : IZorBase {
    ZOR_INTERFACE(IQmrtTransactionCost, IZorBase, 0x55405a7d30129358)

    // Both arrays of IQmrtSymbolPortItem; current may be null.
    virtual double GetCost(IZorArray* current, IZorArray* target) = 0;
    // Constants kept for the slot order; nothing in the runtime reads them.
    virtual double GetFirstConstant() = 0;
    virtual double GetSecondConstant() = 0;
};

class CQmrtTransactionCost final : public CZorBaseImpl<CZorObject, IQmrtTransactionCost> {
public:
    static constexpr uint64_t kClassId = 0x360c0739c196aff3;

    // Negative amounts are traced and kept.
    CQmrtTransactionCost(double fixedCost, double costPerShare) noexcept;

    // Every target item pays the fixed amount, also when it does not change.
    double GetCost(IZorArray* current, IZorArray* target) override;
    double GetFirstConstant() override { return 0.1; }
    double GetSecondConstant() override { return 0.01; }

    uint64_t GetClassId() override { return kClassId; }

private:
    ~CQmrtTransactionCost() override = default;

    const double fixedCost_;
    const double costPerShare_;
};
