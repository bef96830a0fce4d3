// CQmdeSpecialChoiceTab: a special kind whose text is one of three fixed
// bodies between a head and a tail, chosen with the radio buttons 300 to 302
// and stored as an unsigned choice 1 to 3 (0 or absent meaning 1).
#pragma once

#include "desktop/Nodes/Special/Kinds/RadioPanel.h"
#include "desktop/Nodes/Special/SpecialTabBase.h"

#include <array>
#include <cstdint>
#include <string_view>

struct IZorCompatibleParams;

// What tells one choice kind from another.
struct QmdeSpecialChoiceKind {
    uint64_t kind;
    uint16_t dialog;
    // The bag's unsigned property that holds the choice.
    uint64_t settingsKey;
    std::u16string_view name;
    std::u16string_view head;
    std::array<std::u16string_view, kQmdeSpecialRadioCount> bodies;
    const char16_t* caption;
    std::array<const char16_t*, kQmdeSpecialRadioCount> labels;
};

class CQmdeSpecialChoiceTab : public CQmdeSpecialTabBase {
public:
    CQmdeSpecialChoiceTab(const QmdeSpecialChoiceKind& kind, IZorStnKey* key, IZorCompatibleParams* settings);

    void OnCreate() override;
    // Every command counts as handled, the buttons' ones select their choice.
    bool OnCommand(uint64_t command) override;

    void GetDefaultName(CZorPtr<IZorString>& out) override;
    void GetSourceText(CZorPtr<IZorString>& out) override;
    void GetSettings(CZorPtr<IZorCompatibleParams>& out) override;

    static void AddTemplate(zor::platform::ui::HINSTANCE instance, const QmdeSpecialChoiceKind& kind);

protected:
    ~CQmdeSpecialChoiceTab() override = default;

private:
    // Checks the button of choice c alone and keeps c; as every click comes
    // through here, the kept choice is what the buttons show.
    void Select(uint64_t choice);
    // The first checked button's choice, 0 for none (then the bag holds no
    // choice and the default applies when it is read again).
    uint64_t ReadChoice();

    const QmdeSpecialChoiceKind& kind_;
    uint64_t choice_;
};
