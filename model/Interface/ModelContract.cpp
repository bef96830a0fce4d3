// The resolution of the names a model defines for the runtime: each step
// looks its name up, calls the procedure once with the session's symbol
// placeholder (or its own constants), and keeps the function object it
// yields, which then follows the date and symbol the runtime sets.
#include "model/Interface/ModelInterface.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccLinkRc.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "model/Graph/GraphLine.h"
#include "model/Interface/ModelErrors.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Where an entry point the model defines with the wrong shape is reported.
constexpr uint64_t kVolatilityNullSite = 0x19a730da1485e831;
constexpr uint64_t kVolatilityNoProcedureSite = 0x755ba54e3cdcb210;
constexpr uint64_t kVolatilityResultSite = 0xa28c0334afbac114;
constexpr uint64_t kStockSymbolsSite = 0xc1c11ca5ca62eec6;
constexpr uint64_t kRiskFreeRateNoProcedureSite = 0x68b2519b8dd3b14;
constexpr uint64_t kRiskFreeRateResultSite = 0x8bb63cf27906322c;
constexpr uint64_t kValidateNullSite = 0x3959e1591e981ea8;
constexpr uint64_t kValidateNoProcedureSite = 0x7b45183c0fa23181;
constexpr uint64_t kValidateResultSite = 0x962d805006f27667;
constexpr uint64_t kInterestRateNullSite = 0xd6f5df915be6a057;
constexpr uint64_t kInterestRateNoProcedureSite = 0x6648332e0a4d04d6;
constexpr uint64_t kNegativeBalanceRateSite = 0xd51bf1094e070284;
constexpr uint64_t kPositiveBalanceRateSite = 0x4b960fb9e6891179;
constexpr uint64_t kGraphNoProcedureSite = 0x7c6c4a7dbba804f1;
constexpr uint64_t kGraphResultSite = 0xc927725f245d2acf;

// Wraps the failure under the model error id, with a formula-language code that defaults to type
// mismatch and the definition's name as the note.
CZorPtr<IZorRc> Mismatch(uint64_t site, const char16_t* name, uint32_t code = ZorAccErrorCode::kTypeMismatch)
{
    return ZorRcNew(site, QmcxErrModel, code, name);
}

// A link failure for exactly this name: the model does not define it.
bool IsNotDefined(IZorRc* rc, std::u16string_view name)
{
    // Only link failures qualify. Comparing the name keeps a definition that itself refers to some
    // other undefined name from passing as "not defined".
    const auto link = CZorPtr<IZorAccLinkRc>::Query(rc);
    if (!link)
        return false;
    CZorPtr<IZorString> missing;
    link->GetName(missing);
    return missing && XZorString::View(missing) == name;
}

// Widens each char on its own, so this is only right for ASCII text such as std::to_string output.
std::u16string AsciiText(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// A frozen named-argument map holding label → value, or an empty map when label is null, which is
// used for procedures called without arguments.
CZorPtr<IZorObjectMap> Arguments(const char16_t* label, IZorBase* value)
{
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    if (label)
        b->Set(XZorString::Of(label).Get(), value);
    CZorPtr<IZorObjectMap> out;
    XZorObjectMap::Freeze(b, out);
    return out;
}

} // namespace

// `out` is cleared first so that a failed lookup never leaves a stale object; callers test both
// the code and `out`.
CZorPtr<IZorRc> CQmcxInterface::LookupName(std::u16string_view name, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    return map_->Lookup(XZorString::Of(name).Get(), out);
}

CZorPtr<IZorObjectMap> CQmcxInterface::SymbolArguments()
{
    CZorPtr<IZorAcStringProxy> symbol;
    session_->GetSymbolProxy(symbol);
    // The argument is the session's placeholder itself, not its current text, so the function
    // object returned follows later SetCurrentSymbol calls.
    return Arguments(u"Symbol", CZorPtr<IZorAcOperator>::Query(symbol).Get());
}

