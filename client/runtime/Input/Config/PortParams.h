// CQmrtPortParams: the four reals that bound a strategy's portfolio, with a
// checksum of their own. Immutable once handed out; the setters serve the
// loader and the strategy node while they build one.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"

#include <cstdint>

// The four bounds as plain values, with a new strategy's defaults.
struct QmrtPortLimits {
    double maxMargin = 2.0;
    double maxShort = 1.0;
    double exposure = 0.2;
    double maxBorrow = 1.0;
};

struct IQmrtPortParams : IZorBase {
    ZOR_INTERFACE(IQmrtPortParams, IZorBase, 0x2a4442225c366597)

    virtual double GetMaxMargin() = 0;
    virtual double GetMaxShort() = 0;
    virtual double GetExposure() = 0;
    virtual double GetMaxBorrow() = 0;
    // Eight words over borrow, margin, exposure and short.
    virtual void GetChecksum(CZorPtr<IZorBlockInteger>& out) = 0;
};

class CQmrtPortParams final : public CZorBaseImpl<CZorObject, IQmrtPortParams, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0x23c4897aed275e2e;
    // What the loader hands a read record out as.
    using LoadedAs = IZorDataStreamable;

    // The defaults of a new strategy.
    CQmrtPortParams() noexcept = default;
    // In the interface's order, which is not the stored one.
    CQmrtPortParams(double maxMargin, double maxShort, double exposure, double maxBorrow) noexcept
        : limits_{maxMargin, maxShort, exposure, maxBorrow}
    {
    }

    void SetMaxMargin(double value) noexcept { limits_.maxMargin = value; }
    void SetMaxShort(double value) noexcept { limits_.maxShort = value; }
    void SetExposure(double value) noexcept { limits_.exposure = value; }
    void SetMaxBorrow(double value) noexcept { limits_.maxBorrow = value; }

    double GetMaxMargin() override { return limits_.maxMargin; }
    double GetMaxShort() override { return limits_.maxShort; }
    double GetExposure() override { return limits_.exposure; }
    double GetMaxBorrow() override { return limits_.maxBorrow; }
    void GetChecksum(CZorPtr<IZorBlockInteger>& out) override;

    uint64_t GetClassId() override { return kClassId; }
    // Exposure, margin, short, borrow: the first that differs decides.
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override;

    // Exposure, margin, short, borrow, then an empty bag.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // Hands the record out as IZorDataStreamable; the bag is read and dropped.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CQmrtPortParams() override = default;

    // What Serialize writes and Load reads, in the stored order.
    auto StoredFields() noexcept;

    QmrtPortLimits limits_;
};
