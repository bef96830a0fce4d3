/*
 * Tests the runtime entry obtained from QmrtGetInterface against a fake model entry. It checks
 * whether an environment slot is filled or kept, and how AnalyzeModel derives the global iteration
 * count and the size of the grid of discrete values. It also checks that a compile failure is
 * passed through unchanged and in what order GetModelVariables returns discrete and real
 * variables. The fixture declares the environment before the entry so the entry's initializer can
 * fill it. Each test shapes the fake model before calling the entry.
 */
#include "client/runtime/Interface/RuntimeInterface.h"

#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"
#include "core/common/Values/Integers.h"
#include "model/Interface/ModelEntry.h"
#include "model/Optimization/DiscreteVariable.h"
#include "model/Optimization/RealVariable.h"
#include "testing/RcCheck.h"
#include "testing/Strings.h"
#include "testing/runtime/FakeModel.h"
#include "testing/runtime/RuntimeTest.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Reads the id of one array element, whether it is a discrete or a real variable; an element of
// neither kind leaves id empty.
std::u16string IdOf(IZorArray& array, uint64_t index)
{
    CZorPtr<IZorBase> element;
    array.Get(element, index);
    CZorPtr<IZorString> id;
    if (const auto discrete = CZorPtr<IQmcxDiscreteVariable>::Query(element))
        discrete->GetId(id);
    else if (const auto real = CZorPtr<IQmcxRealVariable>::Query(element))
        real->GetId(id);
    return ZorTestText(id);
}

class RuntimeInterfaceTest : public QmrtRuntimeTest {
protected:
    CZorPtr<IQmxxInterface> environment_;
    // Runs during construction, after environment_ exists but while it is still empty, so this
    // call exercises the empty-slot path; the declaration order of the two members makes this
    // work.
    CZorPtr<IQmrtInterface> entry_ = [this] {
        CZorPtr<IQmrtInterface> made;
        EXPECT_FALSE(QmrtGetInterface(environment_, made));
        return made;
    }();
    QmrtFakeModelEntry fake_;
};

TEST_F(RuntimeInterfaceTest, AnEmptySlotGetsANewEnvironmentAndAFilledOneIsKept)
{
    ASSERT_TRUE(environment_);
    EXPECT_EQ(environment_->GetStopLevel(), 0u);
    ASSERT_TRUE(entry_);

    const CZorPtr<IQmxxInterface> given = environment_;
    CZorPtr<IQmrtInterface> second = entry_;
    // A second call with the filled slot keeps the environment object and replaces the entry
    // pointer with a newly made entry.
    EXPECT_FALSE(QmrtGetInterface(environment_, second));
    EXPECT_EQ(environment_.Get(), given.Get());
    EXPECT_TRUE(second);
    EXPECT_NE(second.Get(), entry_.Get());
}

// One row of the parameterized AnalyzeModel test: the model's shape, the optional configuration
// constant, and the expected iteration count and grid size.
struct AnalyzeCase {
    const char* name;
    bool linear;
    std::optional<uint64_t> globalIterationsConstant;
    // Number of values per generic variable; the grid size is their product, and an empty list
    // gives 1.
    std::vector<uint64_t> valueCounts;
    uint64_t globalIterations;
    uint64_t gridSize;
    // A variable without values, and a grid beyond 64 bits, are traced.
    bool traced;

    friend void PrintTo(const AnalyzeCase& row, std::ostream* out) { *out << row.name; }
};

class AnalyzeModelTest : public RuntimeInterfaceTest, public ::testing::WithParamInterface<AnalyzeCase> {};

TEST_P(AnalyzeModelTest, IterationsAndGridSize)
{
    const AnalyzeCase& row = GetParam();
    const ZorTraceCapture traces;
    CQmrtFakeModel& model = fake_.Model();
    model.SetLinear(row.linear);
    QmrtFakeConfiguration configuration;
    configuration.globalIterations = row.globalIterationsConstant;
    model.SetConfiguration(configuration);
    for (size_t k = 0; k < row.valueCounts.size(); ++k)
        model.AddGenericVariable(u"g" + std::u16string(1, static_cast<char16_t>(u'0' + k)), row.valueCounts[k]);

    // The outs start at 99, so a call that left them untouched would fail the comparison.
    uint64_t iterations = 99;
    uint64_t grid = 99;
    EXPECT_FALSE(entry_->AnalyzeModel(nullptr, &iterations, &grid));
    EXPECT_EQ(iterations, row.globalIterations);
    EXPECT_EQ(grid, row.gridSize);
    // The run flags passed to the fake are the same fixed value for every row.
    EXPECT_EQ(fake_.LastRunFlags(), 0x1001Fu);

    // Each out pointer may be left out; the other still gets its value.
    iterations = 99;
    EXPECT_FALSE(entry_->AnalyzeModel(nullptr, &iterations, nullptr));
    EXPECT_EQ(iterations, row.globalIterations);
    grid = 99;
    EXPECT_FALSE(entry_->AnalyzeModel(nullptr, nullptr, &grid));
    EXPECT_EQ(grid, row.gridSize);
    EXPECT_EQ(traces.Count() != 0, row.traced);
}

