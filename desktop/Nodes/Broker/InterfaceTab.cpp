/*
 * Draws the Interface panel, then fills and reads its maximum-cost edit. AddResources lays out the
 * manual-entry radio, edit 1003 and the help texts. OnCreate checks the radio and shows held_'s
 * cost. GetMaximumCost reads edit 1003 back for the property's commit.
 */
#include "desktop/Nodes/Broker/InterfaceTab.h"

#include "core/common/Object/Tracer.h"
#include "desktop/Nodes/Broker/TabEdits.h"
#include "desktop/Nodes/Tabs/PanelEdits.h"
#include "desktop/Nodes/Tabs/PanelTemplate.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Styles.h"
#include "ui/Frame/Control/Button/ButtonControl.h"

namespace pui = zor::platform::ui;

void CQmdeBrokerInterfaceCallback::AddResources(pui::HINSTANCE instance)
{
    QmdeAddPanelTemplate(
        instance, kQmdeBrokerInterfaceTemplate, 322, 287,
        {QmdeGroupBox(u"Interface", 8, 9, 232, 53),
         {u"Button", u"Manual entry", static_cast<int>(kQmdeBrokerManualRadio), 17, 20, 58, 10,
          pui::WS_VISIBLE | pui::WS_GROUP | pui::WS_TABSTOP | pui::BS_AUTORADIOBUTTON, 0},
         QmdeStaticText(u"Trading transactions requested by this project should be manually entered outside this "
                        u"system.",
                        29, 31, 159, 27),
         QmdeGroupBox(u"Overall expected trading costs limit", 8, 77, 232, 84),
         QmdeStaticText(u"Maximum cost:", 17, 91, 59, 8),
         QmdeEditField(kQmdeBrokerMaximumCostEdit, 76, 90, 46, 14),
         QmdeStaticText(u"Trading costs relative to the expected return. If trading costs would exceed this value, "
                        u"the portfolio instructions will not be issued.",
                        17, 106, 216, 26),
         QmdeStaticText(u"For example, 0.1 would mean that trading costs should not exceed 10% of expected "
                        u"portfolio returns.",
                        17, 134, 216, 20)});
}

void CQmdeBrokerInterfaceCallback::OnCreate()
{
    // Without a panel or a held node, the radio and the edit stay as the template left them.
    if (!panel_ || !held_) {
        ZOR_TRACE();
        return;
    }
    // Manual entry is the only kind there is: the stored kind is not asked.
    if (auto radio = QmdePanelControl<IZorUiButtonControl>(panel_.Get(), kQmdeBrokerManualRadio))
        radio->SetChecked(ZorUiCheckChecked);
    else
        ZOR_TRACE();
    // Shown with the same arguments as the two costs, so all three numbers display alike.
    if (auto edit = QmdeTabEdit(panel_.Get(), kQmdeBrokerMaximumCostEdit))
        QmdeShowReal(edit.Get(), held_->GetMaximumCost(), 10, false);
}

double CQmdeBrokerInterfaceCallback::GetMaximumCost()
{
    // The fallback means that, with no panel, Apply compares the node's cost with itself and finds
    // no change from this tab.
    return QmdeEditedReal(panel_.Get(), kQmdeBrokerMaximumCostEdit, held_ ? held_->GetMaximumCost() : 0.0);
}
