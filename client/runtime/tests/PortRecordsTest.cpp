/*
 * Tests how port records behave and how they are stored. Symbol items and symbol values give kind
 * 1 only for the exact symbol "$". Port instructions write and read back identically, store side
 * and reserved sign-extended, refuse a wrong symbol or date object, and order field by field.
 * Performance info keeps its own copy of its name, and runtime error keys map to fixed texts. The
 * fixture's registry is passed to every read so stored objects can be rebuilt from their class
 * ids, and Stored hand-writes an instruction in the stored field order so a test can feed exact
 * bytes.
 */
#include "client/runtime/Input/PerformanceInfo.h"
#include "client/runtime/Input/RuntimeErrorText.h"
#include "client/runtime/Port/PortInstruction.h"
#include "client/runtime/Port/RealtimePort/SymbolValue/SymbolPortValue.h"
#include "client/runtime/Port/SymbolPortItem.h"
#include "client/runtime/tests/RecordSupport.h"
#include "core/common/Object/Comparable.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace qmrt_record_test;

class PortRecordsTest : public ZorLeakCheckTest {
protected:
    // Each read in these tests resolves the stored instruction and its nested date through this
    // map.
    CZorPtr<IZorIntegerMap> registry_ = Registry<CZorDate, CQmrtPortInstruction>();

    // The symbol "AAA", 120 shares and proceeds of -1234.5 stay fixed, so the ordering test can
    // change one field at a time against a base built here.
    static CZorPtr<CQmrtPortInstruction> Instruction(int32_t side, int32_t reserved, IZorBase* date)
    {
        return ZorNew<CQmrtPortInstruction>(XZorString::Of(u"AAA").Get(), side, reserved, 120, -1234.5, date);
    }

    // An instruction's body with the given symbol and date objects.
    static ByteVector Stored(IZorBase* symbol, IZorBase* date)
    {
        Writer w;
        // The class id leads the record, just as the first integer read back in
        // SideAndReservedAreStoredSignExtended.
        EXPECT_FALSE(w.Out().WriteUInteger(CQmrtPortInstruction::kClassId));
        EXPECT_FALSE(w.Out().WriteObject(symbol));
        // Side 1, reserved 0 and 5 shares, in the stored order given in
        // FailuresNameTheFieldsSites.
        for (const uint64_t value : {uint64_t{1}, uint64_t{0}, uint64_t{5}})
            EXPECT_FALSE(w.Out().WriteUInteger(value));
        EXPECT_FALSE(w.Out().WriteReal(2.5));
        EXPECT_FALSE(w.Out().WriteObject(date));
        // A null object closes the record; it is the "end" entry of the failure sites.
        EXPECT_FALSE(w.Out().WriteObject(nullptr));
        return w.Bytes();
    }
};

TEST_F(PortRecordsTest, CashIsOnlyTheBareDollar)
{
    // Kind 1 is expected only for the exact string "$". A "$" prefix such as "$x", the empty
    // string and an ordinary ticker all give 2.
    struct Case {
        const char16_t* symbol;
        int32_t kind;
    };
    // Positions and their values answer the same kind for one symbol.
    for (const Case c : {Case{u"$", 1}, Case{u"$x", 2}, Case{u"", 2}, Case{u"AAA", 2}}) {
        const auto symbol = XZorString::Of(c.symbol);
        const auto item = ZorNew<CQmrtSymbolPortItem>(symbol.Get(), 3.0);
        // The streamed length tells the failing case apart, since each symbol here has a different
        // length.
        EXPECT_EQ(item->GetKind(), c.kind) << Text(symbol).size();
        const auto value = ZorNew<CQmrtSymbolPortValue>(symbol.Get(), 3.0, 0.1, 0.2, 0.1);
        // The value's kind is unsigned, hence the cast of the same expected number.
        EXPECT_EQ(value->GetKind(), static_cast<uint64_t>(c.kind)) << Text(symbol).size();
    }
    // A null symbol is not cash for either type.
    EXPECT_EQ(ZorNew<CQmrtSymbolPortItem>(nullptr, 1.0)->GetKind(), 2);
    EXPECT_EQ(ZorNew<CQmrtSymbolPortValue>(nullptr, 1.0, 0.1, 0.2, 0.1)->GetKind(), 2u);
}

