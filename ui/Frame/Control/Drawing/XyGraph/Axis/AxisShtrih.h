// One tick mark of a graph axis: where it sits, how prominent it is and what
// it says. Tick lists travel as arrays of these, in ascending position.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"

#include <cstdint>

// The levels a tick mark can have; the graph draws nothing for other values.
inline constexpr uint64_t ZorUiXyTickMinor = 1;
inline constexpr uint64_t ZorUiXyTickMedium = 2;
inline constexpr uint64_t ZorUiXyTickMajor = 3;

struct IZorUiXyGraphAxisShtrih : IZorBase {
    ZOR_INTERFACE(IZorUiXyGraphAxisShtrih, IZorBase, 0xd3d945c289a84c92)

    // Axis units; seconds since 2000-01-01 00:00 UTC on a date axis.
    virtual double GetPosition() = 0;
    virtual uint64_t GetLevel() = 0;
    // Never null; may be empty.
    virtual CZorPtr<IZorString> GetLabel() = 0;
};

class CZorUiXyGraphAxisShtrih final : public CZorBaseImpl<CZorObject, IZorUiXyGraphAxisShtrih> {
public:
    static constexpr uint64_t kClassId = 0x466459647409a001;

    // A null label is kept as the empty text.
    CZorUiXyGraphAxisShtrih(double position, uint64_t level, CZorPtr<IZorString> label);
    static CZorPtr<IZorUiXyGraphAxisShtrih> New(double position, uint64_t level, CZorPtr<IZorString> label);

    uint64_t GetClassId() override { return kClassId; }
    double GetPosition() override { return position_; }
    uint64_t GetLevel() override { return level_; }
    CZorPtr<IZorString> GetLabel() override { return label_; }

private:
    ~CZorUiXyGraphAxisShtrih() override = default;

    const double position_;
    const uint64_t level_;
    const CZorPtr<IZorString> label_;
};
