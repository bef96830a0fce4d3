#include "numerics/Algebra/LinearAlgebra/Eigenvalues.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "numerics/Algebra/LinearAlgebra/Matrix.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A pass ends the iteration when the largest off-diagonal element is no
// larger than this multiple of the last rotation's rounding residue.
constexpr double kResidualFactor = 8.0;
// ... or when it is negligible against the largest diagonal element.
constexpr double kNegligibleRatio = 1e-18;
// Relative to the largest input element: below it an angle's operands are noise.
constexpr double kTolerance = 1e-8;

class ZorLabJacobiWorker {
public:
    ZorLabJacobiWorker(IZorLabMatrix& input, uint64_t n)
        : a_(ZorNew<CZorLabMatrix>(n, n)), v_(ZorNew<CZorLabMatrix>(n, n)), deltaP_(n), deltaQ_(n), n_(n)
    {
        XZorLabMatrix::SetIdentity(v_.Get(), 1.0);
        double scale = 0.0;
        for (uint64_t i = 0; i < n; ++i) {
            for (uint64_t j = 0; j < n; ++j) {
                const double value = input.Get(i, j);
                a_->Set(i, j, value);
                if (i <= j && std::fabs(value) > scale)
                    scale = std::fabs(value);
            }
        }
        threshold_ = kTolerance * scale;
    }

    bool Iterate()
    {
        const uint64_t limit = 8 * (n_ * (n_ - 1) / 2);
        for (uint64_t rotations = 0;; ++rotations) {
            uint64_t p = 0;
            uint64_t q = 0;
            if (Converged(p, q))
                return true;
            if (rotations == limit)
                return false;
            Rotate(p, q);
        }
    }

    IZorLabMatrix& A() { return *a_; }
    IZorLabMatrix& V() { return *v_; }

private:
    // Scans rows 0 ... n-2 for the largest diagonal and off-diagonal
    // magnitudes (the first of equal ones wins) and tests convergence.
    bool Converged(uint64_t& p, uint64_t& q)
    {
        IZorLabMatrix& a = *a_;
        double diagonal = -1.0;
        double offDiagonal = -1.0;
        for (uint64_t j = 0; j + 1 < n_; ++j) {
            const double d = std::fabs(a.Get(j, j));
            if (d > diagonal)
                diagonal = d;
            for (uint64_t k = j + 1; k < n_; ++k) {
                const double e = std::fabs(a.Get(j, k));
                if (e > offDiagonal) {
                    offDiagonal = e;
                    p = j;
                    q = k;
                }
            }
        }
        if (offDiagonal <= kResidualFactor * residual_)
            return true;
        return offDiagonal < diagonal && offDiagonal / diagonal <= kNegligibleRatio;
    }

    void Angle(uint64_t p, uint64_t q, double& c, double& s)
    {
        IZorLabMatrix& a = *a_;
        const double e = a.Get(p, q);
        const double f = a.Get(p, p) - a.Get(q, q);
        const double l = std::sqrt(4.0 * e * e + f * f);
        if (l <= threshold_) {
            // (p, q) and the diagonal difference are both noise: turn by 45 degrees.
            c = std::sqrt(0.5);
            s = std::sqrt(1.0 - c * c);
        } else if (std::fabs(f) > threshold_) {
            const double theta = std::atan2(2.0 * e, f) / 2.0;
            c = std::cos(theta);
            s = std::sin(theta);
        } else {
            // Equal diagonal elements: atan2 would hinge on the noise in f.
            c = std::sqrt((std::fabs(f) / l + 1.0) * 0.5);
            s = std::sqrt(1.0 - c * c);
        }
        // The rotation must turn (p, q) towards zero, not away from it.
        const double u = (c * c - s * s) * e;
        const double w = s * c * f;
        if ((u > 0.0 && w < 0.0) || (u < 0.0 && w > 0.0))
            s = -s;
    }

    void Rotate(uint64_t p, uint64_t q)
    {
        double c = 1.0;
        double s = 0.0;
        Angle(p, q, c, s);
        IZorLabMatrix& a = *a_;

        // Both increments come from the values before the step; adding an
        // increment keeps more of a value near 1 than recomputing it would.
        for (uint64_t i = 0; i < n_; ++i) {
            const double ap = a.Get(p, i);
            const double aq = a.Get(q, i);
            deltaP_[i] = (c - 1.0) * ap + s * aq;
            deltaQ_[i] = (c - 1.0) * aq - s * ap;
        }
        for (uint64_t i = 0; i < n_; ++i) {
            a.Set(p, i, a.Get(p, i) + deltaP_[i]);
            a.Set(q, i, a.Get(q, i) + deltaQ_[i]);
        }
        RotateColumns(a, p, q, c, s);

        // Rounding leaves A slightly asymmetric; averaging the touched rows
        // and columns keeps the next pass's scan of the upper triangle honest.
        for (uint64_t i = 0; i < n_; ++i) {
            Symmetrize(a, i, p);
            Symmetrize(a, i, q);
        }
        residual_ = (std::fabs(a.Get(p, q)) + std::fabs(a.Get(q, p))) / 2.0;
        if (!(residual_ < threshold_))
            ZOR_TRACE();

        RotateColumns(*v_, p, q, c, s);
    }

