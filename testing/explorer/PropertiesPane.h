// Leafing through the properties pane's tabs as a user does: a click on the
// main window's tab strip, then the loop runs until the new tab is shown.
#pragma once

#include "explorer/Project/ProjectControl/ProjectControl.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Window/Window.h"

#include <gtest/gtest.h>

inline void ZorTestClickPropertiesTab(IZorUiWindow* mainWindow, int index)
{
    ASSERT_TRUE(mainWindow);
    CZorPtr<IZorUiFrame> pane;
    mainWindow->GetControl(ZorUiExpPropertiesId, pane);
    const auto strip = CZorPtr<IZorUiWinFrame>::Query(pane);
    ASSERT_TRUE(strip);
    ASSERT_TRUE(zor::platform::ui::testing::ClickTab(strip->GetHwnd(), index));
    zor::platform::ui::testing::RunUntilIdle();
}
