// The folder's property object and its one tab, which explains in static
// texts what a folder of its kind may hold; the tab edits nothing. Both
// reach the folder through its storage key.
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Folder/NodeFolder.h"
#include "desktop/Nodes/Tabs/NodeTab.h"
#include "desktop/Nodes/TreeViewNode/ReadOnlyProperty.h"
#include "platform/ui/Types.h"
#include "project/storage/Key/KeyInterfaces.h"

#include <cstdint>

inline constexpr uint64_t kQmdeSourceFolderTemplate = 114;
inline constexpr uint64_t kQmdeModelsFolderTemplate = 29028;

class CQmdeNodeFolderProperty final : public CQmdeReadOnlyProperty {
public:
    static constexpr uint64_t kClassId = 0xd13600357c73a1a7;

    // Over the folder's key (null when the folder's key was not found).
    static CZorPtr<IZorUiExpProperty> Create(IZorStnKey* key);

    using CQmdeReadOnlyProperty::CQmdeReadOnlyProperty;

private:
    ~CQmdeNodeFolderProperty() override = default;
};

class CQmdeNodeFolderCallback final : public CQmdeNodeTab<IZorStnKey, IQmdeNodeFolder> {
public:
    static constexpr uint64_t kClassId = 0xcfb931013142b95c;

    explicit CQmdeNodeFolderCallback(IZorStnKey* key)
        : CQmdeNodeTab(key, {.classId = kClassId, .focusStaysInTree = true})
    {
    }

    // The templates of both kinds, added to the module's resources once.
    static void AddResources(zor::platform::ui::HINSTANCE instance);

    // 114 for a source folder, 29028 for a models folder; any other kind is
    // traced and shows the source folder's text.
    uint64_t GetTemplateId() override;

    void GetChildren(CZorPtr<IZorArray>& out) override;
    // A source folder when the key is gone.
    uint32_t GetKind() override;

private:
    ~CQmdeNodeFolderCallback() override = default;
};
