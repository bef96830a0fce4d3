// The price procedure of a history-generator run: in place of the model's
// StockPriceTimeSeries it gives views of the generator's synthetic
// histories, all of one procedure over one shared history store.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Functions/AcValues.h"
#include "model/Resolution/SessionObject.h"
#include "model/TimeSeries/AcTimeSeries.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

struct IQmcxHgStPrTsProcedure : IZorBase {
    ZOR_INTERFACE(IQmcxHgStPrTsProcedure, IZorBase, 0x84b786e96f852444)

    // The view of the history of the symbol to which symbol evaluates when
    // the series is read; null (traced) when no view can be made.
    virtual void GetSeries(CZorPtr<IQmcxAcTimeSeries>& out, IZorAcStringVariable* symbol) = 0;
};

class CQmcxHgStPrTsProcedure final
    : public CQmcxSessionObject<0x468a7125eee3a265, IZorAcProcedurePointer, IQmcxHgStPrTsProcedure> {
public:
    CQmcxHgStPrTsProcedure(IZorBase* environment, IQmcxSession* session);

    // Symbol (or unlabelled): a string formula. The series object it gives
    // hands out no series when no view could be made.
    [[nodiscard]] CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) override;
    void GetSeries(CZorPtr<IQmcxAcTimeSeries>& out, IZorAcStringVariable* symbol) override;

    // The history store the views share; empty before the first view.
    IZorBase* Store() const noexcept { return store_.Get(); }

private:
    ~CQmcxHgStPrTsProcedure() override = default;

    CZorPtr<IQmxxInterface> environment_;
    CZorPtr<IZorBase> store_;
};
