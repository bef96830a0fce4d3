#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/RuntimeClasses.h"
#include "client/runtime/Input/RuntimeErrorText.h"
#include "client/runtime/tests/FrozenValues.h"
#include "client/runtime/tests/RecordSupport.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"
#include "testing/runtime/InputRecords.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace qmrt_record_test;
using namespace qmrt_values_test;

class RefusedResultsTest : public ZorLeakCheckTest {
protected:
    CZorPtr<IZorIntegerMap> registry_;

    RefusedResultsTest() { QmrtRegisterClasses(registry_); }
};

// The record of a run refused for memory for a model that held nothing
// names the model as fresh results would, holds no solution whatever the
// number asked for, is not complete (the model still needs its run) and
// shows no performance rows; the desktop stores it and reads it back with
// its error.
TEST_F(RefusedResultsTest, ARefusedRunsRecordHoldsNoSolutionAndItsError)
{
    QmrtTestAtomicFields model;
    model.modelKey = IntegerBlockOf({7, -7});
    model.sourceIdentity = IntegerBlockOf({9, -9});
    model.sources.QueryFrom(ZorNew<CZorAcStdSourceFactory>(u"M")->AsBase());
    model.runFlag = 1;
    const CZorPtr<IQmrtAtomicInput> modelInput(ZorNew<CQmrtTestAtomicInput>(std::move(model)).Get());
    QmrtTestProjectFields fields;
    fields.atomicInputs = ObjectArrayOf({modelInput.Get()});
    fields.config.QueryFrom(ZorNew<CQmrtProjectConfig>(300'000'000, nullptr, 1)->AsBase());
    const CZorPtr<IQmrtProjectInput> input(ZorNew<CQmrtTestProjectInput>(std::move(fields)).Get());
    const CZorPtr<IZorRc> refusal = QmrtRuntimeErrorNew(0x5151, kQmrtErrSolutionsExceedMemory, u"300000000");

    const auto data = CQmrtAtomicData::NewRefused(input.Get(), 0, refusal.Get());
    CZorPtr<IZorBase> read;
    ASSERT_TRUE(RoundTrips(data->AsBase(), registry_.Get(), read));
    for (IZorBase* record : {data->AsBase(), read.Get()}) {
        const auto results = CZorPtr<IQmrtAtomicResults>::Query(record);
        ASSERT_TRUE(results);
        EXPECT_EQ(CZorPtr<IQmrtAtomicData>::Query(record)->GetSolutionCount(), 0u);
        CZorPtr<IZorBlockInteger> key;
        results->GetModelKey(key);
        ASSERT_TRUE(key);
        EXPECT_EQ(key->Get(0), 7);
        EXPECT_TRUE(results->GetRunFlag());
        bool needsWork = false;
        EXPECT_FALSE(results->IsComplete(&needsWork));
        EXPECT_TRUE(needsWork);
        CZorPtr<IQmrtPerformanceInfo> row;
        CZorPtr<IQmrtPerformanceInfo> index;
        {
            // Without a best point the rows are traced as not computed.
            const ZorTraceCapture traces;
            results->GetPerformance(row, index);
            EXPECT_GE(traces.Count(), 1u);
        }
        EXPECT_FALSE(row);
        EXPECT_FALSE(index);
        CZorPtr<IZorRc> error;
        results->GetError(error);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->GetErrorId(), ZorErrAcEvaluation);
        const auto ex = CZorPtr<IZorRcEx>::Query(error);
        ASSERT_TRUE(ex);
        EXPECT_EQ(ex->GetExtCode(), kQmrtErrSolutionsExceedMemory);
    }
}

} // namespace
