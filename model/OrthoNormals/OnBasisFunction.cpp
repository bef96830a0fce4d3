/*
 * Builds the real function given by the sum over i of c_i * e_i, where c is a coordinate vector
 * and e is an inverse basis. It also builds the procedure that makes such a function from one
 * labelled argument. That procedure asks its factory for an inverse basis at the argument and
 * passes it, with its coordinates, to CQmcxOnBasisFunction::Create. The function caches the basis
 * elements for the coordinates' dimension, plus a block that receives the coordinate values on
 * every Evaluate. That block is state shared by all evaluations of one function. Its derivative
 * follows the product rule through both vectors.
 */
#include "model/OrthoNormals/OnBasisFunction.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "core/common/Values/String.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/AcProcedureArguments.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSum/AcrSum.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"

#include <cstdint>
#include <string_view>
#include <utility>

namespace {

// Where a bad argument is reported.
constexpr uint64_t kOtherLabelSite = 0x86a9e2ed6805baf2;
constexpr uint64_t kArgumentKindSite = 0x6a0c63a83b0d731e;
constexpr uint64_t kNoArgumentSite = 0x795748a5528c4b0;

ZorAcrValueList ElementsFor(IQmcxBasisInverse* inverse, uint64_t count)
{
    // There is one element per coordinate. When the coordinates outnumber the basis entries,
    // Coordinate gives traced zero constants for the extra ones, so those coordinates contribute
    // nothing.
    ZorAcrValueList elements(count);
    for (uint64_t i = 0; i < count; ++i)
        inverse->Coordinate(i, elements[i]);
    return elements;
}

CZorPtr<IZorBlockRealM> BufferOf(uint64_t count)
{
    XZorBlockReal::Builder b;
    // The block is sized once to the coordinates' dimension and reused by every Evaluate.
    XZorBlockRealM::New(b, count);
    CZorPtr<IZorBlockRealM> out;
    XZorBlockReal::FreezeM(b, out);
    return out;
}

double FunctionCost(IZorAcVector* coordinates, const ZorAcrValueList& elements)
{
    // Coordinates of cost 10 and two elements of cost 1 give 10 + 15 + 2 * (7 + 6) = 51, and an
    // absent element adds only 7.
    double cost = coordinates->Cost() + 15;
    for (const auto& element : elements)
        cost += 7 + (element ? element->Cost() + 5 : 0);
    return cost;
}

} // namespace

CZorPtr<IZorAcrValue> CQmcxOnBasisFunction::Create(IQmcxBasisInverse* inverse, IZorAcVector* coordinates)
{
    // A missing basis or coordinate vector gives the zero constant, which Derivative relies on
    // when a side has no derivative.
    if (!inverse || !coordinates)
        return ZorAcMakeZeroConstant();
    return CZorPtr<IZorAcrValue>(ZorNew<CQmcxOnBasisFunction>(Key(), inverse, coordinates).Get());
}

// coordinates must be present, because its dimension sizes both the element list and the buffer,
// and Create ensures this.
CQmcxOnBasisFunction::CQmcxOnBasisFunction(Key, IQmcxBasisInverse* inverse, IZorAcVector* coordinates)
    : inverse_(inverse), coordinates_(coordinates), elements_(ElementsFor(inverse, coordinates->Dimension())),
      buffer_(BufferOf(coordinates->Dimension()))
{
    // Wraps around.
    SetStructure(kClassId + ZorComparable::Hash(inverse) + ZorComparable::Hash(coordinates),
                 FunctionCost(coordinates, elements_));
}

void CQmcxOnBasisFunction::Operands(CZorPtr<IZorArray>& out)
{
    // Both are stored as function objects, so Rebuild can query them back as a basis and a vector.
    CZorPtr<IZorAcFunction> inverse(inverse_.Get());
    CZorPtr<IZorAcFunction> coordinates(coordinates_.Get());
    XZorArray::Builder b;
    XZorArray::NewSized(b, 2);
    b->Set(0, inverse.Get());
    b->Set(1, coordinates.Get());
    XZorArray::Freeze(b, out);
}

void CQmcxOnBasisFunction::Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out)
{
    const uint64_t count = operands ? operands->GetCount() : 0;
    // A wrong count is traced. Missing or mismatched operands come back absent, and Create turns
    // that into the zero constant.
    if (count != 2)
        ZOR_TRACE();
    const auto inverse = count > 0 ? ZorArrayGetAs<IQmcxBasisInverse>(operands, 0) : CZorPtr<IQmcxBasisInverse>();
    const auto coordinates = count > 1 ? ZorArrayGetAs<IZorAcVector>(operands, 1) : CZorPtr<IZorAcVector>();
    out = Create(inverse.Get(), coordinates.Get());
}

