/*
 * Reads the single Index argument of a coordinate access and turns the one-based index into a
 * zero-based one, checked against the vector's dimension. Each failure returns an error with the
 * caller's site for that case and leaves index untouched.
 */
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/AcCoordinateIndex.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"

#include <cmath>
#include <string_view>

namespace {

constexpr const char16_t* kIndex = u"Index";
// 2^64, exactly representable.
constexpr double kTwoTo64 = 18446744073709551616.0;

// Tested as a double before any conversion: converting a negative, NaN or
// too large double to an unsigned integer is undefined.
bool IsWholeUnsigned(double v) noexcept
{
    // kTwoTo64 itself is excluded, so 2^64 is rejected while the largest double below it passes.
    return std::isfinite(v) && v >= 0 && v < kTwoTo64 && std::trunc(v) == v;
}

} // namespace

CZorPtr<IZorRc> ZorAcReadCoordinateIndex(IZorObjectMap* arguments, uint64_t count, const ZorAcCoordinateSites& sites,
                                         uint64_t& index)
{
    if (!arguments || arguments->GetCount() == 0)
        return ZorAccRcNew(sites.missing, ZorAccErrorCode::kMissingArgument, kIndex);

    CZorPtr<IZorObjectMapCursor> cursor;
    arguments->NewCursor(cursor);
    bool seen = false;
    uint64_t k = 1;
    while (cursor->Next()) {
        CZorPtr<IZorBase> key;
        cursor->GetKey(key);
        // An unlabelled argument is accepted as the index.
        if (key) {
            const auto label = CZorPtr<IZorString>::Query(key);
            if (!label)
                ZOR_TRACE();
            if (!label || XZorString::View(label) != std::u16string_view(kIndex))
                return ZorAccRcNew(sites.unknownLabel, ZorAccErrorCode::kUnknownArgumentLabel,
                                   label ? label->GetText() : nullptr);
        }
        // A second argument fails even when it repeats the Index label.
        if (seen)
            return ZorAccRcNew(sites.secondArgument, ZorAccErrorCode::kUnknownArgumentLabel, kIndex);
        seen = true;

        CZorPtr<IZorBase> value;
        cursor->GetValue(value);
        // A null value still counts as the one argument and leaves k at its default of 1, giving
        // index 0.
        if (!value)
            continue;
        const auto constant = CZorPtr<IZorAcrConstant>::Query(value);
        if (!constant)
            return ZorAccRcNew(sites.notConstant, ZorAccErrorCode::kArgumentType, kIndex);
        const double v = constant->Value();
        if (!IsWholeUnsigned(v))
            return ZorAccRcNew(sites.notWhole, ZorAccErrorCode::kArgumentType, kIndex);
        k = static_cast<uint64_t>(v);
    }
    // Index 0 wraps around to the largest value and so fails with the rest.
    if (k - 1 >= count)
        return ZorAccRcNew(sites.outOfRange, ZorAccErrorCode::kInvalidArgumentValue, kIndex);
    index = k - 1;
    return nullptr;
}
