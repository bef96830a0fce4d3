// The three moves of the discrete search: drawing a start point, probing the
// neighbours of the current point, and descending from it along the slopes
// the probe found.
#include "numerics/Minimization/MinDiscrete/MinDiscrete.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "core/common/Values/Random/NormalRand.h"
#include "core/common/Values/Random/RandomSource.h"
#include "core/common/Values/Reals.h"
#include "numerics/Minimization/MinDiscrete/MinDiscreteIndex.h"

#include <cmath>
#include <cstdint>
#include <vector>

// Returns with found true only after storing an unvisited valid point in current_; on stop, a
// fully visited grid or too many attempts it returns null with found false and current_ untouched.
CZorPtr<IZorRc> CZorLabMinDiscrete::DrawStart(bool& found)
{
    found = false;
    ZorRandomSource source;
    XZorRandWin::AddEntropy(source);
    XZorNormalRand normal;
    source.GetGenerator(normal.generator);

    // A deviation so narrow that the normal draw keeps landing on visited
    // points would otherwise spin here for the full attempt budget.
    uint64_t visitedInARow = 0;
    for (uint64_t attempts = 0;;) {
        if (stop_.load(std::memory_order_acquire))
            return nullptr;
        // After kVisitedBeforeUniform visited valid draws in a row every coordinate skips the
        // normal draws and comes from the uniform fallback.
        const bool uniformOnly = visitedInARow >= kVisitedBeforeUniform;
        // grid becomes the product of all range sizes, the number of distinct points, rebuilt on
        // each attempt.
        uint64_t grid = 1;
        for (uint64_t i = 0; i < n_; ++i) {
            const ZorLabMinDiscreteRange& range = ranges_[i];
            const uint64_t size = XZorLabMinDiscreteIndex::Size(range.lo, range.hi);
            if (size == 0 || static_cast<int64_t>(size) < 0)
                ZOR_TRACE();
            grid *= size;

            normal.mean = range.mean;
            normal.sigma = range.deviation;
            bool accepted = false;
            int64_t v = 0;
            // Each coordinate gets up to kNormalDraws normal deviates, shifted by 0.5 before
            // truncation, until one lands in [lo, hi].
            for (uint64_t draw = 0; draw < kNormalDraws && !accepted && !uniformOnly; ++draw) {
                // A deviate beyond the 64-bit range counts as outside [lo, hi].
                accepted = XZorLabMinDiscreteIndex::Truncate(normal.Next() + 0.5, v) && range.lo <= v &&
                           v <= range.hi;
            }
            if (!accepted) {
                // Uniform fallback: with lo 2, hi 5 and u 0.4, d = 2 + 3 * 0.4 + 0.5 = 3.7 before
                // TruncateInto.
                const double u = normal.generator->NextUniform();
                const double d = (static_cast<double>(range.hi) - static_cast<double>(range.lo)) * u +
                                 static_cast<double>(range.lo) + 0.5;
                v = XZorLabMinDiscreteIndex::TruncateInto(d, range.lo, range.hi);
            }
            indices_[i] = v;
        }
        const CZorPtr<IZorBlockInteger> point = NewPoint(indices_);
        if (!IsValid(point.Get())) {
            // Remembered as excluded, so that the grid count below sees it.
            visited_->Set(point.Get(), nullptr);
            // Only visited valid draws count toward the uniform switch, so an excluded draw
            // restarts the run.
            visitedInARow = 0;
        } else {
            CZorPtr<IZorBase> stored;
            visited_->Get(stored, point.Get(), nullptr);
            if (!stored) {
                current_ = point;
                found = true;
                return nullptr;
            }
            ++visitedInARow;
        }
        // Every grid point visited, evaluated or excluded: no start is left to draw.
        if (visited_->GetCount() >= grid)
            return nullptr;
        // attempts is checked after incrementing, so at most kStartAttempts + 1 points are drawn.
        if (++attempts > kStartAttempts)
            return nullptr;
    }
}