// The flag is set before the loop, so a failure is not retried by a later call. Kinds 0, 1 and 2
// resolve in order, and the first failure stops the loop.
CZorPtr<IZorRc> CQmcxInterface::ResolveInputSeries()
{
    if (inputSeriesResolved_)
        return nullptr;
    inputSeriesResolved_ = true;
    for (int32_t kind = 0; kind < 3; ++kind)
        if (auto rc = session_->ResolveInputSeries(kind, true))
            return rc;
    return nullptr;
}

CZorPtr<IZorRc> CQmcxInterface::ResolveVolatility()
{
    volatility_.Reset();
    CZorPtr<IZorAcOperator> object;
    // The model's own Volatility is tried first. Only when the model does not define it is
    // "__Volatility" tried, which comes from the added system source.
    auto rc = LookupName(u"Volatility", object);
    if (rc) {
        if (!IsNotDefined(rc.Get(), u"Volatility"))
            return rc;
        // If the fallback is missing too, the first Volatility failure is returned, not the
        // fallback's.
        if (LookupName(u"__Volatility", object)) {
            ZOR_TRACE();
            return rc;
        }
    }
    // The lookup reported success but produced no object.
    if (!object)
        return CZorPtr<IZorRc>(ZorNew<CZorAccLinkRc>(kVolatilityNullSite, u"Volatility"));
    const auto procedure = CZorPtr<IZorAcProcedurePointer>::Query(object);
    if (!procedure)
        return Mismatch(kVolatilityNoProcedureSite, u"Volatility");
    CZorPtr<IZorAcOperator> result;
    // Called once; the object returned is kept, not the value, so later date and symbol changes
    // reach it.
    if (auto failure = procedure->Call(SymbolArguments().Get(), result))
        return failure;
    volatility_.QueryFrom(result);
    if (!volatility_)
        return Mismatch(kVolatilityResultSite, u"Volatility");
    return nullptr;
}

CZorPtr<IZorRc> CQmcxInterface::ResolveStockSymbols()
{
    stockSymbols_.Reset();
    CZorPtr<IZorAcOperator> object;
    // Unlike the optional names, any lookup failure is returned here; QmcxResolveModel decides
    // whether an undefined StockSymbols is acceptable.
    if (auto rc = LookupName(u"StockSymbols", object))
        return rc;
    stockSymbols_.QueryFrom(object);
    if (!stockSymbols_)
        return Mismatch(kStockSymbolsSite, u"StockSymbols");
    return nullptr;
}

CZorPtr<IZorRc> CQmcxInterface::ResolveRiskFreeRate()
{
    riskFreeRate_.Reset();
    CZorPtr<IZorAcOperator> object;
    if (auto rc = LookupName(u"RiskFreeRate", object))
        return IsNotDefined(rc.Get(), u"RiskFreeRate") ? nullptr : rc;
    // Here a null object is also treated as absent, whereas Validate and InterestRate report it as
    // a link failure.
    if (!object)
        return nullptr;
    const auto procedure = CZorPtr<IZorAcProcedurePointer>::Query(object);
    if (!procedure)
        return Mismatch(kRiskFreeRateNoProcedureSite, u"RiskFreeRate");
    CZorPtr<IZorAcOperator> result;
    if (auto failure = procedure->Call(Arguments(nullptr, nullptr).Get(), result))
        return failure;
    riskFreeRate_.QueryFrom(result);
    if (!riskFreeRate_)
        return Mismatch(kRiskFreeRateResultSite, u"RiskFreeRate");
    return nullptr;
}

