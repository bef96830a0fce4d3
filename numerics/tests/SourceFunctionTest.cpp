/*
 * Checks that a source function built from a graphical table and a colour returns those same
 * objects, a pen width of 1, and its class id and interface id.
 */
#include "numerics/Geometry/GraphicalFunction/SourceFunction.h"

#include "numerics/Geometry/GraphicalFunction/GraphicalTable.h"
#include "numerics/Geometry/GraphicalFunction/TableFunction.h"
#include "testing/LeakCheck.h"

#include <gtest/gtest.h>

namespace {

using SourceFunctionTest = ZorLeakCheckTest;

TEST_F(SourceFunctionTest, HandsBackTheCurveAndColourItWasMadeOfWithPenWidthOne)
{
    const auto table = ZorNew<CZorLabTableFunctionV>();
    table->Append(1.0, 2.0);
    const auto graph = ZorNew<CZorLabGraphicalTable>(table->AsBase());
    const auto color = CZorUiColor::New(0.0, 1.0, 0.0);
    // The curve is given the graph and colour objects directly, and the test later compares
    // pointers rather than values.
    const auto curve = ZorNew<CZorUiSourceFunction>(graph.Get(), color.Get());

    const auto record = CZorPtr<IZorUiSourceFunction>::Query(curve->AsBase());
    ASSERT_TRUE(record);
    CZorPtr<IZorLabGraphicalFunction> function;
    record->GetFunction(function);
    EXPECT_EQ(function.Get(), static_cast<IZorLabGraphicalFunction*>(graph.Get()));
    CZorPtr<IZorUiColor> kept;
    record->GetColor(kept);
    EXPECT_EQ(kept.Get(), color.Get());
    EXPECT_EQ(record->GetPenWidth(), 1);
    EXPECT_EQ(CZorPtr<IZorClassId>::Query(curve->AsBase())->GetClassId(), 0x507b630b87b03b58u);
    EXPECT_EQ(IZorUiSourceFunction::kIid, 0x91541e76e332371cu);
}

} // namespace
