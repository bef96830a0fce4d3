// The captions and texts of the two error situations.
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "project/storage/ErrorReporting/FormatSituation.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::u16string kOpenGeneric = u"Failed to open an example file.\r\nPlease reinstall Velmora.";
const std::u16string kSaveGeneric =
    u"Failed to save program configuration file.\r\n"
    u"Make sure the installation disk is not write protected and has sufficient access rights.";

// Turns a possibly empty string pointer into an optional, so a null caption or text compares as
// std::nullopt and not as an empty text.
std::optional<std::u16string> Optional(const CZorPtr<IZorString>& text)
{
    return text ? std::optional<std::u16string>(XZorString::View(text)) : std::nullopt;
}

// One table row: the label SCOPED_TRACE shows, the situation code to format, a factory that builds
// the return code, and the caption and text expected afterwards.
struct SituationCase {
    const char* what;
    uint64_t code;
    // A factory, so each case builds its own return code inside the loop; an empty pointer stands
    // for no return code at all.
    std::function<CZorPtr<IZorRc>()> rc;
    std::u16string caption;
    std::u16string text;
};

class ErrorSituation : public ZorLeakCheckTest {};

TEST_F(ErrorSituation, CaptionAndTextFollowTheCodeAndTheFirstHandNote)
{
    // Only the file-not-found note is quoted for an example, indented four spaces between blank
    // lines and with the first sentence's period dropped; other errors, an empty note or no code
    // give the generic text. A save quotes any error's note, but a code passed on through
    // ZorRcStack gives the generic save text.
    const std::vector<SituationCase> cases = {
        {"the example's path", QmxxSituationOpenExample,
         [] { return ZorRcNew(1, ZorErrFileNotFound, 2, u"P"); }, u"Failed to Open an Example",
         u"Failed to open an example file\r\n\r\n    P\r\n\r\nPlease reinstall Velmora."},
        {"a note that is no path", QmxxSituationOpenExample,
         [] { return ZorRcNew(1, ZorErrInvalidCall, 0, u"P"); }, u"Failed to Open an Example", kOpenGeneric},
        {"an empty note", QmxxSituationOpenExample, [] { return ZorRcNew(1, ZorErrBadData, 0, u""); },
         u"Failed to Open an Example", kOpenGeneric},
        {"no return code", QmxxSituationOpenExample, [] { return CZorPtr<IZorRc>(); },
         u"Failed to Open an Example", kOpenGeneric},
        {"any error keeps its note", QmxxSituationSaveSettings,
         [] { return ZorRcNew(1, ZorErrInvalidCall, 0, u"/data/Configuration.csv"); }, u"Failed to Save a File",
         u"Failed to save program configuration file\r\n\r\n    /data/Configuration.csv\r\n\r\n"
         u"Make sure this file and its containing folder is not write protected and has sufficient access "
         u"rights.\r\nDelete this file if the problem persists.\r\n"},
        {"a passed-on code tells nothing", QmxxSituationSaveSettings,
         [] { return ZorRcStack(7, ZorRcNew(1, ZorErrFileFailed, 32, u"/data/Configuration.csv")); },
         u"Failed to Save a File", kSaveGeneric},
    };
    // Takes in whatever any case traces; this test does not check the count.
    ZorTraceCapture trace;
    for (const SituationCase& c : cases) {
        SCOPED_TRACE(c.what);
        QmxxSituation situation;
        situation.code = c.code;
        // Whatever the record held is replaced.
        situation.caption = XZorString::Of(u"old");
        // The temporary owner from c.rc() lives to the end of the full expression, so the raw
        // pointer from Get() stays valid during the call.
        EXPECT_TRUE(QmxxFormatSituation(situation, c.rc().Get()));
        EXPECT_EQ(Optional(situation.caption), c.caption);
        EXPECT_EQ(Optional(situation.text), c.text);
        // The code is input only, and formatting must leave it as it was set.
        EXPECT_EQ(situation.code, c.code);
    }
}

TEST_F(ErrorSituation, UnknownCodeIsTracedAndLeavesTheRecordEmpty)
{
    // The record keeps its default code, which formatting does not know: it returns false, sets
    // neither caption nor text, and traces exactly once.
    QmxxSituation situation;
    ZorTraceCapture trace;
    EXPECT_FALSE(QmxxFormatSituation(situation, ZorRcNew(1, ZorErrFileNotFound, 2, u"P").Get()));
    EXPECT_FALSE(situation.caption);
    EXPECT_FALSE(situation.text);
    EXPECT_EQ(trace.Count(), 1u);
}

} // namespace
