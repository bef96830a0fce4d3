// CQmdeCumulativeSettingsCallback: the strategy's "Settings" tab: the
// optimization time on the user's scale (solutions per model / 3) with the
// relative error it gives, and the seed of the statistical calculations.
// The strategy's property reads both back through IQmdeCumulativeSettings.
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Tabs/NodeTab.h"
#include "platform/ui/Types.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"

#include <cstdint>
#include <optional>
#include <string>

struct IQmdeCumulativeSettings : IZorBase {
    ZOR_INTERFACE(IQmdeCumulativeSettings, IZorBase, 0x5ac099fe16662238)

    // Solutions per model from the edit, true when it held a number; else
    // the strategy's value and false. An edit still showing what the tab
    // wrote into it stands for the value it showed.
    virtual bool GetOptimizationTime(uint64_t& out) = 0;
    // The seed from the edit (its 64 bits), true when it held a number;
    // else the strategy's and false. Unedited, as above.
    virtual bool GetSeed(uint64_t& out) = 0;
};

class CQmdeCumulativeSettingsCallback final
    : public CQmdeNodeTab<IZorStnKey, IQmdeCumulativeSettings, IZorUiEditCallback> {
public:
    static constexpr uint64_t kClassId = 0xfdf618227ef71688;
    static constexpr uint16_t kTemplateId = 162;
    static constexpr uint64_t kOptimizationTimeId = 1001;
    static constexpr uint64_t kErrorEstimateId = 1002;
    static constexpr uint64_t kSeedId = 1003;

    explicit CQmdeCumulativeSettingsCallback(IZorStnKey* key)
        : CQmdeNodeTab(key, {.classId = kClassId,
                             .templateId = kTemplateId,
                             .helpTopic = u"Node.Modelling.Settings.htm"})
    {
    }

    static void AddResources(zor::platform::ui::HINSTANCE instance);

    // Notes the two values the edits hold.
    void OnDestroy() override;
    // Lets the key go.
    void OnDetach() override;
    void OnCreate() override;
    void OnEditChange(uint64_t controlId, IZorUiEditControl* edit) override;

    // After the panel is gone: the values noted then, traced.
    bool GetOptimizationTime(uint64_t& out) override;
    bool GetSeed(uint64_t& out) override;

    // x on the user's scale as solutions per model: x * 3 + 0.5 truncated,
    // x raised to 1 when below; nothing for a value that is not finite or
    // whose count does not fit 64 bits.
    static std::optional<uint64_t> SolutionsOf(double x);

private:
    ~CQmdeCumulativeSettingsCallback() override = default;

    struct Read {
        uint64_t value = 0;
        bool read = false;
    };
    // What OnCreate wrote into an edit and the strategy's value it stood
    // for: a time of 2 shows as "1", which reads back as 3, so only an
    // edited text is read.
    struct Shown {
        std::u16string text;
        uint64_t value = 0;
    };
    Read ReadOptimizationTime();
    Read ReadSeed();
    void ShowErrorEstimate();
    // The shown edit's value while its text is still the one written.
    static std::optional<uint64_t> Unedited(IZorUiEditControl* edit, const std::optional<Shown>& shown);
    static Shown NoteShown(IZorUiEditControl* edit, uint64_t value);

    std::optional<Shown> shownTime_;
    std::optional<Shown> shownSeed_;
    std::optional<Read> notedTime_;
    std::optional<Read> notedSeed_;
};
