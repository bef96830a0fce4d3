/*
 * Collects one evaluation of the objective. Reset(order) prepares storage for that order, the
 * objective calls the setters, and the minimizer reads the result back through the cache getters.
 * Derivatives are scaled as they arrive; the value is kept raw and is scaled only by
 * GetScaledValue.
 */
#include "numerics/Minimization/MinNd/MinNdValueCallback.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/Blocks/BlockBuilders.h"

#include <cstdint>

CZorLabMinNdValueCallback::CZorLabMinNdValueCallback(uint64_t n, IZorLabMinNdScale* scale) : n_(n), scale_(scale)
{
    if (!scale)
        ZOR_TRACE();
}

void CZorLabMinNdValueCallback::SetGradient(double g, uint64_t i)
{
    if (!gradient_ || i >= n_ || !scale_) {
        ZOR_TRACE();
        return;
    }
    // g = 3 with s_i = 2 and fs = 4 stores 3 * 2 / 4 = 1.5.
    gradient_->Set(i, scale_->ScaleGradient(g, i));
}

void CZorLabMinNdValueCallback::SetHessian(double h, uint64_t i, uint64_t j)
{
    if (!hessian_ || i >= n_ || j >= n_ || !scale_) {
        ZOR_TRACE();
        return;
    }
    hessian_->Set(i, j, scale_->ScaleHessian(h, i, j));
}

void CZorLabMinNdValueCallback::Reset(uint64_t order)
{
    if (order > 2) {
        ZOR_TRACE();
        order = 2;
    }
    order_ = order;
    value_ = 0.0;
    if (order == 0) {
        // At order 0 both blocks are dropped, so any derivative set afterwards is traced.
        gradient_.Reset();
        hessian_.Reset();
        return;
    }
    // Kept blocks are zeroed in place: one allocation per cache, not per step.
    if (gradient_) {
        for (uint64_t i = 0; i < n_; ++i)
            gradient_->Set(i, 0.0);
    } else {
        XZorBlockRealM::New(gradient_, n_);
    }
    if (order == 1) {
        hessian_.Reset();
        return;
    }
    if (hessian_) {
        // Only pairs with j >= i are set, one per symmetric pair.
        for (uint64_t i = 0; i < n_; ++i)
            for (uint64_t j = i; j < n_; ++j)
                hessian_->Set(i, j, 0.0);
    } else {
        hessian_ = ZorNew<CZorLabSymmetricMatrix>(n_);
    }
}

double CZorLabMinNdValueCallback::GetScaledValue()
{
    if (!scale_) {
        ZOR_TRACE();
        return value_;
    }
    return scale_->ValueToScaled(value_);
}

void CZorLabMinNdValueCallback::GetGradient(CZorPtr<IZorBlockReal>& out)
{
    // Hands out the cache's own block, so the next Reset zeroes what a caller still holds.
    out.Assign(gradient_.Get());
}

void CZorLabMinNdValueCallback::GetHessian(CZorPtr<IZorLabMatrix>& out)
{
    out.Assign(hessian_.Get());
}
