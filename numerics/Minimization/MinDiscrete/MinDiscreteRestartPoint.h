// CZorLabMinDiscreteRestartPoint: what a discrete search has learned (the
// visited points with their values, the local minima and the point it was
// working on), stored with a solution so that a later search resumes with it.
// Immutable once built.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "numerics/Minimization/MinDiscrete/MinDiscreteInterfaces.h"

#include <cstdint>

class CZorLabMinDiscreteRestartPoint final
    : public CZorBaseImpl<CZorObject, IZorLabMinDiscreteRestartPoint, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0xd8c16b922f861d8c;

    // Empty: no maps, no current point.
    CZorLabMinDiscreteRestartPoint() noexcept = default;
    // Copies of the three, so that the minimizer can go on changing its own.
    CZorLabMinDiscreteRestartPoint(IZorObjectMap* visited, IZorBlockInteger* current, IZorObjectMap* localMinima);

    uint64_t GetClassId() override { return kClassId; }

    // 0 without a visited map.
    uint64_t GetEvaluatedCount() override;
    uint64_t GetExcludedCount() override;

    // Current point, visited map, local-minima map, each as an object.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // Hands the restart point out as IZorDataStreamable. The maps must be
    // object maps and the current point an integer block or null.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

    IZorObjectMap* Visited() const noexcept { return visited_.Get(); }
    IZorBlockInteger* Current() const noexcept { return current_.Get(); }
    IZorObjectMap* LocalMinima() const noexcept { return localMinima_.Get(); }

private:
    ~CZorLabMinDiscreteRestartPoint() override = default;

    CZorPtr<IZorObjectMap> visited_;
    CZorPtr<IZorBlockInteger> current_;
    CZorPtr<IZorObjectMap> localMinima_;
};

// Visited points with a value (evaluated) and with a null value (excluded).
void ZorLabCountVisited(IZorObjectMap* visited, uint64_t* evaluated, uint64_t* excluded);
