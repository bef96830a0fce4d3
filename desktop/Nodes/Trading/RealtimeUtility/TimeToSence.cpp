/*
 * Helpers both value tabs share: finding a panel's static text as a text control, building the
 * Efficiency group's items, and writing the hold period. ShowHoldPeriod turns a yearly rate and
 * deviation into the time after which the expected gain matches one deviation, then picks years or
 * months and the decimals to show.
 */
#include "desktop/Nodes/Trading/RealtimeUtility/TimeToSence.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Tabs/PanelEdits.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Frame/Control/Text/TextControl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Styles.h"

#include <cmath>

namespace pui = zor::platform::ui;

CZorPtr<IZorUiTextControl> QmdePanelText(IZorUiWindow* panel, uint64_t id)
{
    if (!panel) {
        ZOR_TRACE();
        return {};
    }
    // A control registered earlier is reused; attaching happens only when none is registered yet.
    if (auto text = QmdePanelControl<IZorUiTextControl>(panel, id))
        return text;
    return QmdeAttachPanelText(panel, id);
}

void XQmdeControlTimeToSence::ShowHoldPeriod(IZorUiWindow* panel, uint64_t editId, uint64_t unitId, double rate,
                                             double deviation, double exposure)
{
    const auto edit = QmdePanelControl<IZorUiEditControl>(panel, editId);
    if (!edit) {
        ZOR_TRACE();
        return;
    }
    const auto unit = QmdePanelText(panel, unitId);
    if (!unit) {
        ZOR_TRACE();
        return;
    }
    // Zero deviation means no risk and shows 0 with no unit; a negative one is traced first.
    if (deviation <= 0.0) {
        if (deviation < 0.0)
            ZOR_TRACE();
        edit->SetText(u"0");
        unit->SetText(u"");
        return;
    }
    // Gain c·t equals one deviation b·√t at t = (b / c)²; half the variance
    // of the exposed capital is what the growth loses to the risk.
    const double c = std::fabs(rate) - deviation * deviation * exposure * 0.5;
    double d = c > 0.0 ? (deviation / c) * (deviation / c) : 0.0;
    // Negated tests also catch NaN; a drag that eats the whole gain shows never.
    if (!(c > 0.0) || !(d > 0.0)) {
        edit->SetText(u"never");
        unit->SetText(u"");
        return;
    }
    // Rate 0.5, deviation 0.2 and exposure 1 give d ≈ 0.174 years, shown as ≈ 2.08 months.
    if (d < 1.0) {
        unit->SetText(u"months");
        d *= 12.0;
    } else {
        unit->SetText(u"years");
    }
    // Decimals follow the converted value, so 2.08 months gets two.
    const int decimals = d < 1.0 ? 3 : d < 3.0 ? 2 : 1;
    QmdeShowReal(edit.Get(), d, decimals, false);
}

std::vector<pui::DialogItemTemplate> QmdeHoldPeriodItems(const char16_t* lossesText)
{
    return {
        {u"Static", u"Hold period:", -1, 178, 22, 47, 8, pui::WS_VISIBLE, 0},
        QmdeEditField(kQmdeHoldPeriodEditId, 230, 20, 34, 13, true),
        {u"Static", u"", static_cast<int>(kQmdeHoldPeriodUnitId), 269, 22, 41, 8, pui::WS_VISIBLE, 0},
        {u"Static", u"Time required for profit to become comparable to the risks.", -1, 178, 36, 128, 26,
         pui::WS_VISIBLE, 0},
        {u"Static", lossesText, -1, 178, 57, 124, 26, pui::WS_VISIBLE, 0},
        {u"Button", u"Efficiency", -1, 166, 6, 149, 83, pui::BS_GROUPBOX | pui::WS_VISIBLE, 0},
    };
}
