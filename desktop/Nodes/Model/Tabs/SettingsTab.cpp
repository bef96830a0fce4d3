/*
 * Builds the Settings tab's panel and moves the maximum discrete iteration count between the model
 * node's stored configuration and the panel's edit. OnCreate reads the node's configuration once
 * to fill the edit, and GetConfig turns whatever the edit then holds into a new configuration, so
 * the node is only read here.
 */
#include "desktop/Nodes/Model/Tabs/SettingsTab.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Model/AtomicConfig.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Tabs/FormattedText.h"
#include "desktop/Nodes/Tabs/PanelEdits.h"
#include "desktop/Nodes/Tabs/PanelTemplate.h"
#include "desktop/Nodes/Tabs/TemplateItems.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Styles.h"
#include "project/storage/Key/KeyPointer.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"

namespace pui = zor::platform::ui;

void CQmdeModelConfigCallback::AddResources(pui::HINSTANCE instance)
{
    // The edit's ES_NUMBER style lets the user type digits only, which is what allows GetConfig to
    // treat the number it reads as unsigned.
    QmdeAddPanelTemplate(
        instance, kTemplateId, 330, 60,
        {QmdeGroupBox(u"", 5, 2, 320, 40), QmdeRightText(u"Discrete Iterations:", 9, 18, 70, 10),
         pui::DialogItemTemplate{u"Edit", u"", static_cast<int>(kIterationsEdit), 82, 16, 60, 12,
                                 pui::WS_VISIBLE | pui::WS_BORDER | pui::WS_TABSTOP | pui::ES_AUTOHSCROLL |
                                     pui::ES_NUMBER,
                                 0},
         QmdeStaticText(u"Maximum number of discrete optimization iterations", 148, 18, 170, 10)});
}

void CQmdeModelConfigCallback::OnCreate()
{
    const auto model = CZorStxKeyPointer<IQmdeNodeModel>::Get(held_.Get());
    CZorPtr<IQmrtAtomicConfig> config;
    if (model)
        model->GetConfig(config);
    const auto edit = QmdePanelControl<IZorUiEditControl>(panel_.Get(), kIterationsEdit);
    if (!edit)
        return;
    // A missing model or configuration counts as 0, and 0, stored or not, shows as an empty edit
    // rather than the text 0.
    const uint64_t iterations = config ? config->GetMaxDiscreteIterations() : 0;
    if (iterations == 0) {
        edit->SetText(u"");
        return;
    }
    edit->SetText(QmdeFormatted(u"%I64u", iterations)->GetText());
}

void CQmdeModelConfigCallback::GetConfig(CZorPtr<IQmrtAtomicConfig>& out)
{
    // Reset first, so that a closed panel answers null and the stored configuration stays.
    out.Reset();
    if (!panel_)
        return;
    // read starts at 0, so a missing edit yields a configuration of 0 iterations.
    int64_t read = 0;
    if (const auto edit = QmdeTabEdit(panel_.Get(), kIterationsEdit))
        edit->GetInteger(&read);
    // The edit takes digits only; the count is the number read as unsigned.
    out = ZorNew<CQmdeAtomicConfig>(static_cast<uint64_t>(read));
}
