// Helpers shared by the orthonormal-basis tests.
#pragma once

#include "core/common/Object/Ptr.h"
#include "numerics/Algebra/Functions/OnBasis.h"

#include <cstdint>
#include <vector>

template <class Basis>
CZorPtr<IZorLabOnBasis> ZorTestBasis(uint64_t n, double a, double b)
{
    const auto basis = ZorNew<Basis>(n, a, b);
    return CZorPtr<IZorLabOnBasis>(static_cast<IZorLabOnBasis*>(basis.Get()));
}

// count values at x; slots the basis leaves alone keep -99.
inline std::vector<double> ZorTestValues(IZorLabOnBasis* basis, double x, uint64_t count)
{
    std::vector<double> values(count, -99.0);
    basis->Evaluate(x, values.data(), count);
    return values;
}

// The midpoint-rule integrals of phi_i phi_k over [a, b] on `steps` cells.
inline std::vector<std::vector<double>> ZorTestGram(IZorLabOnBasis* basis, uint64_t steps)
{
    double a = 0;
    double b = 0;
    basis->GetInterval(&a, &b);
    const uint64_t n = basis->GetCount();
    const double h = (b - a) / static_cast<double>(steps);
    std::vector<std::vector<double>> gram(n, std::vector<double>(n, 0.0));
    std::vector<double> values(n);
    for (uint64_t s = 0; s < steps; ++s) {
        basis->Evaluate(a + (static_cast<double>(s) + 0.5) * h, values.data(), n);
        for (uint64_t i = 0; i < n; ++i)
            for (uint64_t k = 0; k < n; ++k)
                gram[i][k] += values[i] * values[k] * h;
    }
    return gram;
}
