// A generic (discrete) optimization variable as the session records it: its
// Id, the number of candidate values, the parameters of the random draw and
// the index chosen for this compile pass.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"

#include <cstdint>

struct IQmcxDiscreteVariable : IZorBase {
    ZOR_INTERFACE(IQmcxDiscreteVariable, IZorBase, 0x745df6b69a24b9de)

    virtual void GetId(CZorPtr<IZorString>& out) = 0;
    virtual uint64_t GetCount() = 0;
    // Counted from 0, as the index.
    virtual double GetIndexMean() = 0;
    virtual double GetIndexDeviation() = 0;
    // Counted from 0, below the count.
    virtual uint64_t GetIndex() = 0;
};

class CQmcxDiscreteVariable final : public CZorBaseImpl<CZorObject, IQmcxDiscreteVariable> {
public:
    static constexpr uint64_t kClassId = 0xff44c6be67975db8;

    // Values the session never passes (no Id, count 0, a deviation not above
    // 0, an index not below the count) are traced and kept as given.
    CQmcxDiscreteVariable(IZorString* id, uint64_t count, double indexMean, double indexDeviation, uint64_t index);

    uint64_t GetClassId() override { return kClassId; }
    // Id, IndexMean, IndexDeviation, count, then index; another class is
    // traced and ordered by class id.
    int64_t Compare(IZorClassId* other) override;
    // Wraps around.
    uint64_t Hash() override;

    void GetId(CZorPtr<IZorString>& out) override { out = id_; }
    uint64_t GetCount() override { return count_; }
    double GetIndexMean() override { return indexMean_; }
    double GetIndexDeviation() override { return indexDeviation_; }
    uint64_t GetIndex() override { return index_; }

private:
    ~CQmcxDiscreteVariable() override = default;

    const CZorPtr<IZorString> id_;
    const uint64_t count_;
    const double indexMean_;
    const double indexDeviation_;
    const uint64_t index_;
};
