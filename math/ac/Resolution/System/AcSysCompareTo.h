// CompareFormulas(Formula1: a, Formula2: b): the structural order of two
// formula objects as a real constant, 0 for structurally equal ones.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Resolution/System/AcSystemObject.h"

#include <cstdint>

class CZorAcSysCompareTo final : public CZorAcSystemObject<0x4e04c3edd99bad19, IZorAcProcedurePointer> {
public:
    static constexpr uint64_t kMissingFirstSite = 0x4adde64ea9835a23;
    static constexpr uint64_t kUnlabelledSite = 0xd13a6c2d31b5ba42;
    static constexpr uint64_t kUnknownLabelSite = 0x7acde6fe69832a81;
    static constexpr uint64_t kMissingSecondSite = 0x5adde64eb9835a24;

    CZorAcSysCompareTo() = default;

    // Fails with 0x3006 for an unlabelled argument (no name) or a label
    // other than the two (named), then with 0x3004 naming "Object1" or
    // "Object2" for a missing formula.
    [[nodiscard]] CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) override;

private:
    ~CZorAcSysCompareTo() override = default;
};
