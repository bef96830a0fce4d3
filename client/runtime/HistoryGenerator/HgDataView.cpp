/*
 * Adapts the shared history store to the model's time-series interface for one symbol formula.
 * Create places one CQmrtHgDataSharing in the caller's store slot and hands every later view the
 * same store. Each read evaluates the formula through Symbol and passes the resulting name to the
 * store, while SetValue and StoreSeries pass the given symbol straight through.
 */
#include "client/runtime/HistoryGenerator/HgDataView.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "model/HistoryGenerator/HgDataView.h"

CQmrtHgDataView::CQmrtHgDataView(IQmxxInterface* environment, IZorAcStringVariable* symbol,
                                 IQmrtHgDataSharing* store)
    : environment_(environment), symbol_(symbol), store_(store)
{
    if (!store_)
        ZOR_TRACE();
    // The structure key adds the formula's hash to the class id, so views over different formulas
    // get different keys; a view without a formula uses the class id alone.
    const uint64_t symbolHash = symbol_ ? ZorComparable::Hash(symbol_.Get()) : 0;
    SetStructure(kClassId + symbolHash, kCost);
}

void CQmrtHgDataView::Create(CZorPtr<IZorBase>& view, IQmxxInterface* environment, IZorAcStringVariable* symbol,
                             CZorPtr<IZorBase>& store)
{
    // A slot holding any object that is not a history store gets a fresh store in its place.
    auto shared = CZorPtr<IQmrtHgDataSharing>::Query(store);
    if (!shared) {
        const auto fresh = ZorNew<CQmrtHgDataSharing>(environment);
        store.Assign(fresh->AsBase());
        shared = fresh;
    }
    const auto made = ZorNew<CQmrtHgDataView>(environment, symbol, shared.Get());
    // The cast through IQmcxAcTimeSeries picks a single IZorAcOperator base to put in the slot.
    view.Assign(static_cast<IZorAcOperator*>(static_cast<IQmcxAcTimeSeries*>(made.Get())));
}

CZorPtr<IZorRc> CQmrtHgDataView::Symbol(CZorPtr<IZorString>& out)
{
    out.Reset();
    if (!symbol_)
        return ZorAcUnknownValueRc();
    ZorAcEvaluationContext context;
    symbol_->Evaluate(context, out);
    // A failed evaluation leaves no partial name behind and returns the error the context
    // recorded.
    if (context.Failed()) {
        out.Reset();
        return context.TakeError();
    }
    if (!out)
        return ZorAcUnknownValueRc();
    return nullptr;
}

CZorPtr<IZorRc> CQmrtHgDataView::GetSeries(uint32_t mode, CZorPtr<IZorLabTableFunction>& out)
{
    out.Reset();
    CZorPtr<IZorString> symbol;
    if (CZorPtr<IZorRc> rc = Symbol(symbol))
        return rc;
    if (!store_)
        return ZorAcUnknownValueRc();
    return store_->GetSeries(symbol.Get(), mode, out);
}

void CQmrtHgDataView::SetPeriod(IZorDate* preHistory, IZorDate* start, IZorDate* end)
{
    if (store_)
        store_->SetPeriod(preHistory, start, end);
}

CZorPtr<IZorRc> CQmrtHgDataView::SetValue(IZorString* symbol, uint64_t index, double logPrice)
{
    if (!store_)
        return ZorAcUnknownValueRc();
    return store_->SetValue(symbol, index, logPrice);
}

CZorPtr<IZorRc> CQmrtHgDataView::StoreSeries(IZorString* symbol)
{
    if (!store_)
        return ZorAcUnknownValueRc();
    return store_->StoreSeries(symbol);
}

CZorPtr<IZorRc> CQmrtHgDataView::GetPoint(uint64_t index, double& x, double& y, bool& found)
{
    // The outputs are zeroed first, so every failure path leaves found false and both values 0.
    x = 0.0;
    y = 0.0;
    found = false;
    CZorPtr<IZorString> symbol;
    if (CZorPtr<IZorRc> rc = Symbol(symbol))
        return rc;
    if (!store_)
        return ZorAcUnknownValueRc();
    return store_->GetPoint(symbol.Get(), index, x, y, found);
}

int64_t CQmrtHgDataView::CompareSameClass(CZorObject& other)
{
    const auto& that = static_cast<CQmrtHgDataView&>(other);
    const int64_t order = ZorComparable::Compare(symbol_.Get(), that.symbol_.Get());
    if (order != 0)
        ZOR_TRACE();
    return order;
}

void QmrtRegisterHgDataView() noexcept
{
    // Sets the hook only when it holds some other creator, so repeated calls change nothing.
    if (QmcxGetHgDataViewCreator() != &CQmrtHgDataView::Create)
        QmcxSetHgDataViewCreator(&CQmrtHgDataView::Create);
}
