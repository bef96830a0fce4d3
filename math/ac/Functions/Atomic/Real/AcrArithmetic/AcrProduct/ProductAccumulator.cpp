/*
 * Collects the operands of one product. Add flattens nested products, files each power under its
 * base, multiplies constants into a running value, and files any other operand under itself.
 * MergedFactors then turns each base group into one factor by summing exponents, so it must run
 * after all the Add calls.
 */
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/ProductAccumulator.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayV.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrPower/AcrPower.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/AcrProduct.h"

ProductAccumulator::ProductAccumulator()
{
    // The map is queried for its growable-value interface, which AddToBase uses to store groups.
    bases_.QueryFrom(ZorNew<CZorObjectMapV>().Get());
}

void ProductAccumulator::Add(IZorAcrValue* operand)
{
    // Each factor of a nested product is added on its own, so the result stays flat.
    if (const auto product = CZorPtr<IZorAcrProduct>::Query(operand)) {
        CZorPtr<IZorArray> factors;
        product->Factors(factors);
        for (const auto& factor : ZorAcrValuesOf(factors.Get()))
            Add(factor.Get());
        return;
    }
    if (const auto power = CZorPtr<IZorAcrPower>::Query(operand)) {
        CZorPtr<IZorAcrValue> base;
        power->Base(base);
        // The whole power is stored, so its exponent can still be read when the group is merged.
        AddToBase(base.Get(), operand);
        return;
    }
    if (auto constant = CZorPtr<IZorAcrConstant>::Query(operand)) {
        // The count and the last constant let MakeProductOfList reuse a single constant unchanged.
        constantValue_ = constant->Value() * constantValue_;
        lastConstant_ = std::move(constant);
        ++constantCount_;
        return;
    }
    AddToBase(operand, operand);
}

void ProductAccumulator::AddToBase(IZorAcrValue* base, IZorAcrValue* factor)
{
    CZorPtr<IZorBase> found;
    bases_->Get(found, base, nullptr);
    auto group = CZorPtr<IZorArrayV>::Query(found);
    // The first factor seen for a base creates its group.
    if (!group) {
        group.QueryFrom(ZorNew<CZorArrayV>().Get());
        bases_->Set(base, group.Get());
    }
    group->Append(factor);
}

ZorAcrValueList ProductAccumulator::MergedFactors()
{
    ZorAcrValueList merged;
    merged.reserve(bases_->GetCount());
    CZorPtr<IZorObjectMapCursor> cursor;
    bases_->NewCursor(cursor);
    while (cursor->Next()) {
        CZorPtr<IZorBase> value;
        cursor->GetValue(value);
        const ZorAcrValueList group = ZorAcrValuesOf(CZorPtr<IZorArray>::Query(value).Get());
        if (group.empty()) {
            ZOR_TRACE();
            continue;
        }
        // A lone factor is kept as it is, power or not.
        if (group.size() == 1) {
            merged.push_back(group.front());
            continue;
        }
        // The first factor names the base that every factor of the group has.
        const auto firstPower = CZorPtr<IZorAcrPower>::Query(group.front());
        CZorPtr<IZorAcrValue> base = group.front();
        if (firstPower)
            firstPower->Base(base);
        // Operands x, x² and x^-1 sum to 1 + 2 - 1 = 2, giving x². A sum of 0 gives the constant
        // 1.
        double exponent = 0.0;
        for (const auto& factor : group) {
            const auto power = CZorPtr<IZorAcrPower>::Query(factor);
            exponent += power ? power->Exponent() : 1;
        }
        CZorPtr<IZorAcrValue> merge;
        MakePower(base.Get(), exponent, true, merge);
        merged.push_back(std::move(merge));
    }
    return merged;
}
