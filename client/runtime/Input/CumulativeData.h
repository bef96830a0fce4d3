// CQmrtCumulativeData: one cycle of a strategy's cumulative run: its figures
// over history and the symbols it met; cycle 0 also carries the model
// weights, the symbols' correlation matrix and the validity span. Immutable.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "numerics/Algebra/LinearAlgebra/MatrixInterfaces.h"

#include <cstdint>

struct IQmrtCumulativeData : IZorBase {
    ZOR_INTERFACE(IQmrtCumulativeData, IZorBase, 0xb51c0e03be704998)

    // IZorString elements; position i is row and column i of the matrix.
    virtual void GetSymbols(CZorPtr<IZorArray>& out) = 0;
    // One weight per model, in the project input's order.
    virtual void GetBlock(CZorPtr<IZorBlockReal>& out) = 0;
    virtual void GetMatrix(CZorPtr<IZorLabMatrix>& out) = 0;
    virtual double GetGrowth() = 0;
    virtual double GetRateDeviation() = 0;
    virtual double GetIndexGrowth() = 0;
    virtual double GetIndexDeviation() = 0;
    virtual double GetYears() = 0;
    // Microseconds.
    virtual void GetValiditySpan(int64_t& out) = 0;
    virtual uint64_t GetCycleIndex() = 0;
    // Cycle 0, with block, matrix and validity span.
    virtual bool IsDetailed() = 0;
};

// The strategy's figures over one cycle's history, in their stored order.
struct QmrtCumulativeStatistics {
    double growth = 0;
    double rateDeviation = 0;
    double indexGrowth = 0;
    double indexDeviation = 0;
    double years = 0;
};

class CQmrtCumulativeData final : public CZorBaseImpl<CZorObject, IQmrtCumulativeData, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0x36b526c267d1a0ee;
    // What the loader hands a read record out as.
    using LoadedAs = IZorDataStreamable;

    CQmrtCumulativeData() noexcept = default;
    // Objects of the wrong kind are taken as none; no symbols is traced and
    // written, but such a record is refused when read back.
    CQmrtCumulativeData(IZorBase* symbols, IZorBase* block, IZorBase* matrix,
                        const QmrtCumulativeStatistics& statistics, const int64_t& validitySpan, uint64_t cycleIndex,
                        bool detailed) noexcept;

    void GetSymbols(CZorPtr<IZorArray>& out) override { out = symbols_; }
    void GetBlock(CZorPtr<IZorBlockReal>& out) override { out = block_; }
    void GetMatrix(CZorPtr<IZorLabMatrix>& out) override { out = matrix_; }
    double GetGrowth() override { return statistics_.growth; }
    double GetRateDeviation() override { return statistics_.rateDeviation; }
    double GetIndexGrowth() override { return statistics_.indexGrowth; }
    double GetIndexDeviation() override { return statistics_.indexDeviation; }
    double GetYears() override { return statistics_.years; }
    void GetValiditySpan(int64_t& out) override { out = validitySpan_; }
    uint64_t GetCycleIndex() override { return cycleIndex_; }
    bool IsDetailed() override { return detailed_; }

    uint64_t GetClassId() override { return kClassId; }

    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CQmrtCumulativeData() override = default;

    // What Serialize writes and Load reads, in the stored order.
    auto StoredFields() noexcept;

    CZorPtr<IZorArray> symbols_;
    CZorPtr<IZorBlockReal> block_;
    CZorPtr<IZorLabMatrix> matrix_;
    QmrtCumulativeStatistics statistics_;
    int64_t validitySpan_ = 0;
    uint64_t cycleIndex_ = 0;
    bool detailed_ = false;
};