TEST_F(PortRecordsTest, InstructionRoundTripsBitForBit)
{
    const auto date = XZorDate::New(1'700'000'000'000'000, 3'600'000'000);
    // A negative side and INT32_MIN for reserved exercise sign extension when written and
    // truncation when read.
    for (const auto& [side, reserved] : std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {2, -7}, {-1, INT32_MIN}}) {
        const auto instruction = Instruction(side, reserved, date.Get());
        CZorPtr<IZorBase> read;
        ASSERT_TRUE(RoundTrips(instruction->AsBase(), registry_.Get(), read));
        // A comparison of 0 and equal hashes mean the read object matches the written one in every
        // compared field.
        EXPECT_EQ(ZorComparable::Compare(read.Get(), instruction->AsBase()), 0);
        EXPECT_EQ(ZorComparable::Hash(read.Get()), ZorComparable::Hash(instruction->AsBase()));
        // Query gives null when the read object is not an instruction, hence the assertion before
        // the getters.
        const auto back = CZorPtr<IQmrtPortInstruction>::Query(read);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetSide(), side);
        EXPECT_EQ(back->GetReserved(), reserved);
        EXPECT_EQ(back->GetShares(), 120u);
        EXPECT_EQ(back->GetProceeds(), -1234.5);
    }
}

TEST_F(PortRecordsTest, SideAndReservedAreStoredSignExtended)
{
    const auto date = XZorDate::New(5, 0);
    const auto in = ReaderOver(Written(Instruction(-2, -3, date.Get())->AsBase()));
    uint64_t value = 0;
    CZorPtr<IZorBase> symbol;
    // The first integer is the class id, which is read past.
    ASSERT_FALSE(in->ReadUInteger(value));
    ASSERT_FALSE(in->ReadObject(registry_.Get(), symbol));
    ASSERT_FALSE(in->ReadUInteger(value));
    // -2 sign-extended to 64 bits is 0xfffffffffffffffe, and -3 below it is ...fffd.
    EXPECT_EQ(value, 0xfffffffffffffffeu);
    ASSERT_FALSE(in->ReadUInteger(value));
    EXPECT_EQ(value, 0xfffffffffffffffdu);

    // A stored value beyond 32 bits keeps its low half.
    Writer w;
    ASSERT_FALSE(w.Out().WriteUInteger(CQmrtPortInstruction::kClassId));
    ASSERT_FALSE(w.Out().WriteObject(XZorString::Of(u"B").Get()));
    // Bit 32 is set, but the low 32 bits are 2, so GetSide returns 2. Likewise 0xabcd'0000'0007
    // gives reserved 7.
    ASSERT_FALSE(w.Out().WriteUInteger(0x1'0000'0002));
    ASSERT_FALSE(w.Out().WriteUInteger(0xabcd'0000'0007));
    ASSERT_FALSE(w.Out().WriteUInteger(1));
    ASSERT_FALSE(w.Out().WriteReal(0));
    ASSERT_FALSE(w.Out().WriteObject(date.Get()));
    ASSERT_FALSE(w.Out().WriteObject(nullptr));
    CZorPtr<IZorBase> read;
    // ReadBack returns a failure code, so false means the record was accepted.
    ASSERT_FALSE(ReadBack(w.Bytes(), registry_.Get(), read));
    const auto instruction = CZorPtr<IQmrtPortInstruction>::Query(read);
    ASSERT_TRUE(instruction);
    EXPECT_EQ(instruction->GetSide(), 2);
    EXPECT_EQ(instruction->GetReserved(), 7);
}

