/*
 * Registers the examples wizard's page templates: an introduction page with numbered steps and the
 * start-up check box, then one radio-button page per category, each laid out by a local helper
 * from a heading and its choices. The page template ids and button ids here must agree with those
 * the wizard's page builders and the example catalogue use, because the wizard reaches a page by
 * its template id and a choice by its button id. A choice marked disabled is still laid out but
 * cannot be picked.
 */
#include "desktop/Examples/ExamplePages.h"

#include "desktop/Nodes/Tabs/PanelTemplate.h"
#include "desktop/Nodes/Tabs/TemplateItems.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Styles.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace pui = zor::platform::ui;

namespace {

// Every page has this size, and item widths derive from it. The heading sits at x 7 with width 300
// - 14, so it ends at 293. Buttons at x 14 with width 300 - 28 and descriptions at x 28 with width
// 300 - 42 both end at 286.
constexpr int kWidth = 300;
constexpr int kHeight = 180;
constexpr int kTitleId = 61000;
// Every choice page's heading uses this same id.
constexpr int kHeadingId = 62000;

// One radio button and its description. A disabled choice gets WS_DISABLED added to its button's
// style.
struct Choice {
    uint64_t id;
    const char16_t* caption;
    const char16_t* description;
    bool disabled = false;
};

// A heading, then each choice's button with its description under it.
void AddChoicePage(pui::HINSTANCE instance, uint16_t id, const char16_t* heading, std::initializer_list<Choice> choices)
{
    std::vector<pui::DialogItemTemplate> items{{u"Static", heading, kHeadingId, 7, 7, kWidth - 14, 16, pui::WS_VISIBLE, 0}};
    // The heading spans y 7 to 23, so the first button starts at 32.
    int y = 32;
    for (const Choice& choice : choices) {
        auto button = QmdeRadioButton(choice.id, choice.caption, 14, y, kWidth - 28, 12);
        if (choice.disabled)
            button.style |= pui::WS_DISABLED;
        items.push_back(button);
        items.push_back(QmdeStaticText(choice.description, 28, y + 13, kWidth - 42, 10));
        // Each choice takes 28: a 12-high button, then its description 13 below it and 10 high,
        // ending at 23. With five choices, the last description starts at 32 + 4 * 28 + 13 = 157
        // and ends at 167, inside the height of 180.
        y += 28;
    }
    // The items vector is moved into the template call and is not used after it.
    QmdeAddPanelTemplate(instance, id, kWidth, kHeight, std::move(items));
}

} // namespace

