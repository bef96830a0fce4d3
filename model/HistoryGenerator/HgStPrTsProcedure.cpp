/*
 * Call reads one Symbol argument, asks GetSeries for a view through the maker the engine
 * registered, and wraps the view in a CQmcxTimeSeriesClass. store_ goes to the maker on every
 * call, so the first view fills it and each later view of this procedure is made over the same
 * store.
 */
#include "model/HistoryGenerator/HgStPrTsProcedure.h"

#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/AcProcedureArguments.h"
#include "model/HistoryGenerator/HgDataView.h"
#include "model/TimeSeries/TimeSeriesClass.h"

#include <cstdint>

namespace {

// Where a bad argument is reported; a missing symbol shares its site with a wrong one.
constexpr uint64_t kOtherLabelSite = 0x17f9cfc588f6009f;
constexpr uint64_t kSymbolSite = 0x11b790c64413f975;

} // namespace

CQmcxHgStPrTsProcedure::CQmcxHgStPrTsProcedure(IZorBase* environment, IQmcxSession* session)
    : CQmcxSessionObject(session)
{
    // Stays empty when the object does not answer IQmxxInterface; the maker then gets null.
    environment_.QueryFrom(environment);
}

CZorPtr<IZorRc> CQmcxHgStPrTsProcedure::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    CZorPtr<IZorAcStringVariable> symbol;
    if (auto rc = ZorAcForEachArgument(arguments, [&](IZorString* label, IZorBase* value) -> CZorPtr<IZorRc> {
            // A null label counts as Symbol, so an unlabelled argument is accepted; a second
            // Symbol replaces the first.
            if (label && !ZorAcLabelIs(label, u"Symbol"))
                return ZorAccRcNew(kOtherLabelSite, ZorAccErrorCode::kUnknownArgumentLabel, label->GetText());
            symbol.QueryFrom(value);
            if (!symbol)
                return ZorAccRcNew(kSymbolSite, ZorAccErrorCode::kArgumentType, u"Symbol");
            return nullptr;
        }))
        return rc;
    // A call with no arguments at all ends here.
    if (!symbol)
        return ZorAccRcNew(kSymbolSite, ZorAccErrorCode::kMissingArgument, u"Symbol");
    CZorPtr<IQmcxAcTimeSeries> series;
    GetSeries(series, symbol.Get());
    // Made even when series is empty, so a missing view shows up only when the series object is
    // asked for a series.
    const auto object = ZorNew<CQmcxTimeSeriesClass>(session_.Get(), series.Get());
    out.Assign(static_cast<IZorAcClass*>(object.Get()));
    return nullptr;
}

void CQmcxHgStPrTsProcedure::GetSeries(CZorPtr<IQmcxAcTimeSeries>& out, IZorAcStringVariable* symbol)
{
    out.Reset();
    const QmcxHgDataViewCreator create = QmcxGetHgDataViewCreator();
    if (!create) {
        ZOR_TRACE();
        return;
    }
    CZorPtr<IZorBase> view;
    // store_ is passed by reference so that the maker can put the shared store there.
    create(view, environment_.Get(), symbol, store_);
    out.QueryFrom(view);
    if (!out)
        ZOR_TRACE();
}
