/*
 * These tests cover the return-code objects. ZorRcNew makes a first-hand code from a site id, an
 * error id, an optional ext code and an optional note. ZorRcStack wraps an inner code with another
 * site, recording the path the code was passed up. The tests pin ZorRcText's text form, the
 * IZorRcEx fields, the one shared missing-value code, and ordering and hashing through
 * ZorComparable. Writing and reading through CZorFakeDataStream is checked too, including which
 * site id a failure at each stream operation reports.
 */
#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Values/String.h"
#include "testing/FakeDataStream.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

using ReturnCodeTest = ZorLeakCheckTest;

// Upper-case hex without leading zeros, as the text form writes ids: 0x10 becomes "10".
std::u16string Hex(uint64_t value)
{
    return zor::platform::Format(u"%I64X", value);
}

// The text the fake stream's injected failure gives. Each failure test expects it first, followed
// by the /From: entries that the code under test adds.
const std::u16string kInjected = u"Id:DE1089C3;File:" + Hex(CZorFakeDataStream::kInjectedFailureSite) + u";";

// ---------------------------------------------------------------------- texts

struct TextRow {
    // Used only as the gtest parameter name, through PrintTo and the name generator below.
    const char* name;
    std::function<CZorPtr<IZorRc>()> make;
    std::u16string text;
    uint64_t errorId;
};

// Lets gtest print a row by its name instead of dumping the bytes of its std::function.
void PrintTo(const TextRow& row, std::ostream* os)
{
    *os << row.name;
}

class RcTextTest : public ZorLeakCheckParamTest<TextRow> {};

TEST_P(RcTextTest, TextAndErrorId)
{
    const auto rc = GetParam().make();
    ASSERT_TRUE(rc);
    EXPECT_EQ(ZorRcText(rc.Get()), GetParam().text);
    EXPECT_EQ(rc->GetErrorId(), GetParam().errorId);
}

// The rows fix the text form. Id always comes first. Ext follows only if nonzero, Note if present
// (even when empty), and File (the site) only if nonzero. Each stack adds "/From:site;", outermost
// last. A stack with site 0 adds nothing. A stack over null or over a non-code shows only its own
// entry and has error id 0; otherwise its error id is the inner code's.
INSTANTIATE_TEST_SUITE_P(
    Cases, RcTextTest,
    ::testing::Values(
        TextRow{"Detected", [] { return ZorRcNew(0x10, ZorErrBadData); }, u"Id:F094D1C4;File:10;", ZorErrBadData},
        TextRow{"PassedUpTwice",
                [] { return ZorRcStack(0x30, ZorRcStack(0x20, ZorRcNew(0x10, 0xf094d1c4, 0, nullptr))); },
                u"Id:F094D1C4;File:10;/From:20;/From:30;", ZorErrBadData},
        TextRow{"ExtAndNote", [] { return ZorRcNew(0, ZorErrFileFailed, 5, u"C:/x"); },
                u"Id:FA10B8A9;Ext:5;Note:C:/x;", ZorErrFileFailed},
        TextRow{"EmptyNote", [] { return ZorRcNew(0, ZorErrAccessDenied, 0, u""); }, u"Id:ACCE55DE;Note:;",
                ZorErrAccessDenied},
        TextRow{"AllZero", [] { return ZorRcNew(0, 0); }, u"Id:0;", 0},
        TextRow{"FullWidthUpperCase",
                [] { return ZorRcNew(0xffffffffffffffff, 0xabcdef0123456789, 0x10); },
                u"Id:ABCDEF0123456789;Ext:10;File:FFFFFFFFFFFFFFFF;", 0xabcdef0123456789},
        TextRow{"StackWithoutInner", [] { return ZorRcStack(0x77, nullptr); }, u"/From:77;", 0},
        TextRow{"StackWithSiteZero", [] { return ZorRcStack(0, ZorRcNew(0x10, ZorErrFileIo, 2)); },
                u"Id:DE1089C3;Ext:2;File:10;", ZorErrFileIo},
        TextRow{"StackOverNoReturnCode",
                [] {
                    // A string object as the inner: it is no return code, so the stack keeps only
                    // its own entry.
                    CZorPtr<CZorString> b;
                    XZorString::FromText(b, u"not a code");
                    return ZorRcStack(5, b->AsBase());
                },
                u"/From:5;", 0}),
    [](const ::testing::TestParamInfo<TextRow>& info) { return std::string(info.param.name); });