// Fills direction_ with one slope per coordinate from the unit neighbours of current_; isMinimum
// is set, and current_ recorded in localMinima_, only when no neighbour is lower. A centre or
// valid neighbour without a known value returns early with direction_ untouched.
CZorPtr<IZorRc> CZorLabMinDiscrete::Probe(bool& isMinimum)
{
    isMinimum = false;
    Looked center;
    if (auto rc = Lookup(current_.Get(), center))
        return ZorRcStack(0x2870a929bbae6ec2, rc);
    if (!center.known)
        return nullptr;
    const double f0 = center.value;

    XZorBlockReal::Builder direction;
    XZorBlockReal::New(direction, n_);
    for (uint64_t i = 0; i < n_; ++i)
        indices_[i] = current_->Get(i);
    double sumOfSquares = 0.0;
    bool descent = false;
    for (uint64_t i = 0; i < n_; ++i) {
        // Both sides default to f0, so a skipped neighbour counts as level.
        double f[2] = {f0, f0};
        const int64_t at = indices_[i];
        for (int side = 0; side < 2; ++side) {
            const int64_t step = side == 0 ? -1 : 1;
            // A neighbour beyond the 64-bit range lies beyond every range too.
            if ((step < 0 && at == INT64_MIN) || (step > 0 && at == INT64_MAX))
                continue;
            indices_[i] = at + step;
            const CZorPtr<IZorBlockInteger> neighbour = NewPoint(indices_);
            indices_[i] = at;
            // Outside its range or excluded: it counts as level with P.
            if (!IsValid(neighbour.Get()))
                continue;
            Looked looked;
            if (auto rc = Lookup(neighbour.Get(), looked))
                return ZorRcStack(0x49951f057bf4cc60, rc);
            if (!looked.known)
                return nullptr;
            f[side] = looked.value;
        }
        const double below = f[0];
        const double above = f[1];
        // Second difference along i, e.g. below 3, f0 5, above 9 gives 2.
        const double d2 = (below + above) - 2.0 * f0;
        // Positive when the lower neighbour is at -1: f0 5, below 3, above 7 gives 2; below 7,
        // above 3 gives -2. Descend moves against this sign.
        double g = below < above ? f0 - below : above - f0;
        // Neither neighbour lower: the slope is 0 even when they differ, e.g. below 6, above 7.
        if (!(above < f0) && !(below < f0))
            g = 0.0;
        if (g != 0.0)
            descent = true;
        direction->Set(i, g);
        sumOfSquares += d2 * d2;
    }
    XZorBlockReal::Freeze(direction, direction_);
    // Root mean square of the second differences: n 2 with d2 2 and 4 gives sqrt(10), about 3.16;
    // this is the value localMinima_ keeps for the point.
    const double curvature = std::sqrt(sumOfSquares / static_cast<double>(n_));
    if (!descent) {
        isMinimum = true;
        const auto real = ZorNew<CZorReal>(curvature);
        localMinima_->Set(current_.Get(), static_cast<IZorRealV*>(real.Get()));
    }
    return nullptr;
}

// Writes p + slope * x per coordinate into indices_, each clamped to its range; true when some
// coordinate with a non-zero slope escaped clamping.
bool CZorLabMinDiscrete::StepIndices(IZorBlockInteger* p, double x)
{
    bool movedFreely = false;
    for (uint64_t i = 0; i < n_; ++i) {
        const double slope = direction_->Get(i);
        int64_t offset = 0;
        // A slope that is not a number moves nothing.
        if (!XZorLabMinDiscreteIndex::Truncate(slope * x, offset))
            offset = std::isnan(slope * x) ? 0 : (slope * x > 0.0 ? INT64_MAX : INT64_MIN);
        int64_t v = XZorLabMinDiscreteIndex::SaturatingAdd(p->Get(i), offset);
        bool clamped = false;
        if (v < ranges_[i].lo) {
            v = ranges_[i].lo;
            clamped = true;
        } else if (v > ranges_[i].hi) {
            v = ranges_[i].hi;
            clamped = true;
        }
        if (!clamped && slope != 0.0)
            movedFreely = true;
        indices_[i] = v;
    }
    return movedFreely;
}

