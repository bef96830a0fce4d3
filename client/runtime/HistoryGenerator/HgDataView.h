// The series a model reads its stock prices from during a self test: a view
// of the shared history store for the symbol its formula names at the time
// of each read. The model library asks for views through its
// history-generator hook, which the runtime fills with CQmrtHgDataView::Create.
#pragma once

#include "client/runtime/HistoryGenerator/HgDataSharing.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"
#include "model/TimeSeries/AcTimeSeries.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <cstdint>

// The store's operations, each for the view's own symbol where it reads.
struct IQmrtHgDataView : IZorBase {
    ZOR_INTERFACE(IQmrtHgDataView, IZorBase, 0x6be3d5bcb32da139)

    virtual void SetPeriod(IZorDate* preHistory, IZorDate* start, IZorDate* end) = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> SetValue(IZorString* symbol, uint64_t index, double logPrice) = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> StoreSeries(IZorString* symbol) = 0;
    // Point index of the series of the symbol the view's formula names now;
    // that formula's failure is returned.
    [[nodiscard]] virtual CZorPtr<IZorRc> GetPoint(uint64_t index, double& x, double& y, bool& found) = 0;
};

class CQmrtHgDataView final : public CZorAcFunction<IQmcxAcTimeSeries, IQmrtHgDataView> {
public:
    static constexpr uint64_t kClassId = 0xc5fbc50d369ff163;
    // What reading a series costs the model's evaluation planner.
    static constexpr double kCost = 975.0;

    CQmrtHgDataView(IQmxxInterface* environment, IZorAcStringVariable* symbol, IQmrtHgDataSharing* store);

    // The model library's hook: a view over the store in the slot, which
    // first receives a new store unless it holds one already.
    static void Create(CZorPtr<IZorBase>& view, IQmxxInterface* environment, IZorAcStringVariable* symbol,
                       CZorPtr<IZorBase>& store);

    uint64_t GetClassId() override { return kClassId; }

    // Always the symbol's log prices, the store's live series, whatever the
    // mode; a failing symbol formula's code is returned.
    [[nodiscard]] CZorPtr<IZorRc> GetSeries(uint32_t mode, CZorPtr<IZorLabTableFunction>& out) override;

    void SetPeriod(IZorDate* preHistory, IZorDate* start, IZorDate* end) override;
    [[nodiscard]] CZorPtr<IZorRc> SetValue(IZorString* symbol, uint64_t index, double logPrice) override;
    [[nodiscard]] CZorPtr<IZorRc> StoreSeries(IZorString* symbol) override;
    [[nodiscard]] CZorPtr<IZorRc> GetPoint(uint64_t index, double& x, double& y, bool& found) override;

protected:
    // By symbol formula; views of one class with different formulas are
    // unexpected in one run and traced.
    int64_t CompareSameClass(CZorObject& other) override;

private:
    ~CQmrtHgDataView() override = default;

    // The symbol the formula names now; its failure, or a missing-value
    // code when it names none.
    [[nodiscard]] CZorPtr<IZorRc> Symbol(CZorPtr<IZorString>& out);

    const CZorPtr<IQmxxInterface> environment_;
    const CZorPtr<IZorAcStringVariable> symbol_;
    const CZorPtr<IQmrtHgDataSharing> store_;
};

// Fills the model library's history-generator hook with CQmrtHgDataView::Create.
// Idempotent; done by the runtime's entry before any model is built.
void QmrtRegisterHgDataView() noexcept;