// IZorRcEx exposes the raw fields of a first-hand code. GetNote gives null when the code has no
// note, even if the out-parameter held one before.
TEST_F(ReturnCodeTest, FieldsOfTheDetectingCode)
{
    const auto rc = ZorRcNew(0x10, ZorErrFileNotFound, 2, u"/a/b");
    const auto fields = CZorPtr<IZorRcEx>::Query(rc);
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->GetSiteId(), 0x10u);
    EXPECT_EQ(fields->GetErrorId(), ZorErrFileNotFound);
    EXPECT_EQ(fields->GetExtCode(), 2u);
    CZorPtr<IZorString> note;
    fields->GetNote(note);
    EXPECT_EQ(XZorString::View(note), u"/a/b");

    fields->GetNote(note);  // replaces what the out-parameter held
    EXPECT_EQ(XZorString::View(note), u"/a/b");
    const auto plain = CZorPtr<IZorRcEx>::Query(ZorRcNew(1, 2));
    plain->GetNote(note);
    EXPECT_TRUE(note.IsNull());

    // A stack entry is not a first-hand code.
    EXPECT_EQ(ZorRcStack(1, rc)->QueryInterface(IZorRcEx::kIid), nullptr);
    EXPECT_NE(ZorRcStack(1, rc)->QueryInterface(IZorDataStreamable::kIid), nullptr);
}

// The note is copied when the code is made, so changing the caller's buffer afterwards leaves the
// text as it was.
TEST_F(ReturnCodeTest, NoteIsACopy)
{
    std::u16string path = u"/tmp/x";
    const auto rc = ZorRcNew(1, ZorErrFileFailed, 0, path.c_str());
    path[1] = u'T';
    EXPECT_EQ(ZorRcText(rc.Get()), u"Id:FA10B8A9;Note:/tmp/x;File:1;");
}

// -------------------------------------------------------- missing-value code

TEST_F(ReturnCodeTest, MissingValueCodeIsOneSharedObject)
{
    // Each call returns the same object, and its text is fixed.
    const auto first = ZorAcUnknownValueRc();
    const auto second = ZorAcUnknownValueRc();
    ASSERT_TRUE(first);
    EXPECT_TRUE(ZorComparable::IsSame(first.Get(), second.Get()));
    EXPECT_EQ(ZorRcText(first.Get()), u"Id:1CB16BC467D7F456;Ext:4001;File:2BB2AEA45361E7C7;");
}

// The missing-value code is recognised by its error id and ext code alone: any site and note are
// accepted. Null, another ext code, another error, or a stack wrapped around the code are not
// recognised.
TEST_F(ReturnCodeTest, MissingValueCodeIsRecognisedFirstHandOnly)
{
    EXPECT_TRUE(ZorAcIsUnknownValueRc(ZorAcUnknownValueRc().Get()));
    EXPECT_TRUE(ZorAcIsUnknownValueRc(ZorRcNew(0x1234, 0x1cb16bc467d7f456, 0x4001, u"any").Get()));
    EXPECT_FALSE(ZorAcIsUnknownValueRc(nullptr));
    EXPECT_FALSE(ZorAcIsUnknownValueRc(ZorRcNew(0x1234, 0x1cb16bc467d7f456, 0x4005).Get()));
    EXPECT_FALSE(ZorAcIsUnknownValueRc(ZorRcNew(0x1234, ZorErrBadData, 0x4001).Get()));
    EXPECT_FALSE(ZorAcIsUnknownValueRc(ZorRcStack(0x99, ZorAcUnknownValueRc()).Get()));
}

// -------------------------------------------------------------- order, hash

struct OrderRow {
    const char* name;
    uint64_t site, error, ext;
    const char16_t* note;
    // Only the sign of Compare is checked, because its magnitude is not fixed.
    int sign;  // of Compare(base, this row)
};

void PrintTo(const OrderRow& row, std::ostream* os)
{
    *os << row.name;
}

// base: site 2, error 2, ext 2, note "m"
class RcOrderTest : public ZorLeakCheckParamTest<OrderRow> {};

// Equal codes must also hash equally.
TEST_P(RcOrderTest, SiteThenErrorThenExtThenNote)
{
    const auto& row = GetParam();
    const auto base = ZorRcNew(2, 2, 2, u"m");
    const auto other = ZorRcNew(row.site, row.error, row.ext, row.note);
    const int64_t order = ZorComparable::Compare(base.Get(), other.Get());
    EXPECT_EQ((order > 0) - (order < 0), row.sign);
    if (row.sign == 0) {
        EXPECT_EQ(ZorComparable::Hash(base.Get()), ZorComparable::Hash(other.Get()));
    }
}

