/*
 * Tests how the broker node, its standard cost parameters and the manual instruction node write
 * and read their records, and what they hold when built directly. Expected records are assembled
 * one element at a time with Elements, so they do not rest on the writer under test. BaseRecord
 * supplies the leading elements each node record starts with. Records are read back through the
 * fixture's registry_, and the read objects are checked through their interfaces. The last tests
 * cover transaction-cost pricing, labels, images and the correction of a bad maximum cost.
 */
#include "client/runtime/Input/Config/TransactionCost.h"
#include "client/runtime/Port/SymbolPortItem.h"
#include "core/common/Object/Comparable.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/Reals.h"
#include "desktop/tests/NodeRecords.h"
#include "desktop/tests/TradingNodes.h"

#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace qmde_test;
using zor_binstd_test::ByteVector;
using zor_binstd_test::Bytes;

namespace {

// Every test reads records through registry_, which is built from the five types that the records
// below contain.
class BrokerInstructionRecordsTest : public ZorLeakCheckTest {
protected:
    const CZorPtr<IZorIntegerMap> registry_ =
        NodeRegistry<CQmdeNodeBroker, CQmdeStdBrokerParams, CQmdeNodeManualInstruction, CZorDate,
                     CQmrtPortInstruction>();
};

// Elements written one by one, as a record lays them out.
struct Elements {
    // Collects the written elements; Bytes hands them back for comparison with RecordOf or for
    // ReadElements.
    zor_binstd_test::Writer writer;
    Elements& Real(double value)
    {
        // Each write returns a result that is empty on success, so EXPECT_FALSE reports a failed
        // write while still returning *this to keep the chain going.
        EXPECT_FALSE(writer.Out().WriteReal(value));
        return *this;
    }
    Elements& Unsigned(uint64_t value)
    {
        EXPECT_FALSE(writer.Out().WriteUInteger(value));
        return *this;
    }
    Elements& Object(IZorBase* object)
    {
        EXPECT_FALSE(writer.Out().WriteObject(object));
        return *this;
    }
    Elements& EmptyBag()
    {
        EXPECT_FALSE(QmdeWriteEmptyBag(writer.Out()));
        return *this;
    }
    ByteVector Bytes() { return writer.Bytes(); }
};

// The leading node elements: a label string, an id block of eight numbers (1 to 8), then two null
// objects. The load test checks that IdOf on a loaded node gives back exactly these eight numbers.
ByteVector BaseRecord(std::u16string_view label)
{
    return Elements()
        .Object(XZorString::Of(label).Get())
        .Object(IdBlock({1, 2, 3, 4, 5, 6, 7, 8}).Get())
        .Object(nullptr)
        .Object(nullptr)
        .Bytes();
}

// A table's rows as plain pairs, read element by element, so the expected
// tables do not rest on the builder that made them; NaN stands for a cell
// that is no real.
std::vector<std::pair<double, double>> RowsOf(IZorArray* table)
{
    // A missing row or a non-real cell yields NaN. NaN never equals itself, so a table with such a
    // cell can never match an expected row list.
    const auto cell = [](IZorArray* row, uint64_t index) {
        const auto real = ZorArrayGetAs<IZorReal>(row, index);
        return real ? real->GetValue() : std::nan("");
    };
    std::vector<std::pair<double, double>> rows;
    // A null table gives an empty list rather than failing.
    for (uint64_t i = 0; table && i < table->GetCount(); ++i) {
        const auto row = ZorArrayGetAs<IZorArray>(table, i);
        rows.emplace_back(cell(row.Get(), 0), cell(row.Get(), 1));
    }
    return rows;
}

} // namespace

