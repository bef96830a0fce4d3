/*
 * Builds the curves of a model's graph lines. It compiles a model with every run flag and makes
 * one table-backed curve per line, each colored by its position. It then fills each table by
 * sampling the line at the dates of its symbol's output values. Those values are rebuilt only when
 * the symbol differs from that of the line before. Price-change-rate lines are plotted as a mean
 * rate over a window after each date; other lines are plotted as their value evaluated at that
 * date.
 */
#include "client/runtime/Graph/Graph.h"

#include "client/runtime/Interface/ModelEntry.h"
#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/System/Times/TimeValue.h"
#include "math/ac/Compiler/Error/AccLinkRc.h"
#include "model/Graph/GraphLine.h"
#include "numerics/Geometry/GraphicalFunction/GraphicalTable.h"
#include "numerics/Geometry/GraphicalFunction/SourceFunction.h"
#include "numerics/Geometry/GraphicalFunction/TableFunction.h"

#include <vector>

namespace {

// The compiled model hands out no graph lines.
constexpr uint64_t kNoGraphLinesSite = 0xf2122bc6b685e2cd;

// Everything, the graph lines included.
constexpr uint64_t kRunFlags = QmrtRunAllButGraphs | QmcxRunGraphs;
// Closes the averaging window a little after its end, so that a point
// exactly one period later still counts.
constexpr double kWindowSlack = 0.1;

CZorPtr<IZorUiColor> ColorOfLine(uint64_t k)
{
    switch (k) {
    case 0: return CZorUiColor::New(1.0, 0.0, 0.0);
    case 1: return CZorUiColor::New(0.0, 1.0, 0.0);
    case 2: return CZorUiColor::New(0.0, 0.0, 1.0);
    default: return CZorUiColor::New(0.0, 0.0, 0.0);
    }
}

double Seconds(IZorDate& date)
{
    // Microseconds to seconds, for example 1,500,000 becomes 1.5.
    return static_cast<double>(date.GetTime()) / ZorMicrosecondsPerSecond;
}

// The mean realised rate of the entries from i on whose dates lie within
// the window's end; 0 when none does.
double MeanRate(IQmrtOptOutValues& values, uint64_t i, double windowEnd)
{
    // Only the unbroken run from i counts. A missing date, a missing value or the first date past
    // the window ends the sum. For example, rates 2 and 4 within the window give a mean of 3.
    const uint64_t n = values.GetCount();
    double sum = 0.0;
    uint64_t taken = 0;
    for (uint64_t j = i; j < n; ++j) {
        CZorPtr<IZorDate> date;
        if (!values.GetDate(j, &date) || !date) {
            ZOR_TRACE();
            break;
        }
        if (Seconds(*date) > windowEnd)
            break;
        double rate = 0.0;
        if (!values.GetValues(j, &rate, nullptr, nullptr))
            break;
        sum += rate;
        ++taken;
    }
    return taken == 0 ? 0.0 : sum / static_cast<double>(taken);
}

// Samples one line at every entry of its symbol's output values.
void SampleLine(IQmcxInterface& model, IQmcxGraphLineToInstance& line, IQmrtOptOutValues& values,
                IZorLabTableFunctionV& table)
{
    // last is the final entry's date in seconds, or 0 when there are no entries or that date is
    // missing.
    const uint64_t n = values.GetCount();
    double last = 0.0;
    if (n > 0) {
        CZorPtr<IZorDate> date;
        if (values.GetDate(n - 1, &date) && date)
            last = Seconds(*date);
    }
    double period = 0.0;
    // A rate line reads no value, and a non-rate line without one is drawn at 0 at each date.
    const bool actualRate = line.IsActualPriceChangeRate(&period);
    CZorPtr<IZorAcrValue> value;
    if (!actualRate)
        line.GetValue(value);
    for (uint64_t i = 0; i < n; ++i) {
        CZorPtr<IZorDate> date;
        if (!values.GetDate(i, &date) || !date) {
            ZOR_TRACE();
            continue;
        }
        // The current date is set before evaluating, so the line's value is taken at that date.
        model.SetCurrentDate(date.Get());
        const double x = Seconds(*date);
        double y = 0.0;
        if (actualRate) {
            // For example, at x = 10 s with a period of 5 the window ends at 15.1. When the last
            // entry is at 15 s, sampling of the whole line stops there instead of averaging an
            // incomplete window.
            const double windowEnd = x + period + kWindowSlack;
            if (windowEnd > last)
                return;
            y = MeanRate(values, i, windowEnd);
        } else if (value) {
            ZorAcEvaluationContext context;
            y = value->Evaluate(context);
            // A failed evaluation leaves that date out of the table.
            if (context.Failed())
                continue;
        }
        table.Append(x, y);
    }
}

} // namespace

