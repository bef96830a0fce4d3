/*
 * Implements Math.Min and Math.Max. Call reads the procedure F and the integer bounds I1 and I2,
 * then calls F once per index with a one-entry map labelled "Index". It collects the real results
 * into an array and hands that array, the mode and I1 to MakeExtremaClass. ReadIndexArgument turns
 * each bound into a truncated 64-bit integer, and procedures compare and hash by mode, so Min and
 * Max stay distinct.
 */
#include "math/ac/Resolution/System/Math/AcExtremaClassProcedure.h"

#include "core/common/Object/Comparable.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/AcProcedureArguments.h"
#include "math/ac/Resolution/System/Math/Extrema/ExtremaClass/AcExtremaClass.h"

#include <cmath>

namespace {

namespace Site {
constexpr uint64_t kUnlabelled = 0xde24e9a835b0e963;
constexpr uint64_t kIndexNotReal = 0xf463138352358320;
constexpr uint64_t kIndexNotConstant = 0xedea00a3845469b1;
constexpr uint64_t kIndexOutOfRange = ZOR_SITE("AcExtremaClassProcedure.cpp:IndexOutOfRange");
constexpr uint64_t kFNotProcedure = 0x80545dcd27d5e15;
constexpr uint64_t kFMissing = 0xc5e32d483f98ad89;
constexpr uint64_t kI1Missing = 0xc235c27bd7b760b5;
// The span checks share the site of the missing upper index.
constexpr uint64_t kI2Missing = 0xcf590881b8386ce5;
constexpr uint64_t kFResultNotReal = 0x8f554657a47ed13c;
} // namespace Site

// 2^63, exactly representable.
constexpr double kTwoTo63 = 9223372036854775808.0;

} // namespace

CZorPtr<IZorRc> ReadIndexArgument(IZorString* label, IZorBase* value, int64_t& index)
{
    // The value must first be a real function and then a constant; the two failures give distinct
    // codes.
    const auto real = CZorPtr<IZorAcrValue>::Query(value);
    if (!real)
        return ZorAccRcNew(Site::kIndexNotReal, ZorAccErrorCode::kArgumentType, ZorAcLabelText(label));
    const auto constant = CZorPtr<IZorAcrConstant>::Query(real);
    if (!constant)
        return ZorAccRcNew(Site::kIndexNotConstant, ZorAccErrorCode::kNotConstant, ZorAcLabelText(label));
    // Tested as a double first: converting NaN or a value out of the signed
    // range to an integer is undefined.
    const double v = constant->Value();
    if (std::isnan(v) || std::fabs(v) >= kTwoTo63)
        return ZorAccRcNew(Site::kIndexOutOfRange, ZorAccErrorCode::kInvalidArgumentValue, ZorAcLabelText(label));
    // The cast truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
    index = static_cast<int64_t>(v);
    return nullptr;
}

int64_t CZorAcExtremaClassProcedure::Compare(IZorClassId* other)
{
    if (!other || other->GetClassId() != kClassId)
        return ZorComparable::CompareClassIds(AsBase(), other);
    // Class ids are equal here, so the object is one of these procedures and only the modes are
    // compared.
    const auto& that = static_cast<CZorAcExtremaClassProcedure&>(*CZorObject::FromClassId(other));
    return ZorComparable::CompareUnsigned(mode_, that.mode_);
}

CZorPtr<IZorRc> CZorAcExtremaClassProcedure::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    CZorPtr<IZorAcProcedurePointer> f;
    int64_t i1 = 0;
    int64_t i2 = 0;
    bool haveI1 = false;
    bool haveI2 = false;
    if (auto rc = ZorAcForEachArgument(arguments, [&](IZorString* label, IZorBase* value) -> CZorPtr<IZorRc> {
            // Labels are tested by name; any label other than I1, I2 and F falls through and is
            // ignored.
            if (!label)
                return ZorAccRcNew(Site::kUnlabelled, ZorAccErrorCode::kUnknownArgumentLabel);
            if (ZorAcLabelIs(label, u"I1")) {
                // Presence is recorded before reading, but a failed read ends the loop anyway.
                haveI1 = true;
                return ReadIndexArgument(label, value, i1);
            }
            if (ZorAcLabelIs(label, u"I2")) {
                haveI2 = true;
                return ReadIndexArgument(label, value, i2);
            }
            if (ZorAcLabelIs(label, u"F")) {
                f.QueryFrom(value);
                if (!f)
                    return ZorAccRcNew(Site::kFNotProcedure, ZorAccErrorCode::kArgumentType, u"F");
            }
            return nullptr;
        }))
        return rc;
    // Missing arguments are reported in the order F, I1, I2.
    if (!f)
        return ZorAccRcNew(Site::kFMissing, ZorAccErrorCode::kMissingArgument, u"F");
    if (!haveI1)
        return ZorAccRcNew(Site::kI1Missing, ZorAccErrorCode::kMissingArgument, u"I1");
    if (!haveI2)
        return ZorAccRcNew(Site::kI2Missing, ZorAccErrorCode::kMissingArgument, u"I2");
    // With I2 above I1 the difference fits an unsigned 64-bit number even
    // where it overflows a signed one.
    if (i2 > i1 && static_cast<uint64_t>(i2) - static_cast<uint64_t>(i1) > kMaxSpan)
        return ZorAccRcNew(Site::kI2Missing, ZorAccErrorCode::kInvalidArgumentValue, u"I2 - I1 > 1000");
    // Equal bounds are rejected too, so a family always has at least two members; I1=4, I2=4 fails
    // here.
    if (i2 <= i1)
        return ZorAccRcNew(Site::kI2Missing, ZorAccErrorCode::kInvalidArgumentValue, u"I1 >= I2");

    CZorPtr<IZorString> indexLabel;
    {
        indexLabel = XZorString::Of(u"Index");
    }
    // After the checks 1 <= I2 - I1 <= 1000, so the signed difference cannot overflow; I1=-5,
    // I2=995 gives count 1001.
    const uint64_t count = static_cast<uint64_t>(i2 - i1) + 1;
    XZorArray::Builder values;
    XZorArray::NewSized(values, count);
    for (uint64_t k = 0; k < count; ++k) {
        XZorObjectMap::Builder b;
        XZorObjectMap::New(b);
        // Slot k holds the value for index I1 + k, so with I1 = 3 slot 0 is F(3) and slot 2 is
        // F(5).
        const auto index = ZorAcMakeRealConstant(static_cast<double>(i1 + static_cast<int64_t>(k)));
        b->Set(indexLabel.Get(), index.Get());
        CZorPtr<IZorObjectMap> fArguments;
        XZorObjectMap::Freeze(b, fArguments);

        CZorPtr<IZorAcOperator> result;
        // A failure from F is passed up unchanged, ending the loop.
        if (auto rc = f->Call(fArguments.Get(), result))
            return rc;
        // A null result skips the slot; nothing is stored at position k.
        if (!result)
            continue;
        const auto member = CZorPtr<IZorAcrValue>::Query(result);
        if (!member)
            return ZorAccRcNew(Site::kFResultNotReal, ZorAccErrorCode::kArgumentType, u"F");
        values->Set(k, member.Get());
    }
    CZorPtr<IZorArray> family;
    XZorArray::Freeze(values, family);
    // I1 is passed with the family, whose slot k stands for index I1 + k.
    MakeExtremaClass(mode_, i1, family.Get(), out);
    return nullptr;
}