TEST_F(BrokerInstructionRecordsTest, DefaultParametersStoreTheirCostsKindAndDefaultTables)
{
    // Base cost 4 and per-share cost 0.001, with no tables given. The record below shows that both
    // default tables are filled in.
    const auto params = StdParams(4, 0.001);
    const auto firstDefault = CQmdeStdBrokerParams::Table({{0.0, 0.1}, {100000.0, 0.9}});
    const auto secondDefault = CQmdeStdBrokerParams::Table({{0.0, 0.01}, {100000.0, 0.03}});
    using Rows = std::vector<std::pair<double, double>>;
    // Pins the Table builder's output, so the expected record is not built from a faulty table.
    EXPECT_EQ(RowsOf(firstDefault.Get()), (Rows{{0.0, 0.1}, {100000.0, 0.9}}));
    EXPECT_EQ(RowsOf(secondDefault.Get()), (Rows{{0.0, 0.01}, {100000.0, 0.03}}));
    // Parameter record layout: class id, base cost, per-share cost, interface kind 0, first table,
    // second table, then an empty bag.
    const ByteVector expected = Elements()
                                    .Unsigned(CQmdeStdBrokerParams::kClassId)
                                    .Real(4.0)
                                    .Real(0.001)
                                    .Unsigned(0)
                                    .Object(firstDefault.Get())
                                    .Object(secondDefault.Get())
                                    .EmptyBag()
                                    .Bytes();
    const ByteVector record = RecordOf(params.Get());
    EXPECT_EQ(record, expected);

    const auto reader = zor_binstd_test::ReaderOver(record);
    CZorPtr<IZorBase> object;
    // Reading through registry_ must rebuild the same values, including both default tables
    // compared by value.
    ASSERT_FALSE(reader->ReadObject(registry_.Get(), object));
    const auto read = CZorPtr<IQmdeStdBrokerParams>::Query(object);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetBaseCost(), 4.0);
    EXPECT_EQ(read->GetPerShareCost(), 0.001);
    EXPECT_EQ(CZorPtr<IQmdeBrokerParams>::Query(object)->GetInterfaceKind(), 0u);
    CZorPtr<IZorArray> first, second;
    read->GetFirstTable(first);
    read->GetSecondTable(second);
    EXPECT_TRUE(SameValue(first.Get(), firstDefault.Get()));
    EXPECT_TRUE(SameValue(second.Get(), secondDefault.Get()));
}

// Worked example: 4 + 1000 × 0.001 = 5. The second parameter set swaps in a one-row table for both
// tables and must still give 5.
TEST_F(BrokerInstructionRecordsTest, TransactionCostIsPricedByTheTwoCostsAlone)
{
    // One target item of 1000 shares where none was held: the base cost
    // once plus 1000 times the per-share cost, whatever the tables hold.
    XZorArray::Builder b;
    // The array is built, filled and then frozen into target. The static_cast makes the element
    // the port-item interface.
    XZorArray::New(b);
    XZorArray::Append(b, static_cast<IQmrtSymbolPortItem*>(
                             ZorNew<CQmrtSymbolPortItem>(XZorString::Of(u"IBM").Get(), 1000.0).Get()));
    CZorPtr<IZorArray> target;
    XZorArray::Freeze(b, target);
    const auto odd = CQmdeStdBrokerParams::Table({{1.0, 2.0}});
    for (const auto& params : {StdParams(4, 0.001), StdParams(4, 0.001, odd.Get(), odd.Get())}) {
        CZorPtr<IQmrtTransactionCost> cost;
        params->GetTransactionCost(cost);
        ASSERT_TRUE(cost);
        // The null first argument stands for holding nothing, as the comment above states.
        EXPECT_DOUBLE_EQ(cost->GetCost(nullptr, target.Get()), 5.0);
    }
}

