/*
 * Draws random start points for the minimizer. The objective's GetScale supplies a centre and a
 * per-coordinate scale. An entropy-seeded standard normal generator moves each coordinate by scale
 * times a deviate. The first drawn point that no constraint rejects replaces params.startPoint.
 */
#include "numerics/Algebra/Functions/NormalPoint.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "core/common/Values/Random/NormalRand.h"
#include "core/common/Values/Random/RandomSource.h"

#include <cstdint>
#include <utility>

bool ZorLabDrawNormalPoint(ZorLabMinNdParams& params)
{
    IZorLabMinNdFunction* objective = params.objective.Get();
    if (!objective) {
        ZOR_TRACE();
        return false;
    }
    CZorPtr<IZorBlockReal> center;
    CZorPtr<IZorBlockReal> scale;
    double f0 = 0.0;
    double fs = 0.0;
    // n follows the centre alone, so a null centre gives zero-length points that only the
    // constraints judge; with no constraints either, the first empty point is taken.
    objective->GetScale(center, scale, f0, fs);
    const uint64_t n = center ? center->GetCount() : 0;
    const uint64_t m = objective->ConstraintCount();

    ZorRandomSource source;
    // Seeding from entropy makes each call draw different points. With mean 0 and sigma 1, each
    // coordinate's deviation is exactly its scale entry times a standard deviate.
    XZorRandWin::AddEntropy(source);
    XZorNormalRand normal;
    source.GetGenerator(normal.generator);
    normal.mean = 0.0;
    normal.sigma = 1.0;

    for (uint64_t draw = 0; draw < kZorLabNormalPointDraws; ++draw) {
        XZorBlockReal::Builder b;
        XZorBlockReal::New(b, n);
        for (uint64_t i = 0; i < n; ++i) {
            // A scale shorter than the centre reads as the block says (traced, 0).
            const double deviation = scale ? scale->Get(i) : 0.0;
            b->Set(i, center->Get(i) + deviation * normal.Next());
        }
        CZorPtr<IZorBlockReal> point;
        XZorBlockReal::Freeze(b, point);
        bool violated = false;
        // A constraint rejects the point only when its value is above 0. The loop stops at the
        // first rejection, so later constraints are not evaluated for that point.
        for (uint64_t j = 0; j < m && !violated; ++j)
            violated = objective->ConstraintValue(j, point.Get()) > 0.0;
        if (!violated) {
            params.startPoint = std::move(point);
            return true;
        }
    }
    // The constraints admit no point near the centre; the caller keeps its start.
    ZOR_TRACE();
    return false;
}
