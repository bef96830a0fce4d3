/*
 * Implements the vector register. Compute evaluates the vector expression straight into the
 * proxy's value block, which is fetched once in the constructor, and then hands the slot's code to
 * the proxy. As with the real register, Rebuild swaps the expression but keeps the proxy, and
 * ordering compares proxies before expressions.
 */
#include "math/ac/Optimization/Register/Vector/AcVectorRegister.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/String.h"
#include "math/ac/Compiler/Error/AccErrors.h"

#include <utility>

namespace {

// 12 per coordinate plus 20, the product taken on the unsigned dimension.
double OwnCost(IZorAcVector* expression, IZorAcVectorProxy* proxy)
{
    // The dimension comes from the expression when there is one, else from the proxy, else 0. For
    // example, dimension 3 costs 12*3+20 = 56, and an absent pair costs 20.
    const uint64_t dimension = expression ? expression->Dimension() : (proxy ? proxy->Dimension() : 0);
    return static_cast<double>(12 * dimension + 20);
}

} // namespace

CZorAcVectorRegister::CZorAcVectorRegister(IZorAcVector* expression, IZorAcVectorProxy* proxy)
    : expression_(expression), proxy_(proxy)
{
    if (!expression_ || !proxy_)
        ZOR_TRACE();
    // The block is taken once here, so every Compute writes into the storage the proxy serves.
    // When there is no proxy, or it yields no block, block_ stays null and Compute fails.
    if (proxy_)
        proxy_->GetBlock(block_);
    SetStructure(kClassId + ZorComparable::Hash(expression) + ZorComparable::Hash(proxy),
                 (expression ? expression->Cost() : 0.0) + OwnCost(expression, proxy));
}

void CZorAcVectorRegister::Operands(CZorPtr<IZorArray>& out)
{
    XZorArray::Builder b;
    XZorArray::NewSized(b, 1);
    b->Set(0, expression_.Get());
    XZorArray::Freeze(b, out);
}

void CZorAcVectorRegister::Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out)
{
    if (!operands || operands->GetCount() != 1) {
        ZOR_TRACE();
        out.Assign(this);
        return;
    }
    const auto expression = ZorArrayGetAs<IZorAcVector>(operands, 0);
    if (!expression)
        ZOR_TRACE();
    // Keeping proxy_ also keeps its block, because the new register fetches that same block in its
    // own constructor.
    out = ZorNew<CZorAcVectorRegister>(expression.Get(), proxy_.Get());
}

void CZorAcVectorRegister::Text(CZorPtr<IZorString>& out)
{
    CZorPtr<IZorString> name;
    if (proxy_)
        proxy_->Text(name);
    CZorPtr<CZorString> b;
    XZorString::FromText(b, u"OptVectorRegister[");
    XZorString::Append(b, name ? name->GetText() : nullptr);
    XZorString::Append(b, u"]");
    XZorString::Freeze(b, out);
}

void CZorAcVectorRegister::Compute(ZorAcEvaluationContext& slot)
{
    slot.Clear();
    // Unlike the real register, no value is zeroed here. A failing expression may leave the block
    // partly written, and only the code on the proxy marks its contents as stale.
    if (expression_ && block_)
        expression_->Evaluate(block_.Get(), slot);
    else
        slot.Fail(ZOR_SITE("AcVectorRegister.cpp:Incomplete"), ZorAccErrorCode::kUnexpected, u"OptVectorRegister");
    // The code, null on success, reaches the proxy even when the block was never written.
    if (proxy_)
        proxy_->SetError(slot.Error());
}

int64_t CZorAcVectorRegister::CompareSameClass(CZorObject& other)
{
    const auto& that = static_cast<CZorAcVectorRegister&>(other);
    // Proxy first, then expression, the same order the real register uses.
    if (const int64_t order = ZorComparable::Compare(proxy_.Get(), that.proxy_.Get()))
        return order;
    return ZorComparable::Compare(expression_.Get(), that.expression_.Get());
}