CZorPtr<IZorRc> BuildSymbolOutValues(IZorString* symbol, IQmxxInterface* environment, IQmcxInterface& model,
                                     CZorPtr<IQmrtOptOutValues>& out)
{
    // Returning success with out still empty means the symbol has no prices.
    out.Reset();
    model.SetCurrentSymbol(symbol);
    CZorPtr<IZorDate> start;
    CZorPtr<IZorDate> end;
    if (CZorPtr<IZorRc> rc = model.GetHistoricalPeriod(&start, &end))
        return rc;
    CZorPtr<IQmcxAcTimeSeries> prices;
    model.GetStockPriceSeries(prices);
    CZorPtr<IZorLabTableFunction> series;
    if (prices) {
        // The logarithmic series is the one sampled into the output values.
        if (CZorPtr<IZorRc> rc = prices->GetSeries(kQmcxSeriesLogarithms, series))
            return rc;
    }
    if (!series)
        return nullptr;
    const auto values = ZorNew<CQmrtOptOutValues>(environment);
    // A missing start or end is passed as 0 seconds.
    values->Compute(start ? Seconds(*start) : 0.0, end ? Seconds(*end) : 0.0, series.Get(), 0, 0);
    out = values;
    return nullptr;
}

CZorPtr<IZorRc> BuildModelGraph(const QmrtGraphParams& params, IZorBase* sources, CZorPtr<IZorArray>& out)
{
    out.Reset();
    QmcxCreateParams create;
    // The model is built from the graph's break flag, environment, sources and generic values,
    // with every run flag.
    create.breakFlag.Assign(params.breakFlag.Get());
    create.environment.Assign(params.environment.Get());
    create.sources = CZorPtr<IZorAcStdSourceFactory>::Query(sources);
    create.initialAssignment.Assign(params.genericValues.Get());
    create.runFlags = kRunFlags;
    CZorPtr<IQmcxInterface> model;
    if (CZorPtr<IZorRc> rc = QmrtCreateModel(create, model))
        return rc;
    // The counter and real values are set before the lines are read, so the lines belong to this
    // run's values.
    model->SetCounter(0);
    model->SetRealVariableValues(params.realValues.Get());
    CZorPtr<IZorArray> lines;
    model->GetGraphLines(lines);
    if (!lines) {
        ZOR_TRACE();
        // A model with no graph lines fails the whole graph with a link return code.
        return CZorPtr<IZorRc>::Query(ZorNew<CZorAccLinkRc>(kNoGraphLinesSite, u"GraphN")->AsBase());
    }

    const uint64_t count = lines->GetCount();
    std::vector<CZorPtr<IZorLabTableFunctionV>> tables;
    tables.reserve(count);
    XZorArray::Builder result;
    XZorArray::New(result);
    // Every line gets its curve before any sampling, so a line skipped below still leaves an empty
    // curve at its index k, matching tables[k].
    for (uint64_t k = 0; k < count; ++k) {
        const auto table = ZorNew<CZorLabTableFunctionV>();
        const auto graph = ZorNew<CZorLabGraphicalTable>(table->AsBase());
        const auto curve = ZorNew<CZorUiSourceFunction>(graph.Get(), ColorOfLine(k).Get());
        XZorArray::Append(result, curve->AsBase());
        tables.emplace_back(table.Get());
    }

    CZorPtr<IZorString> previous;
    CZorPtr<IQmrtOptOutValues> values;
    for (uint64_t k = 0; k < count; ++k) {
        const auto line = ZorArrayGetAs<IQmcxGraphLineToInstance>(lines.Get(), k);
        if (!line) {
            ZOR_TRACE();
            continue;
        }
        CZorPtr<IZorString> symbol;
        line->GetSymbol(symbol);
        // A line with no symbol of its own falls back to the graph's symbol.
        if (!symbol)
            symbol = params.symbol;
        if (!symbol) {
            ZOR_TRACE();
            continue;
        }
        // Lines of one symbol in a row share its output values.
        if (!values || ZorComparable::Compare(symbol.Get(), previous.Get()) != 0) {
            if (CZorPtr<IZorRc> rc = BuildSymbolOutValues(symbol.Get(), params.environment.Get(), *model, values))
                return rc;
            previous = symbol;
            if (!values) {
                // Neither prices nor a failure: there are no dates to draw at.
                ZOR_TRACE();
                // Values are missing without a failure, so the graph fails with the unknown-value
                // return code.
                return ZorAcUnknownValueRc();
            }
        }
        SampleLine(*model, *line, *values, *tables[k]);
    }
    CZorPtr<IZorArray> frozen;
    // The curves are handed out frozen only after every line was sampled; any failure above leaves
    // out empty.
    XZorArray::Freeze(result, frozen);
    out = frozen;
    return nullptr;
}
