/*
 * Turns a call with labelled real arguments into a real function counting seconds. Call walks the
 * arguments, scales each value by its label's unit expressed in seconds, collects the products and
 * sums them with MakeSumOfList. The procedure object itself carries only a mode, used for
 * comparison and hashing.
 */
#include "math/ac/Functions/Structures/Time/AcTimeSpaceProcedure.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/System/Times/TimeValue.h"
#include "core/common/Values/String.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/AcProcedureArguments.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/AcrProduct.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSum/AcrSum.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"

#include <string_view>
#include <utility>

namespace {

constexpr uint64_t kUnlabelledSite = 0x7165c8d2c8f78d4c;
constexpr uint64_t kNotRealSite = 0xcdb652115d3b5b0c;
constexpr uint64_t kUnknownLabelSite = 0xacea1203399e852a;

// 0 for an unknown label.
int64_t UnitOf(std::u16string_view label)
{
    // Labels are matched exactly, case included; any other text gives 0, which Call reports as an
    // unknown label.
    if (label == u"Years")
        return ZorMicrosecondsPerYear;
    if (label == u"Months")
        return ZorMicrosecondsPerMonth;
    if (label == u"Days")
        return ZorMicrosecondsPerDay;
    if (label == u"Hours")
        return ZorMicrosecondsPerHour;
    if (label == u"Minutes")
        return ZorMicrosecondsPerMinute;
    if (label == u"Seconds")
        return ZorMicrosecondsPerSecond;
    return 0;
}

} // namespace

int64_t CZorAcTimeSpaceProcedure::Compare(IZorClassId* other)
{
    // Ordering a null or foreign object by class id keeps the cast below to objects of this class.
    if (!other || other->GetClassId() != kClassId) {
        ZOR_TRACE();
        return ZorComparable::CompareClassIds(AsBase(), other);
    }
    const auto& that = static_cast<CZorAcTimeSpaceProcedure&>(*CZorObject::FromClassId(other));
    return mode_ < that.mode_ ? -1 : mode_ > that.mode_ ? 1 : 0;
}

CZorPtr<IZorRc> CZorAcTimeSpaceProcedure::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    XZorArray::Builder terms;
    XZorArray::New(terms);
    // Checks run in order: a missing label, then a non-real value, then an unknown label. So a
    // Weeks: argument with a non-real value is reported as a type error, not as an unknown label.
    if (auto rc = ZorAcForEachArgument(arguments, [&](IZorString* label, IZorBase* value) -> CZorPtr<IZorRc> {
            if (!label)
                return ZorAccRcNew(kUnlabelledSite, ZorAccErrorCode::kUnknownArgumentLabel);
            const auto real = CZorPtr<IZorAcrValue>::Query(value);
            if (!real)
                return ZorAccRcNew(kNotRealSite, ZorAccErrorCode::kArgumentType, label->GetText());
            const int64_t unit = UnitOf(XZorString::View(label));
            if (unit == 0)
                return ZorAccRcNew(kUnknownLabelSite, ZorAccErrorCode::kUnknownArgumentLabel, label->GetText());
            CZorPtr<IZorAcrValue> term;
            // The factor is the unit's microseconds over a second's microseconds: with
            // ZorMicrosecondsPerHour at 3600000000, Hours: 2 becomes the product of the constant
            // 3600 and 2.
            MakeProduct(ZorAcMakeRealConstant(static_cast<double>(unit) / ZorMicrosecondsPerSecond).Get(), real.Get(), term);
            XZorArray::Append(terms, term.Get());
            return nullptr;
        }))
        return rc;
    CZorPtr<IZorArray> list;
    XZorArray::Freeze(terms, list);
    CZorPtr<IZorAcrValue> sum;
    MakeSumOfList(list.Get(), sum);
    out = std::move(sum);
    return nullptr;
}
