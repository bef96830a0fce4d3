// CQmdeProjectSettings: the project's settings object, held by the storage
// root and saved with the project file. Its stored form is one property bag
// and nothing else, so fields can be added without a version.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsInterface.h"
#include "desktop/MainTree/ProjectSettings/ProjectSettingsInterface.h"
#include "project/storage/Key/KeyInterfaces.h"

#include <cstdint>

class CQmdeProjectSettings final : public CZorBaseImpl<CZorObject, IQmdeProjectSettings, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0xc1ac93a437034f8f;
    static constexpr uint64_t kLoaderId = 0xc1ac93a47d89c57f;
    using LoadedAs = IQmdeProjectSettings;

    // Keys of the stored bag.
    static constexpr uint64_t kOpenItemsKey = 0x15c528b06237a1d6;
    static constexpr uint64_t kLayoutKey = 0x88625566d92f8ed6;
    static constexpr uint64_t kSelectedKeyKey = 0xc98999c5f570567e;
    static constexpr uint64_t kBackgroundKey = 0x7c953440c87d2adc;

    static constexpr uint64_t kWriteSite = 0x985ed4a0faffa4f2;
    static constexpr uint64_t kNoBagSite = 0x4041e0524713b745;

    CQmdeProjectSettings() = default;

    uint64_t GetClassId() override { return kClassId; }

    void GetOpenItems(CZorPtr<IZorArray>& out) override { out = openItems_; }
    void SetOpenItems(IZorBase* items) override { openItems_.QueryFrom(items); }
    void GetLayout(CZorPtr<IZorCompatibleParams>& out) override { out = layout_; }
    void SetLayout(IZorBase* layout) override { layout_.QueryFrom(layout); }
    void GetSelectedKey(CZorPtr<IZorStnKey>& out) override { out = selectedKey_; }
    void SetSelectedKey(IZorBase* key) override { selectedKey_.QueryFrom(key); }
    bool GetBackgroundExecution() override { return backgroundExecution_; }
    void SetBackgroundExecution(bool on) override { backgroundExecution_ = on; }

    // The bag with the fields that are set; background execution off writes
    // no entry at all.
    [[nodiscard]] CZorPtr<IZorRc> Write(IZorDataStreamO& out);
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override { return Write(out); }

    // A null object reads as empty settings; an entry of another kind reads
    // as unset; anything but a bag fails with ZorErrBadData.
    [[nodiscard]] static CZorPtr<IZorRc> Read(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
    {
        return Read(in, registry, out);
    }

private:
    ~CQmdeProjectSettings() override = default;

    auto StoredFields() noexcept;

    CZorPtr<IZorArray> openItems_;
    CZorPtr<IZorCompatibleParams> layout_;
    CZorPtr<IZorStnKey> selectedKey_;
    bool backgroundExecution_ = false;
};