// The site decides even when every later field is smaller. Sites compare unsigned, so the maximum
// site sorts after 2. A null note sorts before "m".
INSTANTIATE_TEST_SUITE_P(Cases, RcOrderTest,
                         ::testing::Values(OrderRow{"Equal", 2, 2, 2, u"m", 0},
                                           OrderRow{"SiteFirst", 3, 1, 1, u"a", -1},
                                           OrderRow{"SiteUnsigned", 0xffffffffffffffff, 2, 2, u"m", -1},
                                           OrderRow{"ErrorNext", 2, 1, 9, u"z", 1},
                                           OrderRow{"ExtNext", 2, 2, 3, u"a", -1},
                                           OrderRow{"NoteLast", 2, 2, 2, u"n", -1},
                                           OrderRow{"NullNoteFirst", 2, 2, 2, nullptr, 1}),
                         [](const ::testing::TestParamInfo<OrderRow>& info) { return std::string(info.param.name); });

// Two codes without notes compare equal.
TEST_F(ReturnCodeTest, CodesWithoutNotesCompareEqual)
{
    EXPECT_EQ(ZorComparable::Compare(ZorRcNew(5, 6, 7).Get(), ZorRcNew(5, 6, 7).Get()), 0);
}

TEST_F(ReturnCodeTest, CodeAndStackOrderByClassId)
{
    const auto rc = ZorRcNew(1, 1);
    const auto stack = ZorRcStack(1, rc);
    // 0xf16821d1 < 0x66eb84a2cb4f47e1
    EXPECT_EQ(ZorComparable::Compare(stack.Get(), rc.Get()), -1);
    EXPECT_EQ(ZorComparable::Compare(rc.Get(), stack.Get()), 1);
    // The code's own Compare, given another class, orders by class id too.
    const auto comparable = CZorPtr<IZorComparable>::Query(rc);
    // The rc's own Compare, given the stack's IZorClassId, still puts the code after the stack.
    EXPECT_EQ(comparable->Compare(CZorPtr<IZorClassId>::Query(stack).Get()), 1);
}

// Hashing a stack entry leaves exactly one trace.
TEST_F(ReturnCodeTest, StackHasNoOrderOfItsOwn)
{
    const auto a = CZorPtr<IZorComparable>::Query(ZorRcStack(1, nullptr));
    ZorTraceCapture trace;
    (void)a->Hash();
    EXPECT_EQ(trace.Count(), 1u);
}

TEST_F(ReturnCodeTest, HashAddsTheFieldsAndTheNote)
{
    // The hash is the class id of CZorRc (0x66eb84a2cb4f47e1, as the class-id test shows) plus
    // site, error and ext, plus the note's hash if there is one: 0x10 + 0x20 + 0x30 = 0x60.
    EXPECT_EQ(ZorComparable::Hash(ZorRcNew(0x10, 0x20, 0x30).Get()), 0x66eb84a2cb4f47e1u + 0x60);
    CZorPtr<CZorString> b;
    XZorString::FromText(b, u"note");
    const uint64_t noteHash = ZorComparable::Hash(b->AsBase());
    EXPECT_EQ(ZorComparable::Hash(ZorRcNew(0x10, 0x20, 0x30, u"note").Get()), 0x66eb84a2cb4f47e1u + 0x60 + noteHash);
    // Wraps instead of saturating.
    EXPECT_EQ(ZorComparable::Hash(ZorRcNew(0xffffffffffffffff, 1, 0).Get()), 0x66eb84a2cb4f47e1u);
}

// ------------------------------------------------------------- stored bodies

class ReturnCodeStreamTest : public ZorLeakCheckTest {
protected:
    // Loaders for all three classes are registered, so ReadObject can rebuild the code, the stack
    // and the note string.
    ReturnCodeStreamTest()
    {
        stream_->AddLoaderOf<CZorRc>();
        stream_->AddLoaderOf<CZorRcStack>();
        stream_->AddLoaderOf<CZorString>();
    }

    const CZorPtr<CZorFakeDataStream> stream_ = ZorNew<CZorFakeDataStream>();
};

