/*
 * A special tab whose setting is one choice among the radio buttons, and whose text is the kind's
 * head, then the chosen body, then a fixed tail. The constructor reads the choice from the
 * settings bag. Select keeps the choice and the buttons in step. ReadChoice takes the choice back
 * from the buttons while the panel exists, and GetSettings stores what it returns.
 */
#include "desktop/Nodes/Special/Kinds/ChoiceTab.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsInterface.h"
#include "ui/Frame/Control/Button/ButtonControl.h"

#include <string>

namespace {

constexpr std::u16string_view kTail = u"};\r\n\r\n";

} // namespace

CQmdeSpecialChoiceTab::CQmdeSpecialChoiceTab(const QmdeSpecialChoiceKind& kind, IZorStnKey* key,
                                             IZorCompatibleParams* settings)
    : CQmdeSpecialTabBase(key, kind.kind, kind.dialog), kind_(kind), choice_(0)
{
    // A bag that lacks the key gives 0, and 0 then becomes choice 1.
    if (settings && !settings->GetUnsigned(kind_.settingsKey, &choice_))
        choice_ = 0;
    if (choice_ == 0)
        choice_ = 1;
}

void CQmdeSpecialChoiceTab::OnCreate()
{
    Select(choice_);
}

bool CQmdeSpecialChoiceTab::OnCommand(uint64_t command)
{
    if (command >= kQmdeSpecialFirstRadio && command < kQmdeSpecialFirstRadio + kQmdeSpecialRadioCount)
        Select(command - (kQmdeSpecialFirstRadio - 1));
    return true;
}

void CQmdeSpecialChoiceTab::Select(uint64_t choice)
{
    for (uint64_t i = 0; i < kQmdeSpecialRadioCount; ++i) {
        const uint64_t id = kQmdeSpecialFirstRadio + i;
        const auto button = Button(id);
        if (!button) {
            ZOR_TRACE();
            continue;
        }
        // The button with id first plus choice minus 1 is checked; for example, choice 2 checks
        // the second button.
        button->SetChecked(id == choice + (kQmdeSpecialFirstRadio - 1) ? ZorUiCheckChecked : ZorUiCheckUnchecked);
    }
    choice_ = choice;
}

uint64_t CQmdeSpecialChoiceTab::ReadChoice()
{
    if (HasPanel()) {
        choice_ = 0;
        for (uint64_t i = 0; i < kQmdeSpecialRadioCount; ++i) {
            const auto button = Button(kQmdeSpecialFirstRadio + i);
            if (button && button->IsChecked() == ZorUiCheckChecked) {
                choice_ = i + 1;
                break;
            }
        }
    }
    if (choice_ == 0)
        ZOR_TRACE();
    return choice_;
}

void CQmdeSpecialChoiceTab::GetDefaultName(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(kind_.name);
}

void CQmdeSpecialChoiceTab::GetSourceText(CZorPtr<IZorString>& out)
{
    std::u16string text(kind_.head);
    // A choice out of range, such as 0 when no button was checked, yields only the head and the
    // tail.
    if (choice_ >= 1 && choice_ <= kQmdeSpecialRadioCount)
        text += kind_.bodies[choice_ - 1];
    else
        ZOR_TRACE();
    text += kTail;
    out = XZorString::Of(text);
}

void CQmdeSpecialChoiceTab::GetSettings(CZorPtr<IZorCompatibleParams>& out)
{
    XZorCompatibleParams params;
    params.SetUnsigned(kind_.settingsKey, ReadChoice());
    params.Build(out);
}

void CQmdeSpecialChoiceTab::AddTemplate(zor::platform::ui::HINSTANCE instance, const QmdeSpecialChoiceKind& kind)
{
    QmdeAddSpecialRadioPanel(instance, kind.dialog, kind.caption, kind.labels);
}
