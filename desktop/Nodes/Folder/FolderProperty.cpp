/*
 * Builds the folder's read-only property and its one tab, both over the folder's storage key.
 * AddResources registers one static-text template per kind, each sized by its own width and
 * height. GetTemplateId picks between the templates from GetKind, which looks the folder up
 * through the key on each call.
 */
#include "desktop/Nodes/Folder/FolderProperty.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "desktop/Nodes/Tabs/NodeUnderKey.h"
#include "desktop/Nodes/Tabs/PanelTemplate.h"
#include "project/storage/Key/KeyPointer.h"

namespace {

// Each width sets the template's width and is also passed to QmdeStaticLines along with that
// template's lines.
constexpr int kSourceFolderWidth = 272;
constexpr int kSourceFolderHeight = 182;
constexpr int kModelsFolderWidth = 296;
constexpr int kModelsFolderHeight = 248;

} // namespace

void CQmdeNodeFolderCallback::AddResources(zor::platform::ui::HINSTANCE instance)
{
    QmdeAddPanelTemplate(instance, kQmdeSourceFolderTemplate, kSourceFolderWidth, kSourceFolderHeight,
                       QmdeStaticLines({u"Source code folder", u"This folder can contain:", u"- source code nodes,",
                                        u"- links to source code nodes and source code folders,",
                                        u"- other source code folders."},
                                       kSourceFolderWidth));
    QmdeAddPanelTemplate(instance, kQmdeModelsFolderTemplate, kModelsFolderWidth, kModelsFolderHeight,
                       QmdeStaticLines({u"Models folder", u"This folder can contain:", u"- models",
                                        u"- other models folders"},
                                       kModelsFolderWidth));
}

CZorPtr<IZorUiExpProperty> CQmdeNodeFolderProperty::Create(IZorStnKey* key)
{
    // The tab and the property are each given the same key, and the property also takes the tab as
    // its panel callback.
    const auto tab = ZorNew<CQmdeNodeFolderCallback>(key);
    const auto property = ZorNew<CQmdeNodeFolderProperty>(kClassId, CZorPtr<IZorBase>(key),
                                                          CZorPtr<IZorUiPanelCallback>(tab.Get()), nullptr);
    return CZorPtr<IZorUiExpProperty>(property.Get());
}

uint64_t CQmdeNodeFolderCallback::GetTemplateId()
{
    // A vanished key never reaches the default branch: GetKind has already traced it and answered
    // source.
    switch (GetKind()) {
    case kQmdeFolderKindSource:
        return kQmdeSourceFolderTemplate;
    case kQmdeFolderKindModels:
        return kQmdeModelsFolderTemplate;
    default:
        ZOR_TRACE();
        return kQmdeSourceFolderTemplate;
    }
}

void CQmdeNodeFolderCallback::GetChildren(CZorPtr<IZorArray>& out)
{
    ZOR_TRACE();
    // Reset first, so a key that no longer leads to a folder leaves out null instead of whatever
    // it held before.
    out.Reset();
    if (const auto folder = CZorStxKeyPointer<IQmdeNodeFolder>::Get(held_.Get()))
        folder->GetChildren(out);
}

uint32_t CQmdeNodeFolderCallback::GetKind()
{
    const auto folder = QmdeNodeUnderKey<IQmdeNodeFolder>(held_.Get());
    if (!folder) {
        ZOR_TRACE();
        return kQmdeFolderKindSource;
    }
    return folder->GetKind();
}