// A failed write or read names the field it stopped at, in the stored order;
// both objects share one read site.
TEST_F(PortRecordsTest, FailuresNameTheFieldsSites)
{
    const auto instruction = Instruction(-1, 3, XZorDate::New(1'700'000'000'000'000, 0).Get());
    // Symbol, side, reserved, shares, proceeds, date, end.
    const std::vector<uint64_t> writes = {0x439f27af3948c9fa, 0x3fa4ac6ce3a7349,  0xc1a704fd0e52321d,
                                          0xae844765e72e5da5, 0x31b57d447efbcd33, 0xad702396d3fb0902,
                                          0x44679a532e339b5d};
    const std::vector<uint64_t> reads = {0x101f613f6ac9512,  0xcc202a15c9eee988, 0xe3503e351a6fc1ba,
                                         0x598e3a1e4ca1c7e7, 0x47ff76b560ed4926, 0x101f613f6ac9512,
                                         0x88c76c84186cfb5a};
    EXPECT_EQ(WriteFailureSites(instruction.Get()), writes);
    EXPECT_EQ(ReadFailureSites(instruction.Get(), &CQmrtPortInstruction::Load, registry_.Get()), reads);
}

TEST_F(PortRecordsTest, InstructionWithoutSymbolOrDateIsRefused)
{
    const auto date = XZorDate::New(5, 0);
    const auto symbol = XZorString::Of(u"AAA");
    const auto number = ZorNew<CZorInteger>(4);
    struct Case {
        const char* name;
        IZorBase* symbol;
        IZorBase* date;
        uint64_t site;
    };
    // Each case breaks exactly one object field, either with null or with an object of the wrong
    // class (an integer as symbol, a string as date), and each has its own refusal site.
    const std::vector<Case> cases = {
        {"null symbol", nullptr, date.Get(), 0x13a66f91ed162755},
        {"number as symbol", number->AsBase(), date.Get(), 0x7806332c6465d5a5},
        {"null date", symbol.Get(), nullptr, 0xe3d24aff25036a3d},
        {"string as date", symbol.Get(), symbol.Get(), 0x7fb3fabf9c6ee9e7},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(RefusedAt(Stored(c.symbol, c.date), registry_.Get(), c.site)) << c.name;
    CZorPtr<IZorBase> read;
    // The same bytes with a string symbol and a date are accepted, so each refusal above comes
    // from the object check and not from the other fields.
    EXPECT_FALSE(ReadBack(Stored(symbol.Get(), date.Get()), registry_.Get(), read));
    EXPECT_TRUE(read);
}

TEST_F(PortRecordsTest, InstructionsOrderFieldByField)
{
    const auto early = XZorDate::New(5, 0);
    const auto late = XZorDate::New(6, 0);
    const auto base = Instruction(1, 0, early.Get());
    // Each entry raises exactly one field of base, listed in stored order: symbol, side, reserved,
    // shares, proceeds, date.
    const std::vector<CZorPtr<CQmrtPortInstruction>> larger = {
        ZorNew<CQmrtPortInstruction>(XZorString::Of(u"AAB").Get(), 1, 0, 120, -1234.5, early.Get()),
        Instruction(2, 0, early.Get()),
        // Sign-extended and compared unsigned: -1 is the largest.
        Instruction(1, -1, early.Get()),
        ZorNew<CQmrtPortInstruction>(XZorString::Of(u"AAA").Get(), 1, 0, 121, -1234.5, early.Get()),
        ZorNew<CQmrtPortInstruction>(XZorString::Of(u"AAA").Get(), 1, 0, 120, -1000.0, early.Get()),
        Instruction(1, 0, late.Get()),
    };
    for (size_t i = 0; i < larger.size(); ++i) {
        // The test expects exactly -1 and 1, not just their signs, in both directions.
        EXPECT_EQ(ZorComparable::Compare(base->AsBase(), larger[i]->AsBase()), -1) << i;
        EXPECT_EQ(ZorComparable::Compare(larger[i]->AsBase(), base->AsBase()), 1) << i;
    }
}

TEST_F(PortRecordsTest, PerformanceInfoCopiesItsName)
{
    std::u16string name = u"Index";
    const auto info = ZorNew<CQmrtPerformanceInfo>(name, 0.07, 0.0, true, false);
    // Changing the source string after construction must not reach the held name.
    name[0] = u'X';
    CZorPtr<IZorString> held;
    info->GetName(held);
    EXPECT_EQ(Text(held), u"Index");
    EXPECT_EQ(info->GetRate(), 0.07);
    EXPECT_EQ(info->GetDeviation(), 0.0);
    // The fourth constructor argument is what IsDimmed reports, and the fifth is the run flag.
    EXPECT_TRUE(info->IsDimmed());
    EXPECT_FALSE(info->GetRunFlag());
}

TEST_F(PortRecordsTest, RuntimeErrorsHaveTheirTexts)
{
    struct Case {
        uint64_t key;
        const char16_t* text;
    };
    for (const Case c : {Case{0xef9d39ef7103af17, u"Symbol quote not found"}, Case{0x20b61c6a5e0f3158, u"No models found"},
                         Case{0x29ae56f2c3c8a6f0, u"Not enough historical data"}}) {
        EXPECT_EQ(Text(QmrtRuntimeErrorText(c.key)), c.text);
        // FailedWith checks the site 0x1234, the error id ZorErrAcEvaluation and the key as
        // detail; the symbol rides along as the note.
        const auto rc = QmrtRuntimeErrorNew(0x1234, c.key, u"AAA");
        EXPECT_TRUE(FailedWith(rc, 0x1234, ZorErrAcEvaluation, c.key));
        EXPECT_EQ(NoteOf(rc), u"AAA");
    }
    // Zero, a key one below a known key, and the evaluation error id itself all have no text.
    for (const uint64_t other : {uint64_t{0}, uint64_t{0xef9d39ef7103af16}, ZorErrAcEvaluation})
        EXPECT_FALSE(QmrtRuntimeErrorText(other));
}

} // namespace