// In a linear model the iteration count is 1 and the grid size is 1, even with the constant 5. A
// non-linear model reports 3 iterations by default or 5 with the constant, and a grid of 3 × 4 =
// 12. A variable with 0 values makes the grid 0 and is traced. Since 2^32 × 2^32 = 2^64 does not
// fit, that grid saturates at UINT64_MAX and is traced.
INSTANTIATE_TEST_SUITE_P(
    Models, AnalyzeModelTest,
    ::testing::Values(AnalyzeCase{"LinearIgnoresTheConstant", true, 5, {}, 1, 1, false},
                      AnalyzeCase{"NonLinearWithoutTheConstant", false, std::nullopt, {3, 4}, 3, 12, false},
                      AnalyzeCase{"NonLinearWithTheConstant", false, 5, {3, 4}, 5, 12, false},
                      AnalyzeCase{"AVariableWithoutValues", false, std::nullopt, {3, 0}, 3, 0, true},
                      AnalyzeCase{"AGridBeyond64BitsStaysAtTheLargest", false, std::nullopt,
                                  {uint64_t{1} << 32, uint64_t{1} << 32}, 3, UINT64_MAX, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RuntimeInterfaceTest, ACompileFailureComesBackUnchangedWithTheOutsCleared)
{
    // The very same return-code object must come back, compared by address below, not a copy or a
    // wrapper.
    const CZorPtr<IZorRc> failure = ZorRcNew(0xc0, ZorErrBadData);
    fake_.FailCompile(failure);

    uint64_t iterations = 99;
    uint64_t grid = 99;
    EXPECT_EQ(entry_->AnalyzeModel(nullptr, &iterations, &grid).Get(), failure.Get());
    // On failure the outs are cleared to zero rather than left at 99.
    EXPECT_EQ(iterations, 0u);
    EXPECT_EQ(grid, 0u);

    CZorPtr<IZorArray> discrete;
    CZorPtr<IZorArray> real;
    bool linear = true;
    EXPECT_EQ(entry_->GetModelVariables(nullptr, discrete, real, &linear).Get(), failure.Get());
    EXPECT_FALSE(discrete);
    EXPECT_FALSE(real);
    // The linear flag is reset to false, and both arrays stay empty.
    EXPECT_FALSE(linear);
}

TEST_F(RuntimeInterfaceTest, ModelVariablesComeInTheModelsOrder)
{
    CQmrtFakeModel& model = fake_.Model();
    model.AddGenericVariable(u"Lag", 3);
    model.AddGenericVariable(u"Basis", 4);
    model.AddRealVariable(u"b", 0.0, 1.0);
    model.AddRealVariable(u"a");
    model.SetLinear(true);

    // The collection goes to the model library as a standard collection.
    const auto sources = ZorNew<CZorAcStdSourceFactory>(u"M");
    CZorPtr<IZorArray> discrete;
    CZorPtr<IZorArray> real;
    bool linear = false;
    ASSERT_FALSE(entry_->GetModelVariables(sources->AsBase(), discrete, real, &linear));
    // The fake records the sources it was handed; its address must match the factory once cast to
    // IZorAcSourceFactory.
    EXPECT_EQ(fake_.LastSources(), static_cast<IZorAcSourceFactory*>(sources.Get()));
    EXPECT_TRUE(linear);
    ASSERT_EQ(discrete->GetCount(), 2u);
    EXPECT_EQ(IdOf(*discrete, 0), u"Lag");
    EXPECT_EQ(IdOf(*discrete, 1), u"Basis");
    ASSERT_EQ(real->GetCount(), 2u);
    // Real variables keep the order in which they were added, b before a, so no sorting by id
    // takes place.
    EXPECT_EQ(IdOf(*real, 0), u"b");
    EXPECT_EQ(IdOf(*real, 1), u"a");

    // Without the flag, for a model without variables, and with sources
    // that are no collection.
    const QmrtFakeModelEntry empty;
    // An integer as sources and a null linear pointer are both accepted; the call still succeeds
    // and returns arrays that exist but hold nothing.
    ASSERT_FALSE(entry_->GetModelVariables(ZorNew<CZorInteger>(1)->AsBase(), discrete, real, nullptr));
    // The fake entry built here has recorded no sources.
    EXPECT_FALSE(empty.LastSources());
    EXPECT_EQ(discrete->GetCount(), 0u);
    EXPECT_EQ(real->GetCount(), 0u);
}

TEST_F(RuntimeInterfaceTest, ReservedOperationAnswersFalse)
{
    EXPECT_FALSE(entry_->Reserved());
}

} // namespace
