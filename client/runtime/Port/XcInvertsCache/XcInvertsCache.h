// The unconstrained mean-variance weights of a symbol set: the inverse of
// the correlation block of the symbols that have a rate, regularized when it
// is nearly singular, applied to the rates scaled by the volatilities. Each
// selection's inverse is made once and kept, since the days of a simulation
// ask for the same selections again and again. Used by one thread at a time.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "numerics/Algebra/LinearAlgebra/MatrixInterfaces.h"

#include <cstdint>
#include <vector>

struct IQmrtXcInvertsCache : IZorBase {
    ZOR_INTERFACE(IQmrtXcInvertsCache, IZorBase, 0x36b12d291e24651b)

    // set: IQmrtSymbolExpectedValue or null per symbol, in matrix order.
    // out: Σ⁻¹μ, one weight per symbol; 0 for the symbols left out.
    virtual void Solve(CZorPtr<IZorBlockReal>& out, IZorArray* set) = 0;
};

class CQmrtXcInvertsCache final : public CZorBaseImpl<CZorObject, IQmrtXcInvertsCache> {
public:
    static constexpr uint64_t kClassId = 0x486c19b520b716c;

    // matrix is kept as IZorLabMatrix: the correlations, unit diagonal.
    explicit CQmrtXcInvertsCache(IZorBase* matrix);

    uint64_t GetClassId() override { return kClassId; }

    void Solve(CZorPtr<IZorBlockReal>& out, IZorArray* set) override;

    // The symmetric n × n inverse of the selection's block, zero outside the
    // selection; zero as a whole when the block cannot be inverted.
    CZorPtr<IZorLabMatrix> GetInverse(const std::vector<uint64_t>& selection);
    // How many inverses were computed rather than found.
    uint64_t InversionCount() const { return inversions_; }

private:
    ~CQmrtXcInvertsCache() override = default;

    void Invert(const std::vector<uint64_t>& selection, IZorLabMatrix* result);

    const CZorPtr<IZorLabMatrix> matrix_;
    uint64_t order_ = 0;
    // Selection (IZorBlockInteger of positions) → IZorLabMatrix.
    CZorPtr<IZorObjectMapV> inverses_;
    uint64_t inversions_ = 0;
};