double CQmcxOnBasisFunction::Evaluate(ZorAcEvaluationContext& context)
{
    // buffer_ is filled with the coordinate values before any element is evaluated, and buffer
    // index i pairs with element i.
    coordinates_->Evaluate(buffer_.Get(), context);
    if (context.Failed())
        return 0;
    double sum = 0;
    for (uint64_t i = 0; i < elements_.size(); ++i) {
        IZorAcrValue* element = elements_[i].Get();
        // An absent element adds nothing.
        if (!element)
            continue;
        const double value = element->Evaluate(context);
        if (context.Failed())
            return 0;
        // For example, coordinates (2, 3) with elements evaluating to 1 and 0.5 give 2*1 + 3*0.5 =
        // 3.5.
        sum += buffer_->Get(i) * value;
    }
    return sum;
}

void CQmcxOnBasisFunction::Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out)
{
    CZorPtr<IZorAcVector> coordinates;
    // By the product rule, the result is c' paired with e plus c paired with e'.
    coordinates_->Derivative(variable, coordinates);
    CZorPtr<IZorAcVector> inverse;
    inverse_->Derivative(variable, inverse);
    const auto byCoordinates = Create(inverse_.Get(), coordinates.Get());
    // The basis derivative is a vector. If it is none or not an inverse basis, Create turns that
    // term into the zero constant.
    const auto byBasis = Create(CZorPtr<IQmcxBasisInverse>::Query(inverse).Get(), coordinates_.Get());
    MakeSumOfList(ZorAcrArrayOf({byCoordinates.Get(), byBasis.Get()}).Get(), out);
}

int64_t CQmcxOnBasisFunction::CompareSameClass(CZorObject& other)
{
    auto& that = static_cast<CQmcxOnBasisFunction&>(other);
    // Ordered by basis first, then by coordinates.
    if (const int64_t order = ZorComparable::Compare(inverse_.Get(), that.inverse_.Get()))
        return order;
    return ZorComparable::Compare(coordinates_.Get(), that.coordinates_.Get());
}

CZorPtr<IZorAcProcedurePointer> CQmcxProcedureOnBasisFunction::Create(IZorBase* factory, IZorBase* coordinates,
                                                                      IZorBase* label)
{
    return CZorPtr<IZorAcProcedurePointer>(ZorNew<CQmcxProcedureOnBasisFunction>(factory, coordinates, label).Get());
}

// Each operand is queried for its interface, and one that does not offer it is held as absent.
CQmcxProcedureOnBasisFunction::CQmcxProcedureOnBasisFunction(IZorBase* factory, IZorBase* coordinates,
                                                             IZorBase* label)
    : factory_(CZorPtr<IQmcxBasisFactory>::Query(factory)), coordinates_(CZorPtr<IZorAcVector>::Query(coordinates)),
      label_(CZorPtr<IZorString>::Query(label))
{
}

int64_t CQmcxProcedureOnBasisFunction::Compare(IZorClassId* other)
{
    // Another class is traced and ordered by class id. The same class is compared by factory,
    // coordinates and label, in that order.
    if (!other || other->GetClassId() != kClassId) {
        ZOR_TRACE();
        return ZorComparable::CompareClassIds(AsBase(), other);
    }
    auto& that = static_cast<CQmcxProcedureOnBasisFunction&>(*CZorObject::FromClassId(other));
    if (const int64_t order = ZorComparable::Compare(factory_.Get(), that.factory_.Get()))
        return order;
    if (const int64_t order = ZorComparable::Compare(coordinates_.Get(), that.coordinates_.Get()))
        return order;
    return ZorComparable::Compare(label_.Get(), that.label_.Get());
}

uint64_t CQmcxProcedureOnBasisFunction::Hash()
{
    // Wraps around.
    return kClassId + ZorComparable::Hash(factory_.Get()) + ZorComparable::Hash(coordinates_.Get()) +
           ZorComparable::Hash(label_.Get());
}

CZorPtr<IZorRc> CQmcxProcedureOnBasisFunction::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    // Without a label, the argument is expected under X.
    const char16_t* expected = label_ ? label_->GetText() : u"X";
    CZorPtr<IZorAcrValue> argument;
    bool given = false;
    if (auto rc = ZorAcForEachArgument(arguments, [&](IZorString* label, IZorBase* value) -> CZorPtr<IZorRc> {
            // An unlabelled argument is accepted as the expected one, and a labelled one must
            // match the text exactly.
            if (label && XZorString::View(label) != std::u16string_view(expected))
                return ZorAccRcNew(kOtherLabelSite, ZorAccErrorCode::kUnknownArgumentLabel, label->GetText());
            // The value must be a real function, and a failure is reported under the expected
            // label.
            argument = CZorPtr<IZorAcrValue>::Query(value);
            if (!argument)
                return ZorAccRcNew(kArgumentKindSite, ZorAccErrorCode::kArgumentType, expected);
            given = true;
            return nullptr;
        }))
        return rc;
    // A call with no argument at all is reported as missing.
    if (!given)
        return ZorAccRcNew(kNoArgumentSite, ZorAccErrorCode::kMissingArgument, expected);
    CZorPtr<IQmcxBasisInverse> inverse;
    // Without a factory, inverse stays absent and the result is the zero constant.
    if (factory_)
        factory_->CreateInverse(argument.Get(), inverse);
    out = CQmcxOnBasisFunction::Create(inverse.Get(), coordinates_.Get());
    return nullptr;
}