void QmdeAddExamplePages(pui::HINSTANCE instance)
{
    // The step statics reuse ids 63001 to 63003, which are also example button ids, but on other
    // templates. The check box, id 1046, is kQmdeExamplesStartupCheck. It sits at kHeight - 20 =
    // 160 and uses BS_CHECKBOX, so the page callback sets its check itself.
    QmdeAddPanelTemplate(
        instance, 29011, kWidth, kHeight,
        {{u"Static", u"Selecting an Example Project", kTitleId, 7, 7, kWidth - 14, 18, pui::WS_VISIBLE, 0},
         QmdeStaticText(u"The example projects show how models are written, optimized and used. This wizard "
                        u"helps you pick one:",
                        7, 32, kWidth - 14, 20),
         {u"Static", u"1. Choose a category of examples.", 63001, 14, 58, kWidth - 28, 12, pui::WS_VISIBLE, 0},
         {u"Static", u"2. Choose an example in it.", 63002, 14, 74, kWidth - 28, 12, pui::WS_VISIBLE, 0},
         {u"Static", u"3. Click Finish to open the example as a new project.", 63003, 14, 90, kWidth - 28, 12,
          pui::WS_VISIBLE, 0},
         {u"Button", u"Show this wizard at startup", 1046, 7, kHeight - 20, 150, 12,
          pui::WS_VISIBLE | pui::WS_TABSTOP | pui::BS_CHECKBOX, 0}});

    // The category buttons here are the ones the wizard's builder for 29012 maps to pages 29013,
    // 29018, 29023, 29027 and 29020. With 63028 and 63030 disabled, only the technical, economic
    // and self-test categories can be chosen.
    AddChoicePage(instance, 29012, u"Select examples category:",
                  {{63026, u"Technical analysis models", u"Models that forecast prices from their own history."},
                   {63027, u"US Federal Reserve Economical Data", u"Models that use published economic series."},
                   {63028, u"Features and How To", u"Short projects that each show one feature.", true},
                   {63030, u"Upgrades / Downgrades and other external sources",
                    u"Models driven by analysts' ratings and other outside data.", true},
                   {63031, u"Self Tests", u"Check the optimizer on data generated from a known model."}});
    AddChoicePage(instance, 29013, u"Technical Analysis Examples",
                  {{63021, u"Simple projects", u"The smallest complete projects."},
                   {63017, u"Moving averages models", u"Models built on moving averages of the price."},
                   {63018, u"Using &VIX (Volatility Index) to forecast market direction",
                    u"The volatility index as a signal."},
                   {63016, u"Generic extrapolation of the stock price", u"A price extrapolated from its past."},
                   {63019, u"Periodic annual price changes", u"Price changes that repeat every year."}});
    AddChoicePage(instance, 29021, u"Simple Project Examples",
                  {{63002, u"Constant price change rate model", u"The price changes at one constant rate."},
                   {63004, u"Market price model", u"The price follows the market."}});
    AddChoicePage(instance, 29026, u"Moving Average Convergence Divergence (MACD)",
                  {{63008, u"Simple model with fixed averaging periods", u"The usual periods, not optimized."},
                   {63009, u"Optimizing averaging periods, approximate", u"The periods found by the optimizer."}});
    // Because 63023 is disabled, only the interest-rate and GDP examples can be finished on this
    // page. These are the catalogue's two entries that read economic series.
    AddChoicePage(instance, 29018, u"How to access and use US Federal Reserve Economical Data",
                  {{63022, u"How do interest rates affect the market", u"Interest rates as a signal."},
                   {63020, u"GDP Reports", u"Gross domestic product reports as a signal."},
                   {63023, u"Asking system to search for the best strategy",
                    u"The optimizer chooses among many economic series.", true}});
    // In the wizard, 63005 and 63024 lead on to pages 29024 and 29025, while 63025 and 63006 are
    // examples.
    AddChoicePage(instance, 29023, u"Features and How To Examples",
                  {{63005, u"Functional Analysis", u"Functions described by sets of numbers."},
                   {63024, u"Projects with multiple models", u"Several models in one portfolio."},
                   {63025, u"Discrete optimization", u"Variables that take whole values."},
                   {63006, u"Displaying Historical Graphs", u"Graphs of historical values."}});
    AddChoicePage(instance, 29024, u"Functional Analysis",
                  {{63012, u"Describe a function as a set of real numbers", u"From a function to numbers."},
                   {63013, u"Make a function which shape is defined by a set of real numbers",
                    u"From numbers back to a function."}});
    AddChoicePage(instance, 29025, u"Projects with Multiple Models",
                  {{63011, u"Upgrades / Downgrades by multiple firms", u"One model per firm."}});
    // 63011 also appears on page 29025, so the same example can be reached along two paths.
    AddChoicePage(instance, 29027, u"Upgrades / Downgrades and Other External Sources",
                  {{63014, u"Upgrades / Downgrades by a single firm", u"One firm's ratings as a signal."},
                   {63011, u"Upgrades / Downgrades by multiple firms", u"Ratings of several firms together."},
                   {63015, u"External observations", u"Observations from an outside source."}});
    // 63001 is the catalogue's SelfTest_Generic, whose prices come from the self test and are not
    // downloaded.
    AddChoicePage(instance, 29020, u"System Self Test Example",
                  {{63001, u"Generating and using simulated historical data",
                    u"Generate history from a known model and find it again."}});
}
