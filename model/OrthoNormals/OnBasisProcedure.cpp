/*
 * Implements the two members of a basis object. Call dispatches on the held name to
 * CallCoordinates or CallFunction. Each of those walks its labelled arguments, stops at the first
 * bad one, and then requires its main argument. CallCoordinates calls the given procedure on a
 * fresh proxy mapped onto the factory's interval and hands the real result to the factory's
 * CreateDirect. CallFunction only wraps the factory, the coordinates and the label in a
 * CQmcxProcedureOnBasisFunction.
 */
#include "model/OrthoNormals/OnBasisProcedure.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/AcProcedureArguments.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/AcrProduct.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSum/AcrSum.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "model/OrthoNormals/OnBasisFunction.h"
#include "model/Resolution/ConstantArguments.h"

#include <cstdint>
#include <utility>

namespace {

// Where a bad member or argument is reported: "Coordinates" builds the direct
// vector, "Function" the image of given coordinates.
constexpr uint64_t kUnknownMemberSite = 0x1798dbe3b9cdb365;
// Each check below reports under a site of its own, so a failure shows which argument and which
// member raised it.
constexpr uint64_t kDirectFunctionSite = 0x8ea582d0c02ab829;
constexpr uint64_t kDirectLabelSite = 0xf8cd95e9e89c828;
constexpr uint64_t kAccuracyKindSite = 0x3737b54bd1aa44fe;
constexpr uint64_t kNegativeAccuracySite = 0xd9a1013323f6076f;
constexpr uint64_t kOffsetSite = 0xdb9f0c21bea823f;
constexpr uint64_t kDirectOtherLabelSite = 0x87c973bbbfeb8238;
constexpr uint64_t kNoFunctionSite = 0x9b640932060eece6;
constexpr uint64_t kFunctionResultSite = 0x668d6e5c1e65051a;
constexpr uint64_t kCoordinatesSite = 0x7ccfdc6a2f5b605b;
constexpr uint64_t kImageLabelSite = 0xc1a43360185359af;
constexpr uint64_t kImageOtherLabelSite = 0x9503f7661ae4a26c;
constexpr uint64_t kNoCoordinatesSite = 0xd4b13fd0b65ba833;

// A + (xi - lo) * B / (hi - lo) + offset: the argument of the projected
// procedure while the basis variable xi runs over its standard interval.
CZorPtr<IZorAcrValue> ArgumentOf(IQmcxBasisFactory* factory, IZorAcrValue* xi, IZorAcrValue* offset)
{
    CZorPtr<IZorAcrValue> start;
    CZorPtr<IZorAcrValue> width;
    // lo and hi start at -1 and 1; these stay if GetParameters writes neither. With start 10 and
    // width 4, xi = -1 gives 10, xi = 0 gives 12 and xi = 1 gives 14.
    double lo = -1;
    double hi = 1;
    factory->GetParameters(&start, &width, &lo, &hi);
    CZorPtr<IZorAcrValue> s1;
    // The argument is built as sum and product nodes over xi, so it stays a formula in the proxy
    // rather than a number. 1 / (hi - lo) is folded into a single constant.
    MakeSum(xi, ZorAcMakeRealConstant(-lo).Get(), s1);
    CZorPtr<IZorAcrValue> s2;
    MakeProduct(s1.Get(), width.Get(), s2);
    CZorPtr<IZorAcrValue> s3;
    MakeProduct(s2.Get(), ZorAcMakeRealConstant(1 / (hi - lo)).Get(), s3);
    CZorPtr<IZorAcrValue> s4;
    MakeSum(s3.Get(), start.Get(), s4);
    // With no offset, s4 is the argument; an offset adds one more sum node.
    if (!offset)
        return s4;
    CZorPtr<IZorAcrValue> argument;
    MakeSum(s4.Get(), offset, argument);
    return argument;
}

} // namespace

CZorPtr<IZorAcProcedurePointer> CQmcxOnBasisProcedure::Create(IZorBase* name, IZorBase* factory)
{
    return CZorPtr<IZorAcProcedurePointer>(ZorNew<CQmcxOnBasisProcedure>(name, factory).Get());
}

CQmcxOnBasisProcedure::CQmcxOnBasisProcedure(IZorBase* name, IZorBase* factory)
    : name_(CZorPtr<IZorString>::Query(name)), factory_(CZorPtr<IQmcxBasisFactory>::Query(factory))
{
}

int64_t CQmcxOnBasisProcedure::Compare(IZorClassId* other)
{
    // Name and factory take no part in the ordering, which matches Hash returning only the class
    // id.
    if (other && other->GetClassId() == kClassId)
        return 0;
    ZOR_TRACE();
    return ZorComparable::CompareClassIds(AsBase(), other);
}

CZorPtr<IZorRc> CQmcxOnBasisProcedure::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    // A missing name, or a factory that did not query as IQmcxBasisFactory, falls to the
    // unknown-member report, as does any other name. The reported text is null when there is no
    // name.
    if (name_ && factory_) {
        if (XZorString::View(name_.Get()) == u"Coordinates")
            return CallCoordinates(arguments, out);
        if (XZorString::View(name_.Get()) == u"Function")
            return CallFunction(arguments, out);
    }
    return ZorAccRcNew(kUnknownMemberSite, ZorAccErrorCode::kUnknownMember, name_ ? name_->GetText() : nullptr);
}

