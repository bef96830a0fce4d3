// Normal deviates from a generator, one per call.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/Random/RandomGenerator.h"

struct XZorNormalRand {
    // A holder that already has a generator fills the fields directly.
    CZorPtr<IZorRandomGenerator> generator;
    double mean = 0.0;
    double sigma = 1.0;

    // Takes a generator seeded with machine entropy.
    void Init(double mean, double sigma);
    // The cosine branch of Box-Muller; the sine branch is not used, so each
    // deviate costs two uniform draws.
    double Next();
};
