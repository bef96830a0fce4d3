/*
 * Tests the open and save file dialog wrappers without showing a dialog. The fixture installs a
 * hook that receives the OPENFILENAMEW record each wrapper builds. The hook copies into shown_ the
 * filter list, filter index, initial name, buffer size and kind of dialog, then returns answer_ as
 * the chosen path; an empty optional makes Run answer false. Each test fills a
 * ZorUiFileDialogRecord, runs one of the wrappers, then checks shown_ and the record's result.
 */
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/TestHooks.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"
#include "ui/Common/FileDialog/FileDialog.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pui = zor::platform::ui;

namespace {

// What the dialog was shown.
struct Shown {
    std::u16string filter; // with its zero units, up to the closing pair
    pui::DWORD filterIndex = 0;
    std::u16string initialName;
    // nMaxFile, the size of the file name buffer the dialog may fill.
    pui::DWORD room = 0;
    bool save = false;
};

class FileDialogTest : public UiSessionTest {
protected:
    FileDialogTest()
    {
        // shown_ is replaced on every Run, so each case sees only its own dialog.
        pui::SetFileDialogHook([this](const pui::OPENFILENAMEW& record, bool save) {
            Shown seen;
            seen.save = save;
            if (record.lpstrFilter) {
                const char16_t* at = record.lpstrFilter;
                // The filter is NUL-terminated strings ended by an extra NUL. Copying stops at the
                // terminator that is followed by a second zero. Both zeros are then appended, so
                // shown_->filter always ends in two zeros.
                while (at[0] || at[1])
                    seen.filter.push_back(*at++);
                seen.filter += u'\0';
                seen.filter += u'\0';
            }
            seen.filterIndex = record.nFilterIndex;
            seen.initialName = record.lpstrFile;
            seen.room = record.nMaxFile;
            shown_ = seen;
            // The answer becomes the path chosen in the dialog.
            return answer_;
        });
    }

