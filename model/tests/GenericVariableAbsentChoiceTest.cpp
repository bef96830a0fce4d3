// A generic variable whose chosen candidate is nothing: a set may hold an
// absent member, and the choice is the element itself.
#include "model/Optimization/DiscreteVariable.h"

#include "math/ac/Functions/AcClass.h"
#include "testing/AcCompileTestSupport.h"
#include "testing/TraceCapture.h"
#include "model/tests/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace qm_model_test;

class GenericVariableAbsentChoiceTest : public ModelTest {};

// IndexMean k + 1.5 with the smallest deviation chooses index k, here always
// the absent member. The model compiles, the name holds nothing, the variable
// is declared as usual, and the language treats the nothing as it treats any
// absent real (zero in a sum).
TEST_F(GenericVariableAbsentChoiceTest, TheChosenAbsentMemberIsTheValue)
{
    const struct {
        const char16_t* values;
        const char16_t* mean;
        uint64_t count;
    } cases[] = {
        {u"set { 10, {} }", u"2.5", 2},
        {u"set { {}, 10, 20 }", u"1.5", 3},
        // A union keeps an operand that resolved to nothing.
        {u"(set { 10, 20 }) + (if (c) a)", u"3.5", 3},
    };
    for (const auto& c : cases) {
        const std::u16string text = std::u16string(u"c = 2 < 1; a = 7; s = ") + c.values +
                                    u"; g = Optimization.GenericVariable( Id: \"g\", Values: s, IndexMean: " +
                                    c.mean + u", IndexDeviation: 0.01 ); h = g + 5;";
        SCOPED_TRACE(zor_ac_test::Narrow(text));
        // Naming nothing is traced where the name is defined.
        const ZorTraceCapture traces;
        CZorPtr<IZorRc> rc;
        const auto model = Create(Sources(text).Get(), 0, rc);
        ASSERT_FALSE(rc) << zor_ac_test::Narrow(RcText(rc.Get()));
        ASSERT_TRUE(model);

        CZorPtr<IZorRc> lookup;
        EXPECT_FALSE(LookUp(model.Get(), u"g", &lookup));
        EXPECT_FALSE(lookup) << "g is defined, as nothing";
        EXPECT_TRUE(zor_ac_test::IsConst(LookUp(model.Get(), u"h").Get(), 5));

        CZorPtr<IZorArray> variables;
        model->GetGenericVariables(variables);
        const auto g = ZorArrayGetAs<IQmcxDiscreteVariable>(variables.Get(), 0);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->GetCount(), c.count);
        CZorPtr<IZorArray> elements;
        CZorPtr<IZorAcSet>::Query(LookUp(model.Get(), u"s"))->Elements(elements);
        CZorPtr<IZorBase> chosen;
        elements->Get(chosen, g->GetIndex());
        EXPECT_FALSE(chosen) << "index " << g->GetIndex();
        for (const auto& line : traces.Lines())
            EXPECT_NE(line.find(u"ResolutionMap"), std::u16string::npos) << zor_ac_test::Narrow(line);
    }
}

} // namespace