CZorPtr<IZorRc> CQmcxInterface::ResolveValidate()
{
    validate_.Reset();
    CZorPtr<IZorAcOperator> object;
    if (auto rc = LookupName(u"ValidateGenericVariables", object))
        return IsNotDefined(rc.Get(), u"ValidateGenericVariables") ? nullptr : rc;
    if (!object)
        return CZorPtr<IZorRc>(ZorNew<CZorAccLinkRc>(kValidateNullSite, u"ValidateGenericVariables"));
    const auto procedure = CZorPtr<IZorAcProcedurePointer>::Query(object);
    if (!procedure)
        return Mismatch(kValidateNoProcedureSite, u"ValidateGenericVariables");
    CZorPtr<IZorAcOperator> result;
    if (auto failure = procedure->Call(Arguments(nullptr, nullptr).Get(), result))
        return failure;
    validate_.QueryFrom(result);
    if (!validate_)
        return Mismatch(kValidateResultSite, u"Validate");
    return nullptr;
}

CZorPtr<IZorRc> CQmcxInterface::ResolveInterestRate()
{
    interestRateNegative_.Reset();
    interestRatePositive_.Reset();
    CZorPtr<IZorAcOperator> object;
    if (auto rc = LookupName(u"InterestRate", object))
        return IsNotDefined(rc.Get(), u"InterestRate") ? nullptr : rc;
    if (!object)
        return CZorPtr<IZorRc>(ZorNew<CZorAccLinkRc>(kInterestRateNullSite, u"InterestRate"));
    const auto procedure = CZorPtr<IZorAcProcedurePointer>::Query(object);
    if (!procedure)
        return Mismatch(kInterestRateNoProcedureSite, u"InterestRate");
    // The references let one loop fill both members. The balances −1 and +1 only choose which
    // branch of the model's rate the kept function object follows.
    const struct {
        double balance;
        CZorPtr<IZorAcrValue>& rate;
        uint64_t site;
    } calls[] = {{-1.0, interestRateNegative_, kNegativeBalanceRateSite},
                 {1.0, interestRatePositive_, kPositiveBalanceRateSite}};
    for (const auto& call : calls) {
        const auto balance = ZorAcMakeRealConstant(call.balance);
        CZorPtr<IZorAcOperator> result;
        // A failure on the second call returns with interestRateNegative_ already set.
        if (auto failure = procedure->Call(Arguments(u"CashBalance", balance.Get()).Get(), result))
            return failure;
        call.rate.QueryFrom(result);
        if (!call.rate)
            return Mismatch(call.site, u"InterestRate");
    }
    return nullptr;
}

CZorPtr<IZorRc> CQmcxInterface::ResolveGraphs()
{
    graphLines_.Reset();
    XZorArray::Builder lines;
    XZorArray::New(lines);
    // One symbol-argument map is shared by all calls.
    const auto arguments = SymbolArguments();
    // Names run from Graph1 to Graph100. Any lookup failure, not only an undefined name, skips
    // that number.
    for (int n = 1; n <= 100; ++n) {
        const std::u16string name = u"Graph" + AsciiText(std::to_string(n));
        CZorPtr<IZorAcOperator> object;
        // Gaps are allowed: any number that does not look up is skipped.
        if (LookupName(name, object))
            continue;
        const auto procedure = CZorPtr<IZorAcProcedurePointer>::Query(object);
        if (!procedure)
            return ZorAccRcNew(kGraphNoProcedureSite, ZorAccErrorCode::kTypeMismatch, name.c_str());
        CZorPtr<IZorAcOperator> result;
        if (auto rc = procedure->Call(arguments.Get(), result))
            return rc;
        // A procedure that yields nothing adds no line.
        if (!result)
            continue;
        const auto line = CZorPtr<IQmcxGraphLineToInstance>::Query(result);
        if (!line)
            return ZorAccRcNew(kGraphResultSite, ZorAccErrorCode::kTypeMismatch, name.c_str());
        XZorArray::Append(lines, line.Get());
    }
    // graphLines_ is filled only here, so any failure above leaves it reset.
    XZorArray::Freeze(lines, graphLines_);
    return nullptr;
}
