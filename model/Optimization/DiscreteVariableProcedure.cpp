/*
 * Compiles a call of Optimization.GenericVariable into one element of its Values set. One pass
 * over the argument map reads the labelled arguments into locals. Id and Values are then required,
 * and the element count plus the session-side mean and deviation are worked out. The session is
 * asked for the index of the Id, and that index picks the element, which is handed back as a
 * formula operator. The session keeps the choice, not this object.
 */
#include "model/Optimization/DiscreteVariableProcedure.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/AcProcedureArguments.h"
#include "math/ac/Functions/AcValues.h"
#include "model/Resolution/ConstantArguments.h"

namespace {

// Below this the draw would be the mean every time.
constexpr double kSmallestDeviation = 0.01;

} // namespace

CZorPtr<IZorRc> CQmcxProcedureDiscreteVariable::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    // out is cleared first so that every failing return, and the absent-member case, leaves it
    // null.
    out.Reset();
    CZorPtr<IZorString> id;
    CZorPtr<IZorAcSet> values;
    bool hasMean = false;
    double mean = 0;
    bool hasDeviation = false;
    double deviation = 0;
    // Each label is handled once per occurrence, so a repeated label overwrites what an earlier
    // one stored. Any failure from the loop is returned before the session is asked, so a bad
    // argument never reaches it.
    if (auto rc = ZorAcForEachArgument(arguments, [&](IZorString* label, IZorBase* value) -> CZorPtr<IZorRc> {
            if (!label)
                return ZorAccRcNew(ZOR_SITE("DiscreteVariableProcedure.cpp:Unlabelled"),
                                   ZorAccErrorCode::kUnknownArgumentLabel);
            if (ZorAcLabelIs(label, u"Id")) {
                id = QmcxStringConstantOf(value);
                if (!id)
                    return ZorAccRcNew(ZOR_SITE("DiscreteVariableProcedure.cpp:IdType"),
                                       ZorAccErrorCode::kArgumentType, label->GetText());
                return nullptr;
            }
            if (ZorAcLabelIs(label, u"Values")) {
                values.QueryFrom(value);
                if (!values)
                    return ZorAccRcNew(ZOR_SITE("DiscreteVariableProcedure.cpp:ValuesType"),
                                       ZorAccErrorCode::kArgumentType, label->GetText());
                return nullptr;
            }
            if (ZorAcLabelIs(label, u"IndexMean")) {
                hasMean = QmcxRealConstantOf(value, mean);
                if (!hasMean)
                    return ZorAccRcNew(ZOR_SITE("DiscreteVariableProcedure.cpp:MeanType"),
                                       ZorAccErrorCode::kArgumentType, label->GetText());
                return nullptr;
            }
            if (ZorAcLabelIs(label, u"IndexDeviation")) {
                // Only a given deviation is checked against kSmallestDeviation. The default of
                // half the count is at least 0.5 once the set is known to be non-empty.
                hasDeviation = QmcxRealConstantOf(value, deviation);
                if (!hasDeviation)
                    return ZorAccRcNew(ZOR_SITE("DiscreteVariableProcedure.cpp:DeviationType"),
                                       ZorAccErrorCode::kArgumentType, label->GetText());
                // A NaN is no deviation at all either.
                if (!(deviation >= kSmallestDeviation))
                    return ZorAccRcNew(ZOR_SITE("DiscreteVariableProcedure.cpp:DeviationValue"),
                                       ZorAccErrorCode::kInvalidArgumentValue, label->GetText());
                return nullptr;
            }
            return ZorAccRcNew(ZOR_SITE("DiscreteVariableProcedure.cpp:UnknownLabel"),
                               ZorAccErrorCode::kUnknownArgumentLabel, label->GetText());
        }))
        return rc;
    // Id is checked before Values, so a call missing both reports Id.
    if (!id)
        return ZorAccRcNew(ZOR_SITE("DiscreteVariableProcedure.cpp:NoId"), ZorAccErrorCode::kMissingArgument, u"Id");
    if (!values)
        return ZorAccRcNew(ZOR_SITE("DiscreteVariableProcedure.cpp:NoValues"), ZorAccErrorCode::kMissingArgument,
                           u"Values");

    CZorPtr<IZorArray> elements;
    values->Elements(elements);
    // A set that yields no element array counts as empty and fails the same way as a set with no
    // elements.
    const uint64_t count = elements ? elements->GetCount() : 0;
    if (count == 0)
        return ZorAccRcNew(ZOR_SITE("DiscreteVariableProcedure.cpp:NoElements"),
                           ZorAccErrorCode::kInvalidArgumentValue, u"Values");
    // The language counts from 1, the session from 0.
    const double sessionMean = hasMean ? mean - 1 : static_cast<double>(count - 1) * 0.5;
    // With count 5 and neither IndexMean nor IndexDeviation, the session gets mean (5-1)*0.5 = 2,
    // the third element, and deviation 2.5. IndexMean 3 gives mean 2 as well. A given mean is
    // passed on without a range check.
    const double sessionDeviation = hasDeviation ? deviation : static_cast<double>(count) * 0.5;
    uint64_t index = 0;
    // The session's failure is returned unchanged, and index is only read after the call succeeds.
    if (auto rc = session_->GetGenericVariable(id.Get(), count, sessionMean, sessionDeviation, &index))
        return rc;
    if (index >= count) {
        // The session keeps every index below its count.
        ZOR_TRACE();
        return ZorAccRcNew(ZOR_SITE("DiscreteVariableProcedure.cpp:IndexRange"), ZorAccErrorCode::kInternal,
                           id->GetText());
    }
    CZorPtr<IZorBase> element;
    elements->Get(element, index);
    // An absent member (a union keeps one) is a choice like any other: the
    // result is then nothing, which the language reads as it reads any
    // absent operand. Everything the optimizer keeps of the choice is the
    // index.
    if (!element)
        return nullptr;
    // out is filled by interface query, so it stays null when the element is not an operator; that
    // case fails as internal, naming the Id.
    out.QueryFrom(element);
    if (!out) {
        // Sets hold formula objects only.
        ZOR_TRACE();
        return ZorAccRcNew(ZOR_SITE("DiscreteVariableProcedure.cpp:NotOperator"), ZorAccErrorCode::kInternal,
                           id->GetText());
    }
    return nullptr;
}
