// Drives the whole program in this process as a user would: the program's
// entry runs its own loop on the real clock, and a script of steps advances
// from the loop's idle hook. Each step waits until its condition holds or
// its time runs out, then acts through the window layer's input functions
// and test hooks; a step that fails names itself, leaves a picture of the
// main window and closes the program, so that the entry function returns.
#pragma once

#include "platform/ui/Gdi.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Types.h"
#include "testing/LeakCheck.h"
#include "testing/StdSettings.h"
#include "testing/TestFolder.h"
#include "testing/ui/UiLockMade.h"
#include "testing/ui/UiTesting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velmora_acceptance {

namespace pui = zor::platform::ui;

using namespace std::chrono_literals;

// The main window's handle, or null while there is none.
pui::HWND MainWindow();
std::u16string WindowText(pui::HWND window);
// The first shown window below the parent that the match accepts, or null.
pui::HWND FindShownChild(pui::HWND parent, const std::function<bool(pui::HWND)>& match);
// The shown control of that id anywhere below the window (ids repeat on
// hidden wizard pages and tabs), or null.
pui::HWND ShownControl(pui::HWND parent, int id);
// The first shown control of that window class below the window, or null.
pui::HWND ShownControlOfClass(pui::HWND parent, std::u16string_view className);
// Clicks the tab at that index of the main window's property tabs; false
// when there is no such tab.
bool ClickPropertyTab(int index);
// The popup item of the menu bar at that position with exactly that text, as
// it stands after the program's own update of the menu; nullopt when absent.
std::optional<pui::MenuItemView> MenuItem(int position, std::u16string_view text);
// Chooses the item as a user would through the menu bar; false when it is
// absent or greyed.
bool ChooseMenuItem(int position, std::u16string_view text);
// Clicks a control as a user would: a button on its face, a radio button or
// check box on its mark.
void ClickControl(pui::HWND control);
bool IsChecked(pui::HWND button);

// A row of the main window's tree as the user sees it.
struct TreeRow {
    pui::HTREEITEM item = nullptr;
    std::u16string label;
    int image = 0;
    int overlay = 0; // the overlay number, 0 for none
    bool selected = false;
    bool expanded = false;
    int depth = 0; // 0 for a top row, 1 for its children, ...
    pui::RECT text{}; // the label's rectangle in the tree's client area
    pui::RECT icon{}; // the icon left of it
};
// The tree control of the main window, or null.
pui::HWND TreeControl();
// The rows the tree shows now, top to bottom.
std::vector<TreeRow> VisibleRows();
// The first visible row with the image, or nullopt.
std::optional<TreeRow> RowWithImage(int image);
std::optional<TreeRow> RowWithLabel(std::u16string_view label);
// The visible rows below that one in the tree, its children and theirs.
std::vector<TreeRow> RowsUnder(const TreeRow& parent);
// Index and overlay number of the application's tree images.
int TreeImage(std::uint64_t imageId);
int TreeOverlay(std::uint64_t overlayId);
// Pixels of the rectangle (client coordinates of the window's snapshot)
// with exactly that colour.
int CountColour(const pui::testing::Snapshot& picture, pui::RECT area, pui::COLORREF colour);

// Program settings written before the program starts: integers and texts,
// as the settings table holds them.
using Settings = ZorTestSettings;

class ProgramTest : public ZorTestFolder<ZorLeakChecked<UiLockMade>> {
protected:
    ProgramTest();
    ~ProgramTest() override;
    void SetUp() override;

    // Waits, from one idle turn to the next, until ready() holds, then runs
    // act(); past the limit the road fails at this step.
    void Step(std::string name, std::function<bool()> ready, std::function<void()> act,
              std::chrono::milliseconds limit = 20s);
    // Writes the settings, runs the program's entry through the script and
    // answers its exit code; every step must have run.
    int32_t RunProgram(const Settings& settings);

    // Saves a picture of the window, named by the road's step.
    void Picture(pui::HWND window, const std::string& name) const;

    // The next message box is answered with this; any other box fails.
    void ExpectBox(std::u16string caption, int answer);
    // The next file dialog is answered with this path.
    void ExpectFileDialog(std::u16string path);
    // The modal dialog last opened, while it is there.
    pui::HWND Dialog() const;
    std::vector<std::u16string> boxes_;

private:
    struct ScriptStep {
        std::string name;
        std::function<bool()> ready;
        std::function<void()> act;
        std::chrono::milliseconds limit;
    };
    std::int64_t OnIdle();
    void Fail(const std::string& why);
    // After a failure: cancels what is open and closes the main window.
    void WindDown();

    std::deque<ScriptStep> steps_;
    std::optional<std::chrono::steady_clock::time_point> stepDeadline_;
    std::optional<std::chrono::steady_clock::time_point> windDownDeadline_;
    bool acting_ = false;
    bool failed_ = false;
    std::deque<std::pair<std::u16string, int>> boxAnswers_;
    std::deque<std::u16string> fileAnswers_;
    pui::HWND dialog_ = nullptr;
};

} // namespace velmora_acceptance
