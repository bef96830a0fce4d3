// XQmdeControlTimeToSence: the hold period a value tab shows, the time after
// which the expected gain of a position equals one standard deviation of its
// value.
#pragma once

#include "ui/Frame/Control/Text/TextControl.h"
#include "ui/Frame/Window/Window.h"

#include "desktop/Nodes/Tabs/TemplateItems.h"
#include "platform/ui/DialogTemplate.h"

#include <cstdint>
#include <vector>

struct XQmdeControlTimeToSence {
    // rate and deviation per year; exposure is the fraction of the capital
    // the strategy puts at risk. The edit gets the period (or "0", "never"),
    // the unit text "years", "months" or nothing.
    static void ShowHoldPeriod(IZorUiWindow* panel, uint64_t editId, uint64_t unitId, double rate, double deviation,
                               double exposure);
};

// The text control registered under id, attaching the panel's dialog item
// as a static text first when nothing is registered yet; null (traced) when
// the panel has no such item.
CZorPtr<IZorUiTextControl> QmdePanelText(IZorUiWindow* panel, uint64_t id);

// The "Efficiency" group both value tabs show at the same place: the hold
// period edit 1008, its unit text 1009 and the explanation, whose last
// sentence names what may lose (the portfolio, the stock).
inline constexpr uint64_t kQmdeHoldPeriodEditId = 1008;
inline constexpr uint64_t kQmdeHoldPeriodUnitId = 1009;
std::vector<zor::platform::ui::DialogItemTemplate> QmdeHoldPeriodItems(const char16_t* lossesText);

