/*
 * Checks the graph lines a model exposes when created with QmcxRunGraphs, and the errors that
 * Graph definitions raise. Lines come from names of the form GraphN with a Symbol parameter and
 * are ordered by N. Here Graph3 and Graph101 add no line to the array. The fixture's Fails returns
 * the rc of such a creation, Line fetches a typed line, and Value evaluates a function in a
 * default context, or gives -1 for null.
 */
#include "math/ac/Compiler/Error/AccErrors.h"
#include "model/Graph/GraphLine.h"
#include "model/tests/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace qm_model_test;

class GraphLinesTest : public ModelTest {
protected:
    CZorPtr<IZorRc> Fails(const std::u16string& text)
    {
        CZorPtr<IZorRc> rc;
        Create(Sources(text).Get(), QmcxRunGraphs, rc);
        return rc;
    }
    static CZorPtr<IQmcxGraphLineToInstance> Line(IZorArray* lines, uint64_t i)
    {
        return ZorArrayGetAs<IQmcxGraphLineToInstance>(lines, i);
    }
    static double Value(IZorAcrValue* f)
    {
        ZorAcEvaluationContext context;
        return f ? f->Evaluate(context) : -1;
    }
};

TEST_F(GraphLinesTest, GraphProceduresGiveLinesInNumberOrderWithGaps)
{
    const auto model = Create(u"x = 0.5;"
                              u"Graph7( Symbol ) = Graph.LineToActualPriceChangeRate( AveragingPeriod: "
                              u"Time.Interval( Months: 1 ) );"
                              u"Graph2( Symbol ) = Graph.LineTo( Value: x + 1 );"
                              u"Graph3( Symbol ) = { };"
                              u"Graph101( Symbol ) = undefinedName;",
                              QmcxRunGraphs);
    CZorPtr<IZorArray> lines;
    model->GetGraphLines(lines);
    ASSERT_EQ(lines->GetCount(), 2u);
    const auto value = Line(lines.Get(), 0);
    double period = -1;
    // A LineTo line is not a price-change-rate line, and the call writes 0 over the -1 passed in.
    EXPECT_FALSE(value->IsActualPriceChangeRate(&period));
    EXPECT_EQ(period, 0.0);
    CZorPtr<IZorAcrValue> f;
    value->GetValue(f);
    // With x = 0.5, the value x + 1 evaluates to 1.5.
    EXPECT_DOUBLE_EQ(Value(f.Get()), 1.5);
    value->GetWidth(f);
    // Without a Width argument the width reads as 1.
    EXPECT_EQ(Value(f.Get()), 1.0);
    CZorPtr<IZorArray> operands;
    value->Operands(operands);
    ASSERT_EQ(operands->GetCount(), 3u);
    CZorPtr<IZorBase> first;
    operands->Get(first, 0);
    EXPECT_FALSE(first);
    CZorPtr<IZorAcFunction> rebuilt;
    // Rebuilding from the line's own operands gives a new object that compares equal to the line.
    value->Rebuild(operands.Get(), rebuilt);
    EXPECT_NE(rebuilt.Get(), static_cast<IZorAcFunction*>(value.Get()));
    EXPECT_EQ(ZorComparable::Compare(rebuilt.Get(), value.Get()), 0);

    const auto actual = Line(lines.Get(), 1);
    EXPECT_TRUE(actual->IsActualPriceChangeRate(&period));
    // One month reads as 2629800 seconds, which is 365.25 × 86400 / 12.
    EXPECT_EQ(period, 2629800.0);
    CZorPtr<IZorString> symbol;
    actual->GetSymbol(symbol);
    // Without a Symbol argument the symbol is null.
    EXPECT_FALSE(symbol);
    EXPECT_NE(ZorComparable::Compare(actual.Get(), value.Get()), 0);

    // The averaging period takes no part in comparison.
    const auto other = Create(u"Graph1( Symbol ) = Graph.LineToActualPriceChangeRate( );", QmcxRunGraphs);
    CZorPtr<IZorArray> otherLines;
    other->GetGraphLines(otherLines);
    EXPECT_TRUE(Line(otherLines.Get(), 0)->IsActualPriceChangeRate(&period));
    EXPECT_EQ(period, 0.0);
    // This line's averaging period reads 0, yet it compares equal to Graph7's one-month line.
    EXPECT_EQ(ZorComparable::Compare(Line(otherLines.Get(), 0).Get(), actual.Get()), 0);
}

TEST_F(GraphLinesTest, ArgumentAndResultErrors)
{
    // Each row gives the expected code and the argument it names. The unlabelled argument names
    // none.
    const struct {
        const char16_t* text;
        uint32_t code;
        const char16_t* name;
    } rows[] = {
        {u"Graph1( Symbol ) = Graph.LineTo( Width: 2 );", ZorAccErrorCode::kMissingArgument, u"Value"},
        {u"Graph1( Symbol ) = Graph.LineTo( Value: \"a\" );", ZorAccErrorCode::kArgumentType, u"Value"},
        {u"Graph1( Symbol ) = Graph.LineTo( 1 );", ZorAccErrorCode::kUnknownArgumentLabel, u""},
        {u"a = Optimization.Variable( Id: \"a\" ); Graph1( Symbol ) = "
         u"Graph.LineToActualPriceChangeRate( AveragingPeriod: a );",
         ZorAccErrorCode::kArgumentType, u"AveragingPeriod"},
        {u"Graph1( Symbol ) = Graph.LineToActualPriceChangeRate( Symbol: 1 );", ZorAccErrorCode::kArgumentType,
         u"Symbol"},
        {u"Graph4( Symbol ) = 1;", ZorAccErrorCode::kTypeMismatch, u"Graph4"},
        {u"Graph4 = 1;", ZorAccErrorCode::kTypeMismatch, u"Graph4"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(zor_ac_test::Narrow(row.text));
        const auto f = Inspect(Fails(row.text).Get());
        EXPECT_EQ(f.code, row.code);
        EXPECT_EQ(f.name, row.name);
    }
    // A failing Graph call ends the pass instead of being skipped.
    const auto rc = Fails(u"Graph5( Symbol ) = { y = undefinedName; y; };");
    ASSERT_TRUE(rc);
    EXPECT_NE(ZorRcText(rc.Get()).find(u"undefinedName"), std::u16string::npos) << zor_ac_test::Narrow(RcText(rc.Get()));
}

} // namespace
