// CQmrtTradingConfig: the broker's settings for a broker-instruction
// calculation. It can be written but nothing reads one back: no loader.
#pragma once

#include "client/runtime/Input/Config/TransactionCost.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"

#include <cstdint>

struct IQmrtTradingConfig : IZorBase {
    ZOR_INTERFACE(IQmrtTradingConfig, IZorBase, 0x8be8f9f319ef6720)

    virtual double GetMaxCost() = 0;
    virtual void GetTransactionCost(CZorPtr<IQmrtTransactionCost>& out) = 0;
};

class CQmrtTradingConfig final : public CZorBaseImpl<CZorObject, IQmrtTradingConfig, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0x929b22af224c77b8;

    // An object that is no IQmrtTransactionCost is taken as none.
    CQmrtTradingConfig(double maxCost, IZorBase* transactionCost) noexcept
        : maxCost_(maxCost), transactionCost_(CZorPtr<IQmrtTransactionCost>::Query(transactionCost))
    {
    }

    double GetMaxCost() override { return maxCost_; }
    void GetTransactionCost(CZorPtr<IQmrtTransactionCost>& out) override { out = transactionCost_; }

    uint64_t GetClassId() override { return kClassId; }
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override;

    // A transaction cost is not storable, so writing one that holds it
    // fails at that field with the stream's own code.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;

private:
    ~CQmrtTradingConfig() override = default;

    const double maxCost_;
    const CZorPtr<IQmrtTransactionCost> transactionCost_;
};
