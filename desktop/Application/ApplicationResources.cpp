/*
 * Registers the program's resources with the module instance: the tree image list's bitmap strips,
 * each node's, tab's and dialog's own resources, the merged accelerator table and the project
 * resources. QmdeAddApplicationResources runs these steps in that order, and each step hands the
 * same instance along. The accelerator step returns early when a table with the explorer's id is
 * already registered, so running the steps again does not append the desktop keys a second time.
 */
#include "desktop/Application/ApplicationResources.h"

#include "client/runtime/Input/Config/PortParams.h"
#include "core/common/Object/Tracer.h"
#include "desktop/Application/ApplicationBitmaps.h"
#include "desktop/Dialogs/BackgroundSaveAs/BackgroundSaveAsDialog.h"
#include "desktop/MainTree/Callback/ProjectResources.h"
#include "desktop/Nodes/Broker/BrokerNode.h"
#include "desktop/Nodes/Broker/CostsTab.h"
#include "desktop/Nodes/Broker/InterfaceTab.h"
#include "desktop/Nodes/Folder/FolderProperty.h"
#include "desktop/Nodes/Instruction/ManualInstructionNode.h"
#include "desktop/Nodes/Instruction/ManualInstructionTab.h"
#include "desktop/Nodes/Link/LinkProperty.h"
#include "desktop/Nodes/Model/Property/ModelProperty.h"
#include "desktop/Nodes/Model/Tabs/ModelTabResources.h"
#include "desktop/Nodes/Modelling/Tabs/ModellingProperty.h"
#include "desktop/Nodes/Project/DescriptionTab.h"
#include "desktop/Nodes/Source/SourceTab.h"
#include "desktop/Nodes/Special/SpecialClassFactory.h"
#include "desktop/Nodes/Trading/CashTab.h"
#include "desktop/Nodes/Trading/NewSymbolDialog.h"
#include "desktop/Nodes/Trading/RealtimeUtility/RealtimeTabs.h"
#include "desktop/Nodes/Trading/TradingProperty.h"
#include "explorer/MainWindow/Accelerators.h"
#include "platform/ui/Resource.h"

#include <memory>

namespace pui = zor::platform::ui;

namespace {

// Each node, tab and dialog class registers its own templates with the instance it is given. This
// function only supplies the instance and fixes the order of the calls.
void AddNodeTemplates(pui::HINSTANCE instance)
{
    CQmdeProjectDescriptionCallback::AddResources(instance);
    CQmdeNodeFolderCallback::AddResources(instance);
    CQmdeNodeLinkCallback::AddResources(instance);
    CQmdeNodeSourceCallback::AddResources(instance);
    QmdeAddSpecialResources(instance);
    QmdeAddModellingTabResources(instance);
    QmdeAddModelTabResources(instance);
    QmdeAddModelPropertyResources(instance);
    CQmdeTradingExposureCallback::AddResources(instance);
    CQmdeNodeCashCallback::AddResources(instance);
    CQmdeNewSymbolDialog::AddResources(instance);
    CQmdeBackgroundSaveAsDialog::AddResources(instance);
    QmdeAddRealtimeTabResources(instance);
    CQmdeNodeBroker::AddResources(instance);
    CQmdeBrokerInterfaceCallback::AddResources(instance);
    CQmdeStdBrokerParamsCallback::AddResources(instance);
    CQmdeNodeManualInstruction::AddResources(instance);
    CQmdeNodeManualInstructionCallback::AddResources(instance);
}

// One table for the whole program: the explorer's keys, and the desktop's
// own keys appended to the same entries before it is registered.
void AddAcceleratorTable(pui::HINSTANCE instance)
{
    // Any table already registered under this id is kept unchanged, whatever put it there. Without
    // this check, a repeated call would build the table again and try to register it a second
    // time.
    if (pui::FindResourceData(instance, pui::ResourceKind::Accelerator, ZorUiExpAcceleratorTableId))
        return;
    auto table = std::make_shared<pui::AcceleratorResource>();
    // The explorer's entries come first in the table, and the desktop's entries follow them in the
    // order QmdeAcceleratorEntries returns them.
    table->entries = ZorUiExpAcceleratorEntries();
    for (const pui::ACCEL& entry : QmdeAcceleratorEntries())
        table->entries.push_back(entry);
    // A failed registration is only traced, and the program goes on without the table.
    if (!pui::AddResource(instance, pui::ResourceKind::Accelerator, ZorUiExpAcceleratorTableId, std::move(table)))
        ZOR_TRACE();
}

} // namespace

// The tree bitmaps go in first, then the node templates, then the accelerator table, and the
// project resources last.
void QmdeAddApplicationResources(pui::HINSTANCE instance)
{
    QmdeAddTreeBitmaps(instance);
    AddNodeTemplates(instance);
    AddAcceleratorTable(instance);
    QmdeAddProjectResources(instance);
}