// The stack with site 0 leaves no trace in the text read back. The final position check shows both
// objects were fully read.
TEST_F(ReturnCodeStreamTest, ChainReadsBackWithTheSameText)
{
    const auto chain = ZorRcStack(0x30, ZorRcStack(0, ZorRcStack(0x20, ZorRcNew(0x10, ZorErrFileFailed, 7, u"C:/x"))));
    ASSERT_FALSE(stream_->WriteObject(chain.Get()));
    ASSERT_FALSE(stream_->WriteObject(ZorRcStack(9, nullptr).Get()));

    CZorPtr<IZorBase> read;
    ASSERT_FALSE(stream_->ReadObject(nullptr, read));
    const auto back = CZorPtr<IZorRc>::Query(read);
    ASSERT_TRUE(back);
    EXPECT_EQ(ZorRcText(back.Get()), u"Id:FA10B8A9;Ext:7;Note:C:/x;File:10;/From:20;/From:30;");
    EXPECT_EQ(back->GetErrorId(), ZorErrFileFailed);

    ASSERT_FALSE(stream_->ReadObject(nullptr, read));
    EXPECT_EQ(ZorRcText(CZorPtr<IZorRc>::Query(read).Get()), u"/From:9;");
    EXPECT_EQ(stream_->ReadPosition(), stream_->Values().size());
}

// A code with no note takes 5 values: class id, site, error, ext, and the null class id for the
// note. With a note it takes 7: the note's object starts with the string class id at index 9, and
// its text sits at index 11.
TEST_F(ReturnCodeStreamTest, CodeBodyIsThreeUnsignedsThenTheNoteObject)
{
    ASSERT_FALSE(stream_->WriteObject(ZorRcNew(1, 2, 3).Get()));
    ASSERT_FALSE(stream_->WriteObject(ZorRcNew(1, 2, 3, u"n").Get()));
    const auto& values = stream_->Values();
    ASSERT_EQ(values.size(), 5u + 7u);
    EXPECT_EQ(values[0].bits, CZorRc::kClassId);
    for (size_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(values[i].kind, CZorFakeDataStream::Kind::UInteger);
        EXPECT_EQ(values[i].bits, i);
    }
    EXPECT_EQ(values[4].bits, ZorClassIdNull);
    EXPECT_EQ(values[9].bits, CZorString::kClassId);
    EXPECT_EQ(values[11].text, u"n");

    CZorPtr<IZorBase> read;
    ASSERT_FALSE(stream_->ReadObject(nullptr, read));
    ASSERT_FALSE(stream_->ReadObject(nullptr, read));
    EXPECT_EQ(ZorComparable::Compare(read.Get(), ZorRcNew(1, 2, 3, u"n").Get()), 0);
}

// The index of the first stream operation to fail, and the site that the /From entry must name.
struct FailureRow {
    size_t failingOperation;
    uint64_t site;
};

void PrintTo(const FailureRow& row, std::ostream* os)
{
    *os << "operation " << row.failingOperation << ", site " << std::hex << row.site;
}

class RcWriteFailureTest : public ZorLeakCheckParamTest<FailureRow> {};

// Serialize wraps the stream's failure with the site of the field being written.
TEST_P(RcWriteFailureTest, CodeNamesTheFieldThatFailed)
{
    const auto stream = ZorNew<CZorFakeDataStream>();
    stream->FailWritesFrom(GetParam().failingOperation);
    const auto body = CZorPtr<IZorDataStreamable>::Query(ZorRcNew(1, 2, 3, u"n"));
    const auto rc = body->Serialize(*stream);
    EXPECT_EQ(ZorRcText(rc.Get()), kInjected + u"/From:" + Hex(GetParam().site) + u";");
}

// Operations 0 to 2 are site, error and ext, each with its own site.
INSTANTIATE_TEST_SUITE_P(Fields, RcWriteFailureTest,
                         ::testing::Values(FailureRow{0, 0x45a946437cf99a4c}, FailureRow{1, 0x644bd115a30ee667},
                                           FailureRow{2, 0x08a8cc0d85d02c04},
                                           // the note's class id, then its own body
                                           FailureRow{3, 0x7f62706503dc28ea}, FailureRow{5, 0x7f62706503dc28ea}));

class RcReadFailureTest : public ZorLeakCheckParamTest<FailureRow> {};

// The stream itself does read 0, so the rows start at 1: reads 1 to 3 are the fields, and 4 and 6
// fall inside the note with one shared site. The result object stays null.
TEST_P(RcReadFailureTest, LoaderNamesTheFieldThatFailed)
{
    const auto stream = ZorNew<CZorFakeDataStream>();
    stream->AddLoaderOf<CZorRc>();
    stream->AddLoaderOf<CZorString>();
    ASSERT_FALSE(stream->WriteObject(ZorRcNew(1, 2, 3, u"n").Get()));
    // Read 0 is the code's own class id.
    stream->FailReadsFrom(GetParam().failingOperation);
    CZorPtr<IZorBase> read;
    const auto rc = stream->ReadObject(nullptr, read);
    EXPECT_EQ(ZorRcText(rc.Get()), kInjected + u"/From:" + Hex(GetParam().site) + u";");
    EXPECT_TRUE(read.IsNull());
}

