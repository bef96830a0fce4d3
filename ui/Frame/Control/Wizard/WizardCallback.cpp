/*
 * Keeps the wizard's page registry as a frozen integer map keyed by template id. AddPage copies
 * the current map, sets the wrapped page in the copy and freezes the copy as the new registry.
 * GetPage unwraps the callback of a registered page.
 */
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Map/IntegerMap.h"
#include "ui/Frame/Control/Wizard/WizardInterfaces.h"
#include "ui/Frame/Control/Wizard/WizardPage.h"

void IZorUiWizardCallback::AddPage(IZorUiPanelCallback* page)
{
    if (!page) {
        ZOR_TRACE();
        return;
    }
    const uint64_t templateId = page->GetTemplateId();
    XZorIntegerMap::Builder copy;
    XZorIntegerMap::New(copy);
    // Copying from a null registry, before the first page, is what the first AddPage relies on to
    // start an empty map.
    XZorIntegerMap::AddAll(copy, pages_.Get());
    auto wrapped = ZorNew<CZorUiWizardPage>(page);
    // Holders of the old registry keep seeing it unchanged.
    if (!copy->Set(templateId, static_cast<IZorUiWizardPage*>(wrapped.Get())))
        ZOR_TRACE();
    XZorIntegerMap::Freeze(copy, pages_);
}

void IZorUiWizardCallback::GetPage(uint64_t templateId, CZorPtr<IZorUiPanelCallback>& out)
{
    // Cleared first, so a missing registry, an unknown id or a value that is not a wizard page
    // answers null.
    out.Reset();
    CZorPtr<IZorBase> value;
    if (pages_)
        pages_->Get(value, templateId, nullptr);
    auto page = CZorPtr<IZorUiWizardPage>::Query(value);
    if (!page) {
        ZOR_TRACE();
        return;
    }
    page->GetCallback(out);
}