    std::optional<std::u16string> answer_;
    std::optional<Shown> shown_;
};

TEST_F(FileDialogTest, TheChosenPathGetsTheDefaultExtensionOnlyWithoutAnyPeriod)
{
    // A 300-unit path with no period, which must come back whole.
    const std::u16string longPath = u"/" + std::u16string(299, u'n');
    struct Case {
        bool save;
        const char16_t* extension;
        std::u16string chosen;
        std::u16string result;
    };
    // An extension is appended only when the chosen path has no period anywhere, even one in a
    // folder name such as "v1.2". A leading period in the extension is not doubled. A null or
    // empty extension adds nothing.
    const std::vector<Case> cases = {
        {false, u"zeq", u"/data/model", u"/data/model.zeq"},
        {true, u".zeq", u"/data/model", u"/data/model.zeq"},
        {true, u"zeq", u"/data/model.qm", u"/data/model.qm"},
        {false, u"zeq", u"/data/v1.2/model", u"/data/v1.2/model"},
        {true, nullptr, u"/data/model", u"/data/model"},
        {true, u"", u"/data/model", u"/data/model"},
        {false, nullptr, longPath, longPath},
    };
    for (const Case& c : cases) {
        ZorUiFileDialogRecord record;
        if (c.extension)
            record.defaultExtension = XZorString::Of(c.extension);
        answer_ = c.chosen;
        EXPECT_TRUE(c.save ? XZorUiFileSaveDialog::Run(record) : XZorUiFileOpenDialog::Run(record));
        ASSERT_TRUE(record.result);
        EXPECT_EQ(XZorString::View(record.result), c.result) << std::string(c.chosen.begin(), c.chosen.end());
        ASSERT_TRUE(shown_);
        EXPECT_EQ(shown_->save, c.save);
        // At least 4096 units of room, so the 300-unit path fits.
        EXPECT_GE(shown_->room, 4096u);
    }
}

TEST_F(FileDialogTest, FiltersIndexAndInitialNameAreShownAsTheDialogTakesThem)
{
    ZorUiFileDialogRecord record;
    XZorUiFileOpenDialog::AddFilter(record, u"Models", u"*.qm");
    // before keeps the first array, so the second AddFilter can be shown to build a new array
    // instead of growing this one.
    CZorPtr<IZorArray> before = record.filters;
    XZorUiFileSaveDialog::AddFilter(record, u"Sources", u"*.zeq;*.txt");
    EXPECT_EQ(before->GetCount(), 1u) << "a new array replaces the old one";
    ASSERT_EQ(record.filters->GetCount(), 2u);
    // The explicit length of 33 keeps the embedded zeros, which a plain literal would stop at.
    const std::u16string twoFilters(u"Models\0*.qm\0Sources\0*.zeq;*.txt\0\0", 33);
    // The 300-unit initial name is shown cut to 259 units.
    record.initialFileName = XZorString::Of(std::u16string(300, u'x'));
    answer_ = u"/data/a.qm";

    struct Case {
        bool save;
        uint64_t index;
        pui::DWORD shown;
        size_t traces;
    };
    // The record's index counts from 0 and the shown one from 1, so 0 shows 1 and 1 shows 2. Index
    // 5 is past the two filters and shows the last one, 2; only the open dialog traces this.
    for (const Case& c : {Case{false, 0, 1, 0}, Case{false, 1, 2, 0}, Case{false, 5, 2, 1}, Case{true, 5, 2, 0},
                          Case{true, 1, 2, 0}}) {
        record.filterIndex = c.index;
        ZorTraceCapture traces;
        EXPECT_TRUE(c.save ? XZorUiFileSaveDialog::Run(record) : XZorUiFileOpenDialog::Run(record));
        EXPECT_EQ(traces.Count(), c.traces) << c.save << " " << c.index;
        ASSERT_TRUE(shown_);
        EXPECT_EQ(shown_->filterIndex, c.shown) << c.save << " " << c.index;
        EXPECT_EQ(shown_->filter, twoFilters);
        EXPECT_EQ(shown_->initialName, std::u16string(259, u'x'));
    }
}

TEST_F(FileDialogTest, EntriesThatAreNoPairOfTextsAreTracedAndSkipped)
{
    ZorUiFileDialogRecord record;
    XZorArray::Builder filters;
    // Neither a bare string nor a one-element array is a name and pattern pair.
    XZorArray::New(filters);
    XZorArray::Append(filters, XZorString::Of(u"not an entry").Get());
    XZorArray::Builder single;
    XZorArray::New(single);
    XZorArray::Append(single, XZorString::Of(u"Lonely").Get());
    CZorPtr<IZorArray> singleEntry;
    XZorArray::Freeze(single, singleEntry);
    XZorArray::Append(filters, singleEntry.Get());
    XZorArray::Freeze(filters, record.filters);
    {
        ZorTraceCapture traces;
        XZorUiFileOpenDialog::AddFilter(record, nullptr, u"*.a");
        XZorUiFileOpenDialog::AddFilter(record, u"Empty pattern", u"");
        XZorUiFileOpenDialog::AddFilter(record, u"No pattern", nullptr);
        // Each bad AddFilter call is traced but still appended, which the count of six below
        // relies on.
        EXPECT_EQ(traces.Count(), 3u);
    }
    XZorUiFileOpenDialog::AddFilter(record, u"Sources", u"*.zeq");
    // Two hand-built entries, three bad additions and one good one.
    ASSERT_EQ(record.filters->GetCount(), 6u);
    // The second filter shown is the only usable one; index 1 is past it.
    record.filterIndex = 1;
    answer_ = u"/data/a.zeq";
    ZorTraceCapture traces;
    EXPECT_TRUE(XZorUiFileOpenDialog::Run(record));
    EXPECT_EQ(traces.Count(), 6u) << "five bad entries and the index";
    ASSERT_TRUE(shown_);
    EXPECT_EQ(shown_->filter, std::u16string(u"Sources\0*.zeq\0\0", 15));
    EXPECT_EQ(shown_->filterIndex, 1u);
}

TEST_F(FileDialogTest, ACancelAnswersFalseAndLeavesTheResult)
{
    auto callback = ZorNew<CRecordingCallback>();
    CZorPtr<IZorUiWindow> owner = NewWindow(callback.Get());
    ASSERT_TRUE(owner);
    pui::HWND ownerSeen = nullptr;
    std::u16string folderSeen;
    // This hook replaces the fixture's. It records the owner handle and initial folder, and
    // cancels.
    pui::SetFileDialogHook([&](const pui::OPENFILENAMEW& record, bool) -> std::optional<std::u16string> {
        ownerSeen = record.hwndOwner;
        folderSeen = record.lpstrInitialDir ? record.lpstrInitialDir : u"(none)";
        return std::nullopt;
    });
    for (const bool save : {false, true}) {
        ZorUiFileDialogRecord record;
        record.owner = owner;
        record.initialFolder = XZorString::Of(u"/data/models");
        // The result is preset to show that a cancel leaves it unchanged.
        record.result = XZorString::Of(u"/data/earlier.qm");
        EXPECT_FALSE(save ? XZorUiFileSaveDialog::Run(record) : XZorUiFileOpenDialog::Run(record));
        EXPECT_EQ(XZorString::View(record.result), u"/data/earlier.qm");
        EXPECT_EQ(ownerSeen, Handle(owner));
        EXPECT_EQ(folderSeen, u"/data/models");
    }
    owner->Destroy();
}

} // namespace