    void RotateColumns(IZorLabMatrix& m, uint64_t p, uint64_t q, double c, double s)
    {
        for (uint64_t i = 0; i < n_; ++i) {
            const double mp = m.Get(i, p);
            const double mq = m.Get(i, q);
            deltaP_[i] = (c - 1.0) * mp + s * mq;
            deltaQ_[i] = (c - 1.0) * mq - s * mp;
        }
        for (uint64_t i = 0; i < n_; ++i) {
            m.Set(i, p, m.Get(i, p) + deltaP_[i]);
            m.Set(i, q, m.Get(i, q) + deltaQ_[i]);
        }
    }

    static void Symmetrize(IZorLabMatrix& m, uint64_t i, uint64_t j)
    {
        const double mean = (m.Get(i, j) + m.Get(j, i)) / 2.0;
        m.Set(i, j, mean);
        m.Set(j, i, mean);
    }

    CZorPtr<CZorLabMatrix> a_;
    CZorPtr<CZorLabMatrix> v_;
    double residual_ = 0.0;
    double threshold_ = 0.0;
    std::vector<double> deltaP_;
    std::vector<double> deltaQ_;
    uint64_t n_;
};

CZorPtr<IZorBlockReal> Diagonal(IZorLabMatrix& a, uint64_t n)
{
    XZorBlockReal::Builder b;
    XZorBlockReal::New(b, n);
    for (uint64_t i = 0; i < n; ++i)
        b->Set(i, a.Get(i, i));
    CZorPtr<IZorBlockReal> out;
    XZorBlockReal::Freeze(b, out);
    return out;
}

// V's columns scaled to length 1; a zero column stays as it is.
CZorPtr<IZorArray> NormalizedColumns(IZorLabMatrix& v, uint64_t n)
{
    XZorArray::Builder vectors;
    XZorArray::NewSized(vectors, n);
    for (uint64_t j = 0; j < n; ++j) {
        double squares = 0.0;
        for (uint64_t k = 0; k < n; ++k)
            squares += v.Get(k, j) * v.Get(k, j);
        double norm = std::sqrt(squares);
        if (norm == 0.0)
            norm = 1.0;
        XZorBlockReal::Builder b;
        XZorBlockReal::New(b, n);
        for (uint64_t k = 0; k < n; ++k)
            b->Set(k, v.Get(k, j) / norm);
        CZorPtr<IZorBlockReal> column;
        XZorBlockReal::Freeze(b, column);
        vectors->Set(j, column.Get());
    }
    CZorPtr<IZorArray> out;
    XZorArray::Freeze(vectors, out);
    return out;
}

} // namespace

bool XZorLabEigenvalues::Compute()
{
    if (!matrix) {
        ZOR_TRACE();
        return false;
    }
    uint64_t n = 0;
    uint64_t cols = 0;
    matrix->GetSize(&n, &cols);
    if (cols != n)
        ZOR_TRACE();

    ZorLabJacobiWorker worker(*matrix, n);
    const bool converged = n <= 1 || worker.Iterate();
    eigenvalues = Diagonal(worker.A(), n);
    eigenvectors = NormalizedColumns(worker.V(), n);
    return converged;
}

void XZorLabEigenvalues::ToEigenbasis(IZorBlockReal* vector, CZorPtr<IZorBlockReal>& out)
{
    out.Reset();
    if (!eigenvectors) {
        ZOR_TRACE();
        return;
    }
    const uint64_t n = eigenvectors->GetCount();
    if (!vector || vector->GetCount() != n)
        ZOR_TRACE();

    XZorBlockReal::Builder b;
    XZorBlockReal::New(b, n);
    if (vector) {
        for (uint64_t i = 0; i < n; ++i) {
            const auto e = ZorArrayGetAs<IZorBlockReal>(eigenvectors.Get(), i);
            if (!e) {
                ZOR_TRACE();
                continue;
            }
            double dot = 0.0;
            for (uint64_t k = 0; k < n; ++k)
                dot += e->Get(k) * vector->Get(k);
            b->Set(i, dot);
        }
    }
    XZorBlockReal::Freeze(b, out);
}
