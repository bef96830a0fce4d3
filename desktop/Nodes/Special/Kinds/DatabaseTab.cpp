/*
 * The database special kind. Its text is a fixed template, and its only setting is how records are
 * interpreted, an index from 0 picked with the panel's radio buttons. The constructor reads the
 * index from the settings bag, and OnCreate checks the matching button. Each button command checks
 * its button through the auto radio group and reads the index back, so interpretation_ follows the
 * panel and outlasts it. Unlike the choice tab, other commands return false.
 */
#include "desktop/Nodes/Special/Kinds/DatabaseTab.h"

#include "core/common/Object/Object.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsInterface.h"
#include "desktop/Nodes/Special/Kinds/RadioPanel.h"
#include "ui/Frame/Control/Button/AutoRadio/AutoRadioGroup.h"

namespace {

// The run of buttons 300 to 302 on the panel.
ZorUiRadioGroup RadiosOn(IZorUiPanelControl* panel)
{
    return {kQmdeSpecialFirstRadio, kQmdeSpecialRadioCount, CZorPtr<IZorUiWindow>(panel)};
}

// A name that began with a digit would not compile, so the definition's
// name stands alone.
constexpr std::u16string_view kText = u"/**********************************************************************\r\n"
                                      u" *\r\n"
                                      u" *\tXXX\r\n"
                                      u" *\r\n"
                                      u" **********************************************************************/\r\n"
                                      u"\r\n"
                                      u"XXX =\r\n\t{"
                                      u"\r\n\t};\r\n\r\n";

} // namespace

CQmdeSpecialTabDatabase::CQmdeSpecialTabDatabase(IZorStnKey* key, IZorCompatibleParams* settings)
    : CQmdeSpecialTabBase(key, kQmdeSpecialKindDatabase, kQmdeSpecialDialogDatabase)
{
    // When the bag lacks the key, the index is 0.
    if (settings && !settings->GetUnsigned(kQmdeSpecialDatabaseInterpretation, &interpretation_))
        interpretation_ = 0;
}

void CQmdeSpecialTabDatabase::AddResources(zor::platform::ui::HINSTANCE instance)
{
    QmdeAddSpecialRadioPanel(instance, kQmdeSpecialDialogDatabase, u"Interpretation of resulting records:",
                             {u"Generic Time Series", u"Continous function of time", u"Events representing each record"});
}

void CQmdeSpecialTabDatabase::OnCreate()
{
    const ZorUiRadioGroup run = RadiosOn(Panel());
    // Index i checks button first plus i; for example, index 2 checks the third button.
    if (!XZorUiAutoRadioGroup::SetChecked(run, kQmdeSpecialFirstRadio + interpretation_))
        ZOR_TRACE();
    // Reading back after checking keeps interpretation_ equal to what the buttons show.
    ReadInterpretation();
}

bool CQmdeSpecialTabDatabase::OnCommand(uint64_t command)
{
    if (command < kQmdeSpecialFirstRadio || command >= kQmdeSpecialFirstRadio + kQmdeSpecialRadioCount)
        return false;
    const ZorUiRadioGroup run = RadiosOn(Panel());
    XZorUiAutoRadioGroup::SetChecked(run, command);
    ReadInterpretation();
    return true;
}

uint64_t CQmdeSpecialTabDatabase::ReadInterpretation()
{
    // Without a panel, the last index read stands.
    if (!HasPanel())
        return interpretation_;
    const ZorUiRadioGroup run = RadiosOn(Panel());
    const uint64_t checked = XZorUiAutoRadioGroup::GetChecked(run);
    // With no button checked, the previous index is kept rather than reset.
    if (checked == 0)
        return interpretation_;
    if (checked < kQmdeSpecialFirstRadio || checked >= kQmdeSpecialFirstRadio + kQmdeSpecialRadioCount) {
        ZOR_TRACE();
        interpretation_ = 0;
    } else {
        // For example, the second button gives index 1.
        interpretation_ = checked - kQmdeSpecialFirstRadio;
    }
    return interpretation_;
}

void CQmdeSpecialTabDatabase::GetDefaultName(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"Database");
}

void CQmdeSpecialTabDatabase::GetSourceText(CZorPtr<IZorString>& out)
{
    // The text does not depend on the interpretation; every choice gets the same template.
    out = XZorString::Of(kText);
}

void CQmdeSpecialTabDatabase::GetSettings(CZorPtr<IZorCompatibleParams>& out)
{
    XZorCompatibleParams params;
    params.SetUnsigned(kQmdeSpecialDatabaseInterpretation, ReadInterpretation());
    params.Build(out);
}