// Each row names a class id and the elements that follow it. A row either loads a node carrying
// the base id, or fails with a non-empty result and no node.
TEST_F(BrokerInstructionRecordsTest, StoredRecordsAreChecked)
{
    const ByteVector params = RecordOf(StdParams().Get());
    // A parameter record with a null first table, a string where the second table belongs, and a
    // null object in place of the empty bag. It still loads, and both tables read back as null.
    const ByteVector nullTablesParams = Elements()
                                            .Unsigned(CQmdeStdBrokerParams::kClassId)
                                            .Real(2.0)
                                            .Real(0.5)
                                            .Unsigned(0)
                                            .Object(nullptr)
                                            .Object(XZorString::Of(u"no table").Get())
                                            .Object(nullptr)
                                            .Bytes();
    const ByteVector instruction = RecordOf(Instruction(u"IBM", 1, 100).Get());
    const ByteVector text = RecordOf(XZorString::Of(u"x").Get());
    // A bare null element, used where a parameters or instruction object is expected.
    const ByteVector null = Bytes().Null().bytes;
    const ByteVector bag = RecordOf(nullptr);
    // Wraps a single real as a record element: the broker's maximum cost.
    const auto real = [](double v) { return Elements().Real(v).Bytes(); };

    struct Row {
        const char* what;
        uint64_t classId;
        std::vector<ByteVector> elements;
        bool loads;
        // Zero means the row does not check which error is returned. Only the instruction failures
        // pin ZorErrBadData.
        uint64_t errorId = 0;
    };
    const Row rows[] = {
        {"broker", CQmdeNodeBroker::kClassId, {BaseRecord(u"Broker"), params, real(0.25), bag}, true},
        {"broker with a negative maximum cost", CQmdeNodeBroker::kClassId,
         {BaseRecord(u"Broker"), params, real(-3.0), bag}, true},
        {"broker with null tables", CQmdeNodeBroker::kClassId,
         {BaseRecord(u"Broker"), nullTablesParams, real(0.1), bag}, true},
        {"broker without parameters", CQmdeNodeBroker::kClassId, {BaseRecord(u"Broker"), null, real(0.1), bag},
         false},
        {"broker with other parameters", CQmdeNodeBroker::kClassId, {BaseRecord(u"Broker"), text, real(0.1), bag},
         false},
        {"instruction", CQmdeNodeManualInstruction::kClassId, {BaseRecord(u"kept"), instruction, bag}, true},
        {"instruction without instruction", CQmdeNodeManualInstruction::kClassId, {BaseRecord(u"kept"), null, bag},
         false, ZorErrBadData},
        {"instruction with a string", CQmdeNodeManualInstruction::kClassId, {BaseRecord(u"kept"), text, bag}, false,
         ZorErrBadData},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ZorTraceCapture traces;
        CZorPtr<IZorUiExpTreeNode> node;
        // ReadElements writes the class id and then the given elements, as a stored node would
        // appear.
        const auto rc = ReadElements(row.classId, row.elements, registry_.Get(), node);
        if (!row.loads) {
            ASSERT_TRUE(rc);
            EXPECT_FALSE(node);
            if (row.errorId != 0) {
                EXPECT_EQ(rc->GetErrorId(), row.errorId);
            }
            continue;
        }
        ASSERT_FALSE(rc) << ZorRcTextUtf8(rc);
        ASSERT_TRUE(node);
        EXPECT_EQ(IdOf(node.Get()), (std::vector<uint64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    }

    // The stored values as they stand: no correction, no default tables.
    CZorPtr<IZorUiExpTreeNode> node;
    // A negative maximum cost loads unchanged as -3. The constructor would instead replace it with
    // 0.1, as the last test shows.
    ASSERT_FALSE(ReadElements(CQmdeNodeBroker::kClassId, {BaseRecord(u"Broker"), params, real(-3.0), bag},
                              registry_.Get(), node));
    EXPECT_EQ(CZorPtr<IQmdeNodeBroker>::Query(node)->GetMaximumCost(), -3.0);
    ASSERT_FALSE(ReadElements(CQmdeNodeBroker::kClassId, {BaseRecord(u"Broker"), nullTablesParams, real(0.1), bag},
                              registry_.Get(), node));
    // Loaded null tables are not swapped for defaults here. Base cost 2 shows the rest of the
    // record was read.
    const auto read = StdParamsOf(CZorPtr<IQmdeNodeBroker>::Query(node).Get());
    CZorPtr<IZorArray> first, second;
    read->GetFirstTable(first);
    read->GetSecondTable(second);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(read->GetBaseCost(), 2.0);
    // A loaded instruction node keeps its stored label.
    ASSERT_FALSE(ReadElements(CQmdeNodeManualInstruction::kClassId, {BaseRecord(u"kept"), instruction, bag},
                              registry_.Get(), node));
    EXPECT_EQ(LabelOf(node.Get()), u"kept");
}

TEST_F(BrokerInstructionRecordsTest, NodesRoundTripWithIdLabelAndFields)
{
    const auto odd = CQmdeStdBrokerParams::Table({{7.0, 8.0}});
    // Maximum cost 0.05. The first table is the one-row table and the second is null, so the round
    // trip must keep whatever second table the constructor stored.
    const auto broker = ZorNew<CQmdeNodeBroker>(nullptr, 0.05, StdParams(9.5, 0.02, odd.Get(), nullptr).Get());
    const auto instruction = Instruction(u"XOM", 2, 250, 3456.78);
    const auto node = InstructionNode(instruction);

    CZorPtr<IZorUiExpTreeNode> read;
    ASSERT_FALSE(ReadNode(RecordOf(static_cast<IQmdeNodeBroker*>(broker.Get())), registry_.Get(), read));
    ASSERT_TRUE(read);
    EXPECT_EQ(IdOf(read.Get()), IdOf(broker.Get()));
    // Broker labels are fixed: every broker reads back as "Broker".
    EXPECT_EQ(LabelOf(read.Get()), u"Broker");
    const auto readBroker = CZorPtr<IQmdeNodeBroker>::Query(read);
    EXPECT_EQ(readBroker->GetMaximumCost(), 0.05);
    CZorPtr<IQmdeBrokerParams> a, b;
    readBroker->GetBrokerParams(a);
    broker->GetBrokerParams(b);
    const auto sa = CZorPtr<IQmdeStdBrokerParams>::Query(a), sb = CZorPtr<IQmdeStdBrokerParams>::Query(b);
    EXPECT_EQ(sa->GetBaseCost(), 9.5);
    EXPECT_EQ(sa->GetPerShareCost(), 0.02);
    CZorPtr<IZorArray> ta, tb;
    sa->GetFirstTable(ta);
    EXPECT_TRUE(SameValue(ta.Get(), odd.Get()));
    sa->GetSecondTable(ta);
    sb->GetSecondTable(tb);
    // The second table is compared with the original node's own second table, since the test does
    // not state what replaced the null.
    EXPECT_TRUE(SameValue(ta.Get(), tb.Get()));

    ASSERT_FALSE(ReadNode(RecordOf(static_cast<IQmdeNodeManualInstruction*>(node.Get())), registry_.Get(), read));
    ASSERT_TRUE(read);
    EXPECT_EQ(IdOf(read.Get()), IdOf(node.Get()));
    // Side 2 with 250 shares gives the label "XOM - 250".
    EXPECT_EQ(LabelOf(read.Get()), u"XOM - 250");
    CZorPtr<IQmrtPortInstruction> held;
    CZorPtr<IQmdeNodeManualInstruction>::Query(read)->GetInstruction(held);
    EXPECT_TRUE(SameValue(held.Get(), instruction.Get()));
}

TEST_F(BrokerInstructionRecordsTest, ConstructedNodesShowTheirLabelsImagesAndLimits)
{
    struct LabelRow {
        int32_t side;
        const char16_t* symbol;
        uint64_t shares;
        const char16_t* label;
        bool traced;
    };
    // Side 1 gives "+" and side 2 gives "-". Any other side gives "?" and emits a trace. The last
    // two rows show the label printing the share count's low 32 bits as a signed number: 2^32+5
    // shows 5, and 0xFFFFFFFF shows -1.
    for (const LabelRow& row : {LabelRow{2, u"XOM", 250, u"XOM - 250", false},
                                LabelRow{1, u"IBM", 100, u"IBM + 100", false},
                                LabelRow{3, u"IBM", 100, u"IBM ? 100", true},
                                LabelRow{1, u"A", (uint64_t{1} << 32) + 5, u"A + 5", false},
                                LabelRow{2, u"B", 0xFFFFFFFFu, u"B - -1", false}}) {
        SCOPED_TRACE(row.shares);
        ZorTraceCapture traces;
        const auto node = InstructionNode(Instruction(row.symbol, row.side, row.shares));
        EXPECT_EQ(LabelOf(node.Get()), row.label);
        EXPECT_EQ(traces.Count() > 0, row.traced);
        // Image indexes 0 and 3 both give the one instruction image.
        EXPECT_EQ(node->GetImage(0), CQmdeNodeManualInstruction::kImage);
        EXPECT_EQ(node->GetImage(3), CQmdeNodeManualInstruction::kImage);
    }

    struct CostRow {
        double given;
        double kept;
        bool traced;
    };
    // A positive cost is kept. Zero, negative and NaN costs are each replaced by 0.1 and traced.
    // Comparing 0.1 with 0.1 avoids NaN's failing equality.
    for (const CostRow& row : {CostRow{0.05, 0.05, false}, CostRow{0.0, 0.1, true}, CostRow{-2.0, 0.1, true},
                               CostRow{NAN, 0.1, true}}) {
        SCOPED_TRACE(row.given);
        ZorTraceCapture traces;
        const auto broker = Broker(row.given);
        EXPECT_EQ(broker->GetMaximumCost(), row.kept);
        EXPECT_EQ(traces.Count() > 0, row.traced);
        EXPECT_EQ(LabelOf(broker.Get()), u"Broker");
    }
    const auto broker = Broker();
    // Index 2 gives the expanded image and index 1 the plain one.
    EXPECT_EQ(broker->GetImage(2), CQmdeNodeBroker::kExpandedImage);
    EXPECT_EQ(broker->GetImage(1), CQmdeNodeBroker::kImage);
}
