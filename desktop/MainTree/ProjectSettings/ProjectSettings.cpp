#include "desktop/MainTree/ProjectSettings/ProjectSettings.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"

static_assert(CZorClassLoader<CQmdeProjectSettings>::kClassId == CQmdeProjectSettings::kLoaderId);

CZorPtr<IZorRc> CQmdeProjectSettings::Write(IZorDataStreamO& out)
{
    XZorCompatibleParams params;
    if (openItems_)
        params.Objects()->Set(kOpenItemsKey, openItems_.Get());
    if (layout_)
        params.Objects()->Set(kLayoutKey, layout_.Get());
    if (selectedKey_)
        params.Objects()->Set(kSelectedKeyKey, selectedKey_.Get());
    if (backgroundExecution_)
        params.SetBool(kBackgroundKey, true);
    if (auto rc = params.Write(out))
        return ZorRcStack(kWriteSite, rc);
    return nullptr;
}

CZorPtr<IZorRc> CQmdeProjectSettings::Read(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto settings = ZorNew<CQmdeProjectSettings>();
    CZorPtr<IZorCompatibleParams> bag;
    if (auto rc = QmdeReadBag(in, registry, kNoBagSite, bag))
        return rc;
    if (bag) {
        CZorPtr<IZorBase> entry;
        bag->GetObject(kOpenItemsKey, &entry);
        settings->SetOpenItems(entry.Get());
        bag->GetObject(kLayoutKey, &entry);
        settings->SetLayout(entry.Get());
        bag->GetObject(kSelectedKeyKey, &entry);
        settings->SetSelectedKey(entry.Get());
        bag->GetBool(kBackgroundKey, &settings->backgroundExecution_);
    }
    out.Assign(static_cast<IQmdeProjectSettings*>(settings.Get()));
    return nullptr;
}