// Moves current_ to the lowest point found against direction_ and sets moved only when it is
// strictly below the start value; a needed unknown value returns early without moving.
CZorPtr<IZorRc> CZorLabMinDiscrete::Descend(bool& moved)
{
    moved = false;
    const CZorPtr<IZorBlockInteger> p = current_;
    Looked start;
    if (auto rc = Lookup(p.Get(), start))
        return ZorRcStack(0x0c3a13388ee4eb7e, rc);
    if (!start.known)
        return nullptr;
    const double f0 = start.value;

    double steepest = 0.0;
    uint64_t steepestAt = 0;
    // A null direction_ leaves steepest at 0, which ends the descent below.
    for (uint64_t i = 0; direction_ && i < n_; ++i) {
        const double slope = std::fabs(direction_->Get(i));
        if (slope > steepest) {
            steepest = slope;
            steepestAt = i;
        }
    }
    if (steepest == 0.0 || !std::isfinite(steepest)) {
        ZOR_TRACE();
        return nullptr;
    }

    CZorPtr<IZorBlockInteger> best = p;
    double fbest = f0;
    // Consecutive step lengths mostly give the same candidate; it is
    // looked up once, and only its free-move test is repeated.
    std::vector<int64_t> previous;
    Candidate candidate;
    for (int64_t k = -1; k <= kLineSteps; ++k) {
        // The steepest coordinate moves about 1 + 0.001k units: steepest 4, k 0 gives s 0.25,
        // offset -1 there and -0.5 for a slope of 2.
        const double s = (1.0 + 0.001 * static_cast<double>(k)) / steepest;
        const bool movedFreely = StepIndices(p.Get(), -s);
        // previous starts empty, so the first step is always looked up.
        if (indices_ != previous) {
            previous = indices_;
            candidate = {};
            candidate.point = NewPoint(indices_);
            // Excluded candidates get no lookup and never become best.
            if (function_->IsExcluded(candidate.point.Get())) {
                candidate.excluded = true;
            } else {
                if (auto rc = Lookup(candidate.point.Get(), candidate.looked))
                    return ZorRcStack(0x1dac755e67d7355c, rc);
                if (!candidate.looked.known)
                    return nullptr;
            }
        }
        // Once every moving coordinate is clamped, longer steps give nothing new.
        if (!movedFreely)
            break;
        if (candidate.excluded)
            continue;
        // The first candidate above best ends the line; an equal one continues without replacing
        // best.
        if (candidate.looked.value > fbest)
            break;
        if (candidate.looked.value < fbest) {
            best = candidate.point;
            fbest = candidate.looked.value;
        }
    }

    // One unit against the steepest slope: the probe found it lower, so the
    // line search should have found it or better.
    for (uint64_t i = 0; i < n_; ++i)
        indices_[i] = p->Get(i);
    indices_[steepestAt] =
        XZorLabMinDiscreteIndex::SaturatingAdd(indices_[steepestAt], direction_->Get(steepestAt) > 0.0 ? -1 : 1);
    const CZorPtr<IZorBlockInteger> q = NewPoint(indices_);
    Looked atQ;
    if (auto rc = Lookup(q.Get(), atQ))
        return ZorRcStack(0xe4375560f065b2c6, rc);
    if (!atQ.known) {
        ZOR_TRACE();
        return nullptr;
    }
    if (atQ.value >= f0)
        ZOR_TRACE();
    if (atQ.value < fbest) {
        ZOR_TRACE();
        best = q;
        fbest = atQ.value;
    }
    // An equal value does not count as a move.
    if (fbest < f0) {
        current_ = best;
        moved = true;
    } else {
        ZOR_TRACE();
    }
    return nullptr;
}
