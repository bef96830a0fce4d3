/*
 * Builds the curve each line search follows, from the scaled gradient and, when there is one, the
 * Hessian. The factory tries the eigenbasis trajectory first and falls back to the
 * steepest-descent line. Both types write each point into their one working block w_ and hand that
 * block out, so a point is overwritten by the next At call. GetRange gives the first step to try
 * and passes stopAfterFirst back through flag.
 */
#include "numerics/Minimization/MinNd/MinNdTrajectory.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "numerics/Algebra/LinearAlgebra/Eigenvalues.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

CZorLabMinNdD1Trajectory::CZorLabMinNdD1Trajectory(IZorBlockReal* gradient, bool stopAfterFirst)
    : g_(gradient), n_(gradient ? gradient->GetCount() : 0), flag_(stopAfterFirst)
{
    if (!gradient)
        ZOR_TRACE();
    // With a null gradient n_ is 0, so At writes nothing and never reads g_.
    XZorBlockRealM::New(w_, n_);
}

double CZorLabMinNdD1Trajectory::GetRange(bool& flag)
{
    flag = flag_;
    return kRange;
}

void CZorLabMinNdD1Trajectory::At(double x, CZorPtr<IZorBlockReal>& out)
{
    // x = 0.1 with g = {2, -4} gives {-0.2, 0.4}.
    for (uint64_t i = 0; i < n_; ++i)
        w_->Set(i, -x * g_->Get(i));
    out.Assign(w_.Get());
}

bool CZorLabMinNdD2Trajectory::Build(IZorBlockReal* gradient, IZorLabMatrix* hessian, double accuracy,
                                     bool stopAfterFirst, bool& stationary)
{
    stationary = false;
    flag_ = stopAfterFirst;
    if (!gradient || !hessian) {
        ZOR_TRACE();
        return false;
    }
    n_ = gradient->GetCount();
    XZorBlockRealM::New(w_, n_);

    XZorLabEigenvalues eigen;
    eigen.matrix.Assign(hessian);
    // Returning false here makes the factory fall back to the steepest-descent line.
    if (!eigen.Compute())
        return false;
    CZorPtr<IZorBlockReal> gt;
    eigen.ToEigenbasis(gradient, gt);
    if (!gt || !eigen.eigenvalues || !eigen.eigenvectors) {
        ZOR_TRACE();
        return false;
    }
    gt_.assign(n_, 0.0);
    lambda_.assign(n_, 0.0);
    // v_ holds n_ rows of n_ values each, one row per eigenvector.
    v_.assign(n_ * n_, 0.0);
    for (uint64_t i = 0; i < n_; ++i) {
        gt_[i] = gt->Get(i);
        lambda_[i] = eigen.eigenvalues->Get(i);
        const auto vector = ZorArrayGetAs<IZorBlockReal>(eigen.eigenvectors.Get(), i);
        // A missing eigenvector leaves its row zero, so that component adds nothing in At.
        for (uint64_t k = 0; vector && k < n_; ++k)
            v_[i * n_ + k] = vector->Get(k);
    }

    stationary = true;
    range_ = kNewtonRange;
    lref_ = 0.0;
    for (uint64_t i = 0; i < n_; ++i) {
        // Example: l = {2, 0.5}, gt = {0.001, 0.1} and accuracy 0.01 give |0.0005| and |0.2|, so
        // the point is not stationary and the range stays 1.
        if (lambda_[i] <= 0.0) {
            stationary = false;
            range_ = kIndefiniteRange;
        } else if (std::fabs(gt_[i] / lambda_[i]) > accuracy) {
            stationary = false;
        }
        lref_ = std::max(lref_, std::fabs(lambda_[i]));
    }
    // lref_ is 0 only when every eigenvalue is 0 or n_ is 0; 1 keeps the divisions in At finite.
    if (lref_ == 0.0)
        lref_ = 1.0;
    return true;
}

double CZorLabMinNdD2Trajectory::GetRange(bool& flag)
{
    flag = flag_;
    return range_;
}

void CZorLabMinNdD2Trajectory::At(double x, CZorPtr<IZorBlockReal>& out)
{
    for (uint64_t k = 0; k < n_; ++k)
        w_->Set(k, 0.0);
    double d = 1.0 - x;
    double e = 1.0;
    if (d < 0.0) {
        d = -d;
        e = -1.0;
    }
    for (uint64_t i = 0; i < n_; ++i) {
        double c;
        if (lambda_[i] == 0.0) {
            c = -x / lref_;
        } else {
            // At x = 1, d = 0 and p = 0, so c = -1 / l_i and the component is -gt_i / l_i, the
            // Newton step. Using 0 for p avoids pow(0, negative), which is infinite.
            const double p = d > 0.0 ? std::pow(d, lambda_[i] / lref_) : 0.0;
            c = (e * p - 1.0) / lambda_[i];
        }
        const double a = c * gt_[i];
        // Adds a times eigenvector i, taking the point from the eigenbasis back to coordinates.
        const double* v = &v_[i * n_];
        for (uint64_t k = 0; k < n_; ++k)
            w_->Set(k, w_->Get(k) + a * v[k]);
    }
    out.Assign(w_.Get());
}

void ZorLabCreateMinNdTrajectory(IZorBlockReal* gradient, IZorLabMatrix* hessian, double accuracy,
                                 bool stopAfterFirst, bool& stationary, CZorPtr<IZorLabMinNdTrajectory>& out)
{
    stationary = false;
    if (hessian) {
        auto d2 = ZorNew<CZorLabMinNdD2Trajectory>();
        if (d2->Build(gradient, hessian, accuracy, stopAfterFirst, stationary)) {
            out = std::move(d2);
            return;
        }
        // Only the steepest-descent line is returned past this point, always with stationary
        // false.
        stationary = false;
    }
    out = ZorNew<CZorLabMinNdD1Trajectory>(gradient, stopAfterFirst);
}
