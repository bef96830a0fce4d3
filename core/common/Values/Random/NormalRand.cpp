/*
 * Turns pairs of uniform draws into normal deviates scaled by sigma and shifted by mean.
 */
#include "core/common/Values/Random/NormalRand.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/Random/RandomSource.h"

#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;

} // namespace

void XZorNormalRand::Init(double newMean, double newSigma)
{
    ZorRandomSource source;
    XZorRandWin::AddEntropy(source);
    source.GetGenerator(generator);
    mean = newMean;
    sigma = newSigma;
}

double XZorNormalRand::Next()
{
    if (!generator) {
        ZOR_TRACE();
        // Without Init or a generator set by hand, every call traces and returns mean.
        return mean;
    }
    double v = 0.0;
    for (;;) {
        // 1 - u maps [0, 1) onto (0, 1], so log(v) is finite. Any value outside that range is
        // traced and redrawn.
        v = 1.0 - generator->NextUniform();
        if (v > 0.0 && v <= 1.0)
            break;
        ZOR_TRACE();
    }
    const double r = std::sqrt(-2.0 * std::log(v)) * sigma;
    const double u2 = generator->NextUniform();
    return std::cos(kTwoPi * u2) * r + mean;
}