INSTANTIATE_TEST_SUITE_P(Fields, RcReadFailureTest,
                         ::testing::Values(FailureRow{1, 0x06e68dcf7165ca88}, FailureRow{2, 0x58b16120b2f47a0f},
                                           FailureRow{3, 0x71cf5e247a5bfdca}, FailureRow{4, 0x683dbc1c1998e01f},
                                           FailureRow{6, 0x683dbc1c1998e01f}));

// Failing at the stack's first two writes, or at its site-id read, returns the stream's code
// exactly as it was, with no /From entry added.
TEST_F(ReturnCodeStreamTest, StackPassesItsOwnFieldFailuresOnUnchanged)
{
    for (const size_t failing : {0u, 1u}) {
        const auto stream = ZorNew<CZorFakeDataStream>();
        stream->FailWritesFrom(failing);
        const auto body = CZorPtr<IZorDataStreamable>::Query(ZorRcStack(0x20, ZorRcNew(0x10, 1)));
        EXPECT_EQ(ZorRcText(body->Serialize(*stream).Get()), kInjected) << failing;
    }

    ASSERT_FALSE(stream_->WriteObject(ZorRcStack(0x20, ZorRcNew(0x10, 1)).Get()));
    stream_->FailReadsFrom(1);  // the stack's site id
    CZorPtr<IZorBase> read;
    EXPECT_EQ(ZorRcText(stream_->ReadObject(nullptr, read).Get()), kInjected);
}

// The inner loader adds the same site as the code's site-id read in the rows above; the stack
// loader then adds its own site.
TEST_F(ReturnCodeStreamTest, StackLoaderWrapsAFailingInner)
{
    ASSERT_FALSE(stream_->WriteObject(ZorRcStack(0x20, ZorRcNew(0x10, 1)).Get()));
    stream_->FailReadsFrom(3);  // the inner code's site id
    CZorPtr<IZorBase> read;
    const auto rc = stream_->ReadObject(nullptr, read);
    EXPECT_EQ(ZorRcText(rc.Get()), kInjected + u"/From:6E68DCF7165CA88;/From:CD3066E4CAD3B8AD;");
    EXPECT_TRUE(read.IsNull());
}

// A code body is written by hand with a code where the note should be. The loader must reject it
// as ZorErrBadData at its own site, trace once, and return no object.
TEST_F(ReturnCodeStreamTest, NoteThatIsNoStringIsBadData)
{
    ASSERT_FALSE(stream_->WriteUInteger(CZorRc::kClassId));
    ASSERT_FALSE(stream_->WriteUInteger(1));
    ASSERT_FALSE(stream_->WriteUInteger(2));
    ASSERT_FALSE(stream_->WriteUInteger(3));
    ASSERT_FALSE(stream_->WriteObject(ZorRcNew(4, 5).Get()));

    ZorTraceCapture trace;
    CZorPtr<IZorBase> read;
    const auto rc = stream_->ReadObject(nullptr, read);
    EXPECT_TRUE(read.IsNull());
    const auto fields = CZorPtr<IZorRcEx>::Query(rc);
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->GetErrorId(), ZorErrBadData);
    EXPECT_EQ(fields->GetSiteId(), 0x51514c486964b7eeu);
    EXPECT_EQ(trace.Count(), 1u);
}

// A stack body whose inner object is a string gives ZorErrBadData, one trace and no object.
TEST_F(ReturnCodeStreamTest, InnerThatIsNoReturnCodeIsBadData)
{
    ASSERT_FALSE(stream_->WriteUInteger(CZorRcStack::kClassId));
    ASSERT_FALSE(stream_->WriteUInteger(1));
    CZorPtr<CZorString> b;
    XZorString::FromText(b, u"text");
    ASSERT_FALSE(stream_->WriteObject(b->AsBase()));

    ZorTraceCapture trace;
    CZorPtr<IZorBase> read;
    const auto rc = stream_->ReadObject(nullptr, read);
    EXPECT_TRUE(read.IsNull());
    EXPECT_EQ(ZorRcText(rc.Get()), u"Id:F094D1C4;File:881EA8B8FB34E0DB;");
    EXPECT_EQ(trace.Count(), 1u);
}

} // namespace
