/*
 * Checks that number reading in an edit control ignores the process locale's decimal comma. The
 * fixture registers a test dialog template, builds a panel from it and places one edit control on
 * that panel. The test switches the process locale to one whose decimal point is a comma, then
 * reads each row's text twice: once through the control's GetReal and once through
 * XZorUiEditField::ScanReal. Both reads must give the row's success flag and value.
 */
#include "platform/ui/Styles.h"
#include "testing/ProcessLocale.h"
#include "ui/Frame/Control/Edit/EditControl.h"
#include "ui/Frame/Control/Edit/EditField.h"
#include "ui/Geometry/Rectangle.h"
#include "ui/tests/PanelFixture.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace pui = zor::platform::ui;

namespace {

// Template number, panel id and control id used only by this fixture; the constructor registers
// the template before MakePanel builds the panel from it.
constexpr uint16_t kCommaLocalePanelTemplate = 7893;
constexpr uint64_t kCommaLocalePanelId = 113;
constexpr int32_t kCommaLocaleEditId = 411;

class EditNumberLocaleTest : public PanelTest {
protected:
    EditNumberLocaleTest()
    {
        EXPECT_TRUE(AddTestDialog(kCommaLocalePanelTemplate, pui::WS_CHILD, {}));
        panel_ = MakePanel(kCommaLocalePanelTemplate, kCommaLocalePanelId);
        ZorUiTextControlParams params;
        params.parent = panel_;
        // New takes left, top, right and bottom edges, so the edit is 110 by 10 units.
        params.rectangle = CZorUiRectangle::New(10, 10, 120, 20);
        params.controlId = kCommaLocaleEditId;
        XZorUiEditControl::Create(params, edit_);
    }
    ~EditNumberLocaleTest() override
    {
        // The edit is released before the panel that parents it.
        edit_.Reset();
        panel_.Reset();
    }

    CZorPtr<IZorUiPanelControl> panel_;
    CZorPtr<IZorUiEditControl> edit_;
};

// Two doubles agree when both are NaN or both are the same number.
bool SameReal(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

TEST_F(EditNumberLocaleTest, ADecimalCommaDesktopReadsTypedNumbersWithAPoint)
{
    ASSERT_TRUE(edit_);
    // The comma object lives for the whole test body, so every row is read under the comma locale.
    const ZorProcessLocaleScope comma(kZorCommaLocale);
    ASSERT_TRUE(comma.Ok()) << kZorCommaLocale << " is not installed: run scripts/setup";
    // Without a comma as the locale's separator the test would show nothing.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Row {
        std::u16string text;
        bool read;
        double value;
    };
    for (const Row& row : {
             // A leading space and trailing text are skipped, as in " .5 years". Reading stops at
             // the first unit that cannot continue the number, so "0,2" succeeds with 0 from "0".
             // ",5", "." and "" have no digits before the stop, so they fail.
             Row{u"0.2", true, 0.2},
             Row{u"2.5", true, 2.5},
             Row{u"1e3", true, 1000.0},
             Row{u"-0.25", true, -0.25},
             Row{u" .5 years", true, 0.5},
             Row{u"0x1.8p1", true, 3.0},
             Row{u"-Infinity", true, -kInf},
             Row{u"nan", true, std::numeric_limits<double>::quiet_NaN()},
             // The comma is no decimal point in what the program reads and writes.
             Row{u"0,2", true, 0.0},
             Row{u"", false, 0.0},
             Row{u".", false, 0.0},
             Row{u",5", false, 0.0},
             Row{u"abc", false, 0.0},
         }) {
        SCOPED_TRACE(std::string(row.text.begin(), row.text.end()));
        edit_->SetText(row.text.c_str());
        // Starting at -1 shows that a failed read still writes 0, which the failing rows expect.
        double value = -1.0;
        EXPECT_EQ(edit_->GetReal(&value), row.read);
        // SameReal is needed for the "nan" row, because NaN never compares equal to itself.
        EXPECT_TRUE(SameReal(value, row.value)) << value;
        // The test-values dialog reads its rows through the same scan.
        double scanned = -1.0;
        EXPECT_EQ(XZorUiEditField::ScanReal(row.text, scanned), row.read);
        EXPECT_TRUE(SameReal(scanned, row.value)) << scanned;
    }
}

} // namespace
