/*
 * Checks how QmdeBuildErrorMessage turns a return code into the caption and text of the desktop's
 * error box. Build fills a QmdeErrorMessage with an optional storage and a choice of separators,
 * runs the builder and hands back what it made. A table of parameterised cases covers the rules
 * chosen by error id, extended code, note and wrapping. Separate tests cover compile errors whose
 * location names a node in a NodeTree's storage, the many shapes of compile and link errors, and
 * the lookup of compile error words. Where a case expects empty text, it is compared with the
 * code's own text, which the general rule falls back on.
 */
#include "desktop/Application/ErrorMessages.h"

#include "client/runtime/Input/RuntimeErrorText.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/tests/NodeTree.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccLinkRc.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Compiler/LinearInput/AccLocation.h"
#include "math/ac/Functions/EvaluationContext.h"
#include "testing/LeakCheck.h"
#include "testing/Strings.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

using namespace qmde_test;

namespace {

// Every code the helpers below make is raised at this one site, so codes differ only by id,
// extended code and note.
constexpr uint64_t kSite = 0x5e1f5e1f5e1f5e1f;

// hasText records whether the builder produced a text object at all, apart from what that text
// reads.
struct Shown {
    std::u16string caption;
    std::u16string text;
    bool hasText = false;
};

// storage lets a compile error's location be named as a node path, and lineBreaks chooses "\r\n"
// or ", " between the parts of the text. A missing caption fails the test but still returns, so
// the other checks run too.
Shown Build(IZorRc* rc, IZorStnStorage* storage = nullptr, bool lineBreaks = true)
{
    QmdeErrorMessage message;
    message.storage.Assign(storage);
    message.lineBreaks = lineBreaks;
    QmdeBuildErrorMessage(message, rc);
    EXPECT_TRUE(message.caption);
    return {ZorTestText(message.caption), ZorTestText(message.text), bool(message.text)};
}

// The note may be null or empty, and the rules treat these differently: an empty ticker note adds
// no brackets, while a file-not-found code with no note gets no text at all.
CZorPtr<IZorRc> Code(uint64_t errorId, uint64_t extCode = 0, const char16_t* note = nullptr)
{
    return ZorRcNew(kSite, errorId, extCode, note);
}

// Stacks the inner code under a new one at the same site, as a caller passing a failure on would.
// The table shows that the stop request is still recognised through it, but extended codes and
// formula interfaces are not.
CZorPtr<IZorRc> Wrapped(const CZorPtr<IZorRc>& inner)
{
    return ZorRcStack(kSite, inner);
}

// As the evaluator raises a failure of a formula function.
CZorPtr<IZorRc> Evaluation(uint64_t extCode, const char16_t* functionName)
{
    // The function name rides as the note, so it is shown in brackets after the words even when
    // empty.
    return ZorRcNew(kSite, ZorErrAcEvaluation, extCode, functionName);
}

// The code's own text is what the general rule shows when no specific words apply; expectations
// left empty are compared against it.
std::u16string OwnText(const CZorPtr<IZorRc>& rc)
{
    CZorPtr<IZorString> text;
    rc->ToText(text);
    return ZorTestText(text);
}

// name also becomes the gtest test name through the generator at the end of the instantiation, so
// it must be unique and hold only letters, digits and underscores.
struct Case {
    const char* name;
    std::function<CZorPtr<IZorRc>()> make;
    std::u16string caption;
    // Empty: the code's own text.
    std::u16string text;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class ErrorMessagesTableTest : public ZorLeakCheckParamTest<Case> {};

TEST_P(ErrorMessagesTableTest, CaptionAndText)
{
    const Case& c = GetParam();
    // The code is kept alive beyond Build so that OwnText can still ask it for its text
    // afterwards.
    CZorPtr<IZorRc> rc = c.make();
    const Shown shown = Build(rc.Get());
    EXPECT_EQ(shown.caption, c.caption);
    EXPECT_EQ(shown.text, c.text.empty() ? OwnText(rc) : c.text);
}

// The general words for the self-test range error, used where the extended code is neither 1 nor 2
// or is hidden by wrapping.
const std::u16string kOutOfRange = u"Simulated stock price values are out of range.";

INSTANTIATE_TEST_SUITE_P(
    Rules, ErrorMessagesTableTest,
    ::testing::Values(
        Case{"Cancelled", [] { return Code(0xCA4DE3); }, u"Cancelled",
             u"Execution had been terminated per user request"},
        // The stop request is recognised by the innermost id alone.
        Case{"CancelledWrapped", [] { return Wrapped(Code(0xCA4DE3, 7)); }, u"Cancelled",
             u"Execution had been terminated per user request"},
        Case{"AccuracyLimit", [] { return Code(0x32f1290412d267ae); }, u"Optimization Failed",
             u"Numerical accuracy limit had been reached.\r\n"},
        Case{"CircularSources", [] { return Code(0x20001); }, u"Source structure error", u"Circular reference"},
        Case{"SelfTestTooLarge", [] { return Code(0xba2f92dc87ce1e42, 1); }, u"Self Test Out of Range Error",
             u"Simulated stock price values are too large causing numerical calculations to overflow."},
        Case{"SelfTestTooLow", [] { return Code(0xba2f92dc87ce1e42, 2); }, u"Self Test Out of Range Error",
             u"Simulated stock price values are too low. Numerical calculation precision is lost."},
        // A passed-on code shows no extended code.
        Case{"SelfTestTooLowWrapped", [] { return Wrapped(Code(0xba2f92dc87ce1e42, 2)); },
             u"Self Test Out of Range Error", kOutOfRange},
        Case{"SelfTestOther", [] { return Code(0xba2f92dc87ce1e42, 3); }, u"Self Test Out of Range Error",
             kOutOfRange},
        Case{"ModelFuture", [] { return Code(0x5425d9f3875df8d6, 0x80002); }, u"Compilation Error",
             u"Attempt to access data from the future"},
        Case{"ModelRedefinition", [] { return Code(0x5425d9f3875df8d6, 0x80001); }, u"Compilation Error",
             u"Variable redefinition"},
        // Without words for the code the general rule has the last say.
        Case{"ModelNoCode", [] { return Code(0x5425d9f3875df8d6, 0); }, u"Error 0x5425D9F3875DF8D6", u""},
        Case{"ModelUnknownCode", [] { return Code(0x5425d9f3875df8d6, 0x3016); }, u"Error 0x5425D9F3875DF8D6",
             u""},
        Case{"UnknownTicker", [] { return Code(0x44f072f109749426, 0, u"XQZ"); }, u"Execution Error",
             u"Unknown ticker symbol (XQZ)"},
        // An empty note adds no brackets.
        Case{"UnknownTickerEmptyNote", [] { return Code(0x44f072f109749426, 0, u""); }, u"Execution Error",
             u"Unknown ticker symbol"},
        Case{"SeriesConnection", [] { return Code(0xbbece113c373e564); }, u"Execution Error",
             u"Communications failed with Federal Reserve Economic Data server"},
        Case{"UnknownSeries", [] { return Code(0x60a8ac6bebb82cb4, 0, u"GDPX"); }, u"Execution Error",
             u"Unknown Federal Reserve Economic Data series symbol (GDPX)"},
        Case{"ArchivalSeries", [] { return Code(0x74346a3beda4fb80, 0, u"DGS10"); }, u"Execution Error",
             u"Federal Reserve Economic Data series symbol (DGS10) data not found.\r\n"
             u"The series does not exist in Archival but may exist in Current.\r\n"
             u"Add UsMarket.EconomicData( ..., Archival: false ) argument."},
        Case{"MissingValue", [] { return ZorAcUnknownValueRc(); }, u"Execution Error",
             u"Execution error 4001.\r\nNo data available."},
        Case{"NoModels", [] { return QmrtRuntimeErrorNew(kSite, kQmrtErrNoModels); }, u"Execution Error",
             u"Execution error 20B61C6A5E0F3158.\r\nNo models found."},
        // The run that asked for more solutions than memory holds.
        Case{"SolutionsExceedMemory",
             [] {
                 // The note is shown last, in brackets, after the error's number, its words and
                 // the line of advice.
                 return QmrtRuntimeErrorNew(kSite, kQmrtErrSolutionsExceedMemory,
                                            u"Solutions per model asked for: 300000000");
             },
             u"Execution Error",
             u"Execution error 6B3E0F9D2C47A815.\r\nThe solutions per model do not fit in this computer's memory.\r\n"
             u"Lower \"Optimization time\" on the strategy's Settings tab.\r\n"
             u"(Solutions per model asked for: 300000000)"},
        Case{"MissingValueInFunction", [] { return Evaluation(0x4001, u"Database.Event"); }, u"Execution Error",
             u"Execution error 4001.\r\nNo data available.\r\n(Database.Event)"},
        Case{"EvaluationLanguageText", [] { return Evaluation(0x4002, u"Vector.At"); }, u"Execution Error",
             u"Execution error 4002.\r\nIndex out of Range.\r\n(Vector.At)"},
        // An empty note still shows its brackets; no extended code, no number.
        Case{"EvaluationBare", [] { return Evaluation(0, u""); }, u"Execution Error", u"Execution error\r\n()"},
        Case{"EvaluationWrapped", [] { return Wrapped(Evaluation(0x4001, nullptr)); },
             u"Error 0x1CB16BC467D7F456", u""},
        Case{"FileNotFound", [] { return Code(0xfaf0a5f1, 2, u"/home/u/prices.csv"); }, u"File not found",
             u"/home/u/prices.csv"},
        Case{"Other", [] { return Code(0x1234); }, u"Error 0x1234", u""}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

class ErrorMessagesTest : public ZorLeakCheckTest {};

// A file-not-found code shows its note as the text; without a note the builder leaves the text
// unset rather than empty.
TEST_F(ErrorMessagesTest, FileNotFoundWithoutNoteHasNoText)
{
    const Shown shown = Build(Code(0xfaf0a5f1).Get());
    EXPECT_EQ(shown.caption, u"File not found");
    EXPECT_FALSE(shown.hasText);
}

TEST_F(ErrorMessagesTest, CompileErrorNamesNodeAndLine)
{
    // Builds the path Project1/Sources/Prices, which the message is expected to spell as
    // "$/Project1/Sources/Prices".
    NodeTree tree;
    const auto project = tree.Folder(u"Project1", 0x41ae4fbd);
    const auto sources = tree.Folder(u"Sources", 0x41ae4fbd, project.Get());
    const auto source = tree.Source(u"Prices", u"x = y;", sources.Get());
    // The location names the source by its storage key, written as decimal digits.
    XZorString::Builder digits;
    XZorString::New(digits);
    XZorString::Format(digits, u"%I64u", source->GetId());
    CZorPtr<IZorString> keyText;
    XZorString::Freeze(digits, keyText);
    // Of the location's numbers only the 12 is seen in the message, as the line number.
    const auto at = ZorNew<CZorAccLocation>(keyText.Get(), 4, 12, 4);
    const CZorPtr<IZorRc> rc = ZorAccRcAt(kSite, ZorAccErrorCode::kUnknownName, at.Get(), u"y");

    Shown shown = Build(rc.Get(), tree.Storage());
    // The caption carries the compile code as hex digits without a prefix, so 0x3001 shows as
    // 3001.
    EXPECT_EQ(shown.caption, u"Compilation Error 3001");
    EXPECT_EQ(shown.text, u"Unknown name (y).\r\nLocation: $/Project1/Sources/Prices\r\nLine number: 12");

    // With lineBreaks off the same parts are joined by ", " instead of "\r\n", after the
    // sentence's own full stop.
    shown = Build(rc.Get(), tree.Storage(), false);
    EXPECT_EQ(shown.text, u"Unknown name (y)., Location: $/Project1/Sources/Prices, Line number: 12");

    // Without the storage the location cannot be named; the line still is.
    shown = Build(rc.Get());
    EXPECT_EQ(shown.text, u"Unknown name (y).\r\nLine number: 12");

    // A run names the source by its node id; it is found in the project tree.
    ASSERT_FALSE(XQmdeStorageRoot::Init(tree.Storage()));
    ASSERT_FALSE(XQmdeStorageRoot::GetProjectRootKey(tree.Storage())->SetObject(project.Get()));
    CZorPtr<IZorBase> sourceNode;
    ASSERT_FALSE(source->GetObject(sourceNode));
    CZorPtr<IZorBlockInteger> nodeId;
    // The node id asked for here is the one a run would put into the location in place of the
    // storage key.
    CZorPtr<IQmdeNodeId>::Query(sourceNode)->GetNodeId(nodeId);
    const auto byId = ZorNew<CZorAccLocation>(nodeId.Get(), 0, 3, 0);
    shown = Build(ZorAccRcAt(kSite, ZorAccErrorCode::kUnknownName, byId.Get(), u"y").Get(), tree.Storage());
    EXPECT_EQ(shown.text, u"Unknown name (y).\r\nLocation: $/Project1/Sources/Prices\r\nLine number: 3");

    // A key id that the storage does not hold names no node.
    const auto gone = ZorNew<CZorAccLocation>(XZorString::Of(u"987654").Get(), 0, 0, 0);
    shown = Build(ZorAccRcAt(kSite, ZorAccErrorCode::kUnknownName, gone.Get(), u"y").Get(), tree.Storage());
    // An unknown key drops both the location and the line, since the line is 0 here as well.
    EXPECT_EQ(shown.text, u"Unknown name (y).");
}

TEST_F(ErrorMessagesTest, CompileErrorsOfEveryShape)
{
    struct Row {
        const char* name;
        CZorPtr<IZorRc> rc;
        std::u16string caption;
        std::u16string text;
    };
    // "no words at all" shows how one number is spelled twice: the caption gives 0x3016 as 3016,
    // while the fallback text gives it in decimal, 3*4096 + 22 = 12310.
    const Row rows[] = {
        {"no location, line 0", ZorAccRcNew(kSite, ZorAccErrorCode::kBracketsDoNotMatch), u"Compilation Error 2001",
         u"Brackets do not match."},
        // The language has no words for the missing value; the desktop has.
        {"desktop words", ZorAccRcNew(kSite, ZorAccErrorCode::kUnknownValue, u"Close"), u"Compilation Error 4001",
         u"No data available (Close)."},
        {"no words at all", ZorAccRcNew(kSite, 0x3016, u"x"), u"Compilation Error 3016", u"Error 12310 (x)."},
        // A passed-on compile error answers no formula interface.
        {"wrapped", Wrapped(ZorAccRcNew(kSite, ZorAccErrorCode::kUnknownName, u"y")), u"Error 0x271727DD5099351C",
         u""},
        {"undefined symbol", ZorNew<CZorAccLinkRc>(kSite, u"Stocks.Foo"), u"Undefined Symbol Error",
         u"Symbol not defined: Stocks.Foo."},
        {"undefined without name", ZorNew<CZorAccLinkRc>(kSite, nullptr), u"Undefined Symbol Error", u"."},
    };
    // The rows share one test, so every failure carries the row's name to tell which one failed.
    for (const Row& row : rows) {
        const Shown shown = Build(row.rc.Get());
        EXPECT_EQ(shown.caption, row.caption) << row.name;
        EXPECT_EQ(shown.text, row.text.empty() ? OwnText(row.rc) : row.text) << row.name;
    }
}

// The desktop supplies words for 0x4001, 0x80001 and 0x80002, and the language supplies them for
// 0x3001. A code that neither knows, such as 0x3016 or 0x12345, gives a null text.
TEST_F(ErrorMessagesTest, CompileErrorTextsOfTheDesktopAndTheLanguage)
{
    EXPECT_EQ(ZorTestText(QmdeGetCompileErrorText(0x4001)), u"No data available");
    EXPECT_EQ(ZorTestText(QmdeGetCompileErrorText(0x80001)), u"Variable redefinition");
    EXPECT_EQ(ZorTestText(QmdeGetCompileErrorText(0x80002)), u"Attempt to access data from the future");
    EXPECT_EQ(ZorTestText(QmdeGetCompileErrorText(0x3001)), u"Unknown name");
    EXPECT_FALSE(QmdeGetCompileErrorText(0x3016));
    EXPECT_FALSE(QmdeGetCompileErrorText(0x12345));
}

} // namespace
