// CQmrtPortItemComparator: the sort record of the candidate elimination: one
// element of a candidate set with the expected gain of its target position
// over the horizon, compared by that gain.
#pragma once

#include "client/runtime/Port/RealtimePort/SymbolValue/SymbolExpectedValue.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"

#include <cstdint>

class CQmrtPortItemComparator final : public CZorBaseImpl<CZorObject> {
public:
    static constexpr uint64_t kClassId = 0x993a8de782207cb1;

    // key: rate × horizon × position value; position value in dollars.
    CQmrtPortItemComparator(IQmrtSymbolExpectedValue* expectedValue, double key, double positionValue) noexcept
        : expectedValue_(expectedValue), key_(key), positionValue_(positionValue)
    {
    }

    uint64_t GetClassId() override { return kClassId; }
    // By key; NaN keys compare equal to everything.
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override;

    IQmrtSymbolExpectedValue* GetExpectedValue() const noexcept { return expectedValue_.Get(); }
    double GetKey() const noexcept { return key_; }
    double GetPositionValue() const noexcept { return positionValue_; }

private:
    ~CQmrtPortItemComparator() override = default;

    const CZorPtr<IQmrtSymbolExpectedValue> expectedValue_;
    const double key_;
    const double positionValue_;
};
