// CQmrtPortInstruction: one broker instruction: buy or sell so many shares
// of a symbol, with its cash effect and the moment it was calculated. The
// desktop keeps each in a manual-instruction node, hence the stored form.
#pragma once

#include "client/runtime/Port/SymbolRecord.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/System/Times/Date.h"
#include "core/common/Values/String.h"

#include <cstdint>

struct IQmrtPortInstruction : IZorBase {
    ZOR_INTERFACE(IQmrtPortInstruction, IZorBase, 0x3ad62421e631cc9b)

    virtual void GetSymbol(CZorPtr<IZorString>& out) = 0;
    // 1 buy, 2 sell.
    virtual int32_t GetSide() = 0;
    virtual int32_t GetReserved() = 0;
    virtual uint64_t GetShares() = 0;
    // Negative for buying, positive for selling, net of the transaction cost.
    virtual double GetProceeds() = 0;
    virtual void GetDate(CZorPtr<IZorDate>& out) = 0;
};

class CQmrtPortInstruction final : public CQmrtSymbolRecord<IQmrtPortInstruction, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0x803384f159aeb073;
    // What the loader hands a read record out as.
    using LoadedAs = IZorDataStreamable;
    static constexpr int32_t kBuy = 1;
    static constexpr int32_t kSell = 2;

    // Objects of another kind are taken as none.
    CQmrtPortInstruction(IZorBase* symbol, int32_t side, int32_t reserved, uint64_t shares, double proceeds,
                         IZorBase* date) noexcept;

    int32_t GetSide() override { return side_; }
    int32_t GetReserved() override { return reserved_; }
    uint64_t GetShares() override { return shares_; }
    double GetProceeds() override { return proceeds_; }
    void GetDate(CZorPtr<IZorDate>& out) override { out = date_; }

    uint64_t GetClassId() override { return kClassId; }
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override;

    // Side and reserved are written sign-extended to 64 bits.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // Refuses an instruction without a symbol string or without a date;
    // side and reserved keep the low 32 bits of what was stored.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CQmrtPortInstruction() override = default;

    const int32_t side_;
    const int32_t reserved_;
    const uint64_t shares_;
    const double proceeds_;
    const CZorPtr<IZorDate> date_;
};