CZorPtr<IZorRc> CQmcxOnBasisProcedure::CallCoordinates(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    CZorPtr<IZorAcProcedurePointer> function;
    CZorPtr<IZorString> label;
    double accuracy = 0;
    CZorPtr<IZorAcrValue> offset;
    if (auto rc = ZorAcForEachArgument(arguments, [&](IZorString* name, IZorBase* value) -> CZorPtr<IZorRc> {
            // An unlabelled argument is taken as Function. A non-null return stops the walk and
            // becomes the result of this member.
            if (!name || ZorAcLabelIs(name, u"Function")) {
                function.QueryFrom(value);
                if (!function)
                    return ZorAccRcNew(kDirectFunctionSite, ZorAccErrorCode::kArgumentType, u"Function");
            } else if (ZorAcLabelIs(name, u"Label")) {
                label = QmcxStringConstantOf(value);
                if (!label)
                    return ZorAccRcNew(kDirectLabelSite, ZorAccErrorCode::kArgumentType, u"Label");
            } else if (ZorAcLabelIs(name, u"Accuracy")) {
                if (!QmcxRealConstantOf(value, accuracy))
                    return ZorAccRcNew(kAccuracyKindSite, ZorAccErrorCode::kArgumentType, u"Accuracy");
                // Written as !(accuracy >= 0) so that a NaN is refused along with negatives.
                // Without an Accuracy argument, 0 stands.
                if (!(accuracy >= 0))
                    return ZorAccRcNew(kNegativeAccuracySite, ZorAccErrorCode::kArgumentType, u"Accuracy");
            } else if (ZorAcLabelIs(name, u"Offset")) {
                offset.QueryFrom(value);
                if (!offset)
                    return ZorAccRcNew(kOffsetSite, ZorAccErrorCode::kArgumentType, u"Offset");
            } else {
                return ZorAccRcNew(kDirectOtherLabelSite, ZorAccErrorCode::kUnknownArgumentLabel, name->GetText());
            }
            return nullptr;
        }))
        return rc;
    // Label and Offset are optional; Function is the one required argument.
    if (!function)
        return ZorAccRcNew(kNoFunctionSite, ZorAccErrorCode::kMissingArgument, u"Function");

    // A new proxy per call stands for the basis variable. The same proxy is later handed to
    // CreateDirect as the variable of the result.
    const auto xi = CZorPtr<IZorAcrProxy>(ZorNew<CZorAcrProxy>(u"XObpProxy").Get());
    const auto argument = ArgumentOf(factory_.Get(), xi.Get(), offset.Get());
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    // Without a Label argument, label is null and is passed as the key unchanged.
    b->Set(label.Get(), argument.Get());
    CZorPtr<IZorObjectMap> map;
    XZorObjectMap::Freeze(b, map);
    CZorPtr<IZorAcOperator> result;
    // The procedure's own return code passes up as is, and out stays empty because Call reset it.
    if (auto rc = function->Call(map.Get(), result))
        return rc;
    // Only a real-valued result can be projected; anything else is reported as a type error on
    // Function.
    const auto real = CZorPtr<IZorAcrValue>::Query(result);
    if (!real)
        return ZorAccRcNew(kFunctionResultSite, ZorAccErrorCode::kArgumentType, u"Function");
    CZorPtr<IZorAcVector> direct;
    // out receives the vector the factory builds, with accuracy 0 when none was given.
    factory_->CreateDirect(real.Get(), xi.Get(), accuracy, direct);
    out = std::move(direct);
    return nullptr;
}

CZorPtr<IZorRc> CQmcxOnBasisProcedure::CallFunction(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    CZorPtr<IZorAcVector> coordinates;
    CZorPtr<IZorString> label;
    if (auto rc = ZorAcForEachArgument(arguments, [&](IZorString* name, IZorBase* value) -> CZorPtr<IZorRc> {
            // An unlabelled argument is taken as Coordinates.
            if (!name || ZorAcLabelIs(name, u"Coordinates")) {
                coordinates.QueryFrom(value);
                if (!coordinates)
                    return ZorAccRcNew(kCoordinatesSite, ZorAccErrorCode::kArgumentType, u"Coordinates");
            } else if (ZorAcLabelIs(name, u"Label")) {
                label = QmcxStringConstantOf(value);
                if (!label)
                    return ZorAccRcNew(kImageLabelSite, ZorAccErrorCode::kArgumentType, u"Label");
            } else {
                return ZorAccRcNew(kImageOtherLabelSite, ZorAccErrorCode::kUnknownArgumentLabel, name->GetText());
            }
            return nullptr;
        }))
        return rc;
    if (!coordinates)
        return ZorAccRcNew(kNoCoordinatesSite, ZorAccErrorCode::kMissingArgument, u"Coordinates");
    // Nothing is evaluated here. The returned procedure keeps the factory, the coordinates and the
    // label, and a null label there means its default one.
    out = CQmcxProcedureOnBasisFunction::Create(factory_.Get(), coordinates.Get(), label.Get());
    return nullptr;
}
