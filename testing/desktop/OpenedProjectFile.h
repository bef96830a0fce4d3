// A project file read as the program opens one, for the tests and the road
// that look into what the program wrote: the desktop's classes and file
// version, then the project tree's links rebuilt.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Map/IntegerMapInterfaces.h"
#include "desktop/Application/Application.h"
#include "desktop/Application/ClassFactory.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/Nodes/TreeNodeControl/TreeNodeControl.h"
#include "explorer/Project/ProjectFile.h"
#include "explorer/TreeView/TreeControl/TreeControlInit.h"
#include "project/storage/Key/KeyPointer.h"
#include "project/storage/Storage/StorageInterfaces.h"
#include "testing/RcCheck.h"

#include <string>

struct QmdeOpenedProjectFile {
    CZorPtr<IZorIntegerMap> factory;
    // Whatever was read; the owner clears it once done, as its nodes link
    // each other's keys.
    CZorPtr<IZorStnStorage> storage;
    // Empty when the file was read and its project tree linked; else what
    // failed.
    std::string error;

    CZorPtr<IZorStnKey> Top() const { return XQmdeStorageRoot::GetProjectTop(storage.Get()); }
    // The project's strategy; null without one.
    CZorPtr<IQmdeNodeModelling> Strategy() const
    {
        const CZorPtr<IZorStnKey> key = XQmdeTreeNodeControl::FindModellingKey(Top().Get());
        return key ? CZorStxKeyPointer<IQmdeNodeModelling>::Get(key.Get()) : nullptr;
    }
};

inline QmdeOpenedProjectFile QmdeOpenProjectFile(const char16_t* path)
{
    QmdeOpenedProjectFile opened;
    QmdeBuildClassFactory(opened.factory);
    if (const CZorPtr<IZorRc> rc = ZorUiExpReadProjectFile(
            path, opened.factory.Get(), [](uint64_t tag) { return tag == kQmdeFileVersion; }, opened.storage)) {
        opened.error = "read: " + ZorRcTextUtf8(rc);
        return opened;
    }
    const CZorPtr<IZorStnKey> top = opened.Top();
    if (!top || !XZorUiExpTreeControlInit::LinkSubtree(top.Get(), nullptr, nullptr))
        opened.error = "the project tree does not link";
    return opened;
}
