// XQmdeStorageRoot: what hangs under a project storage's root key, and the
// only way the desktop reaches it. The root holds an array of four keys:
// the top of the project tree, the top of the background copy that runs
// work on, the top of a third tree that nothing fills yet, and the project
// settings object itself.
//
// The getters expect a laid-out root: a missing or malformed one is traced
// and answered with null, which callers take as "no such tree". Everything
// handed out carries a reference for the caller.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "desktop/MainTree/ProjectSettings/ProjectSettingsInterface.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "project/storage/Storage/StorageInterfaces.h"

#include <cstdint>

struct XQmdeStorageRoot {
    // Elements of the root array.
    static constexpr uint64_t kProjectTree = 0;
    static constexpr uint64_t kBackgroundTree = 1;
    static constexpr uint64_t kSpareTree = 2;
    static constexpr uint64_t kSettings = 3;
    static constexpr uint64_t kElementCount = 4;

    static constexpr uint64_t kNoStorageSite = 0x81dab04cdf906591;
    static constexpr uint64_t kLaidOutSite = 0x49723a0eb6902dd5;

    // Lays out a new storage: four new keys under the root, empty settings
    // in the last. A storage is laid out once; a second call fails with
    // ZorErrInvalidCall and changes nothing.
    [[nodiscard]] static CZorPtr<IZorRc> Init(IZorStnStorage* storage);

    // Element n of the root array.
    static CZorPtr<IZorStnKey> GetRootKey(IZorStnStorage* storage, uint64_t n);
    static CZorPtr<IZorStnKey> GetProjectRootKey(IZorStnStorage* storage);
    static CZorPtr<IZorStnKey> GetBackgroundRootKey(IZorStnStorage* storage);

    // The top node's key of tree n, null while the tree is empty.
    static CZorPtr<IZorStnKey> GetTreeTop(IZorStnStorage* storage, uint64_t n);
    static CZorPtr<IZorStnKey> GetProjectTop(IZorStnStorage* storage);
    static CZorPtr<IZorStnKey> GetBackgroundTop(IZorStnStorage* storage);
    static CZorPtr<IZorStnKey> GetSpareTop(IZorStnStorage* storage);

    static CZorPtr<IQmdeProjectSettings> GetProjectSettings(IZorStnStorage* storage);

    // The key of the background copy's model whose node id equals nodeId;
    // the project tree is never searched, so a model found is always the
    // copy the run works on.
    static CZorPtr<IZorStnKey> FindBackgroundModel(IZorStnStorage* storage, IZorBase* nodeId);
    // The first model node, in pre-order over top, its siblings and all
    // their descendants, whose node id equals nodeId. A model-class node
    // that is no model node ends the search with null.
    static CZorPtr<IZorStnKey> FindModelByNodeId(IZorStnKey* top, IZorBase* nodeId);
};
