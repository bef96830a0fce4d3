// The project's view state (window title, expanded and selected nodes,
// layout) and the commands that open an example in place of the project.
#include "desktop/MainTree/Callback/ProjectCallback.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "desktop/Application/Application.h"
#include "desktop/Examples/Examples.h"
#include "desktop/MainTree/Background/ProjectVisitors.h"
#include "desktop/MainTree/ProjectSettings/ProjectSettingsInterface.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "ui/Frame/Window/Window.h"

void CQmdeProjectCallback::OnSaving(IZorString* path)
{
    if (!control_) {
        ZOR_TRACE();
        return;
    }
    control_->SetTitle(QmdeWindowTitle(path).Get());

    const CZorPtr<IZorStnKey> top = XQmdeStorageRoot::GetProjectTop(storage_.Get());
    if (!top) {
        ZOR_TRACE();
        return;
    }
    XQmdeGetOpenItemKeys walk(control_.Get());
    walk.WithSiblings = false;
    walk.Enumerate(top.Get());
    CZorPtr<IZorArray> keys;
    walk.Freeze(keys);

    const CZorPtr<IQmdeProjectSettings> settings = XQmdeStorageRoot::GetProjectSettings(storage_.Get());
    if (!settings) {
        ZOR_TRACE();
        return;
    }
    settings->SetOpenItems(keys.Get());
    CZorPtr<IZorStnKey> selected;
    control_->GetSelectedKey(selected);
    settings->SetSelectedKey(selected.Get());
}

void CQmdeProjectCallback::OnOpened()
{
    const CZorPtr<IZorStnKey> top = XQmdeStorageRoot::GetProjectTop(storage_.Get());
    if (!top || !control_) {
        ZOR_TRACE();
        return;
    }
    const CZorPtr<IQmdeProjectSettings> settings = XQmdeStorageRoot::GetProjectSettings(storage_.Get());
    if (!settings) {
        control_->ExpandNode(top.Get(), true);
        return;
    }
    CZorPtr<IZorArray> openItems;
    settings->GetOpenItems(openItems);
    if (openItems) {
        const uint64_t count = openItems->GetCount();
        for (uint64_t i = 0; i < count; ++i) {
            CZorPtr<IZorBase> element;
            openItems->Get(element, i);
            const auto key = CZorPtr<IZorStnKey>::Query(element);
            if (!key) {
                ZOR_TRACE();
                continue;
            }
            control_->ExpandNode(key.Get(), true);
        }
    }
    CZorPtr<IZorStnKey> selected;
    settings->GetSelectedKey(selected);
    if (selected)
        control_->SelectNode(selected.Get());
    // A project never saved by this program holds no array; an empty one
    // means the user left everything collapsed.
    if (!openItems)
        control_->ExpandNode(top.Get(), true);
}

void CQmdeProjectCallback::GetLayoutSetting(CZorPtr<IZorCompatibleParams>& out)
{
    out = nullptr;
    const CZorPtr<IQmdeProjectSettings> settings = XQmdeStorageRoot::GetProjectSettings(storage_.Get());
    if (!settings) {
        ZOR_TRACE();
        return;
    }
    settings->GetLayout(out);
}

void CQmdeProjectCallback::StoreLayoutSetting(IZorCompatibleParams* layout)
{
    const CZorPtr<IQmdeProjectSettings> settings = XQmdeStorageRoot::GetProjectSettings(storage_.Get());
    if (!settings) {
        ZOR_TRACE();
        return;
    }
    settings->SetLayout(layout);
}

bool CQmdeProjectCallback::OpenNewProjectTemplate()
{
    if (!control_)
        return false;
    // The open replaces this project and may let this callback go: nothing
    // of it is touched once the open returns.
    const CZorPtr<IZorUiExpProjectControl> control = control_;
    XQmdeExamples::OpenWith(control.Get(), kQmdeExampleNewProject);
    return true;
}

void CQmdeProjectCallback::OpenExampleFromWizard()
{
    if (!control_)
        return;
    // As for the template: nothing of this callback after the open.
    const CZorPtr<IZorUiExpProjectControl> control = control_;
    XQmdeExamples::OpenChosenWith(control.Get());
}
