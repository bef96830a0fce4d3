/*
 * Registers the dialog templates of the four model tab callbacks included above and of the
 * test-values dialog, one AddResources call each, with the given instance.
 */
#include "desktop/Nodes/Model/Tabs/ModelTabResources.h"

#include "desktop/Dialogs/TestValues/UtVariablesDialog.h"
#include "desktop/Nodes/Model/Tabs/PerformanceTab.h"
#include "desktop/Nodes/Model/Tabs/SelfTestTab.h"
#include "desktop/Nodes/Model/Tabs/SettingsTab.h"
#include "desktop/Nodes/Model/Tabs/SourceCodeTab.h"

void QmdeAddModelTabResources(zor::platform::ui::HINSTANCE instance)
{
    CQmdeModelPerformanceCallback::AddResources(instance);
    CQmdeModelTestCallback::AddResources(instance);
    CQmdeModelGeneralCallback::AddResources(instance);
    CQmdeModelConfigCallback::AddResources(instance);
    CQmdeUtVariablesDialog::AddResources(instance);
}
