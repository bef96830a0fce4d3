// Real value boxes, and the rounding of doubles that user amounts and chart
// axes rely on.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"

#include <cstdint>

struct IZorReal : IZorBase {
    ZOR_INTERFACE(IZorReal, IZorBase, 0x4b1e5357)

    virtual double GetValue() = 0;
};

struct IZorRealV : IZorReal {
    ZOR_INTERFACE(IZorRealV, IZorReal, 0x5745221e)

    virtual void SetValue(double value) = 0;
};

// Immutable through interfaces; only the creator, holding the class, may set it.
class CZorReal : public CZorBaseImpl<CZorObject, IZorRealV, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0xb3b4d939;

    explicit CZorReal(double value) noexcept : value_(value) {}

    void* QueryInterface(uint64_t iid) override;
    uint64_t GetClassId() override { return kClassId; }
    // By value against any real box, whatever its class; NaN equals anything.
    int64_t Compare(IZorClassId* other) override;
    // The bit pattern alone, so that both real classes hash alike.
    uint64_t Hash() override;

    double GetValue() override { return value_; }
    void SetValue(double value) override { value_ = value; }

    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // Hands the box out as IZorReal.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

    // Rounds the magnitude half up at n decimals and restores the sign. Only
    // the fraction is scaled, so the integer part keeps full precision below
    // 2^64; beyond that (and for NaN) the input comes back unchanged, traced.
    static double RoundToDecimals(double x, int32_t n) noexcept;
    // The magnitude rounded to n significant digits; never negative. Zero,
    // infinities and NaN come back as their magnitude, traced.
    static double RoundToSignificant(double x, int32_t n) noexcept;
    // The fewest significant digits (up to 16) that represent x within a
    // tolerance relative to x that shrinks tenfold per digit; 0 for 0.
    static uint64_t SignificantDigits(double x, double tolerance) noexcept;

protected:
    ~CZorReal() override = default;

private:
    double value_;
};

// The settable box: also answers IZorRealV.
class CZorRealV final : public CZorReal {
public:
    static constexpr uint64_t kClassId = 0xd7c5ecd7;
    static constexpr bool kLoaderIdLow32 = true;

    using CZorReal::CZorReal;

    void* QueryInterface(uint64_t iid) override;
    uint64_t GetClassId() override { return kClassId; }

    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CZorRealV() override = default;
};
