// Whole formula programs run as a client runs them: the built-in name space
// (with a resolution server where a row asks for one), one source item with
// a source object, CompileSources. Each row states what the user sees: the
// Text of the result, the values after setting proxies, or the failure with
// its message and place.
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/tests/AcAcceptanceCorpus.h"
#include "math/ac/tests/AcProgramTestSupport.h"
#include "math/ac/tests/AcTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/RowNames.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace zor_ac_test;
using namespace zor_ac_test::corpus;

class AcAcceptanceTest : public ZorLeakCheckParamTest<size_t> {
protected:
    static std::string Describe(const Row& row) { return Narrow(row.program); }

    void CheckCompileFailure(const Row& row, const CompiledProgram& program)
    {
        ASSERT_TRUE(program.rc) << "compiled";
        const AccFailure failure = Inspect(program.rc.Get());
        ASSERT_TRUE(failure.acc) << Narrow(RcText(program.rc.Get()));
        EXPECT_EQ(failure.code, row.code);
        EXPECT_EQ(Narrow(RcText(program.rc.Get())), Narrow(row.text));
        EXPECT_EQ(failure.line, row.line);
        EXPECT_EQ(failure.column, row.column);
        if (failure.line != 0) {
            EXPECT_TRUE(SourceIs(program.rc.Get(), program.source.Get()));
        }
    }

    void CheckValues(const Row& row, const CompiledProgram& program, CFakeResolutionServer* server)
    {
        for (const Setting& setting : row.settings) {
            if (setting.proxy)
                ASSERT_TRUE(SetRealProxy(program.map.Get(), setting.proxy, setting.value)) << Narrow(setting.proxy);
            else
                ASSERT_TRUE(SetCurrentDate(server, setting.value));
        }
        const auto evaluated = row.evaluated ? LookUp(program.map.Get(), row.evaluated) : program.result;
        const Evaluated out = EvaluateObject(evaluated.Get());
        ASSERT_TRUE(out.evaluable) << Narrow(TextOfObject(evaluated.Get()));
        ASSERT_EQ(out.values.size(), row.values.size());
        for (size_t i = 0; i < row.values.size(); ++i)
            EXPECT_DOUBLE_EQ(out.values[i], row.values[i]) << "element " << i;
        if (row.expect == Expect::kValues) {
            EXPECT_FALSE(out.error) << Narrow(RcText(out.error.Get()));
            return;
        }
        const RcFields fields = FieldsOf(out.error.Get());
        EXPECT_EQ(fields.errorId, ZorErrAcEvaluation);
        EXPECT_EQ(fields.extCode, row.code);
        EXPECT_EQ(Narrow(fields.note), Narrow(row.note));
    }
};

TEST_P(AcAcceptanceTest, ProgramBehavesAsWritten)
{
    const Row& row = Corpus()[GetParam()];
    SCOPED_TRACE(Describe(row));
    // A program that fails may trace the condition that fails it.
    std::optional<ZorTraceCapture> traces;
    if (row.expect == Expect::kCompileFailure || row.expect == Expect::kEvaluationFailure)
        traces.emplace();
    const auto server = row.server ? ZorNew<CFakeResolutionServer>() : CZorPtr<CFakeResolutionServer>();
    const CompiledProgram program =
        CompileProgram(row.program, server ? static_cast<IZorAcResolutionServer*>(server.Get()) : nullptr);
    switch (row.expect) {
    case Expect::kText:
        ASSERT_FALSE(program.rc) << Narrow(RcText(program.rc.Get()));
        EXPECT_EQ(Narrow(TextOfObject(program.result.Get())), Narrow(row.text ? row.text : u"(none)"));
        break;
    case Expect::kValues:
    case Expect::kEvaluationFailure:
        ASSERT_FALSE(program.rc) << Narrow(RcText(program.rc.Get()));
        CheckValues(row, program, server.Get());
        break;
    case Expect::kCompileFailure:
        CheckCompileFailure(row, program);
        break;
    }
}

// Each row is named after its program, so a failure names the program.
INSTANTIATE_TEST_SUITE_P(Corpus, AcAcceptanceTest, ::testing::Range<size_t>(0, Corpus().size()),
                         ZorRowNamer([](size_t index) { return Narrow(Corpus()[index].program); }));

} // namespace
