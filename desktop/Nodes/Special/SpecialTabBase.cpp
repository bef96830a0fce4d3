/*
 * Gives every special kind's tab an identity made of its class id, which is its kind, and its
 * current settings, and looks up the panel's edit and button controls. Compare and Hash read the
 * settings through the virtual GetSettings on every call, so both follow whatever the panel or
 * defaults currently give. Compare orders tabs of one kind by those settings, and Hash combines
 * the same two parts.
 */
#include "desktop/Nodes/Special/SpecialTabBase.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsInterface.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Tabs/PanelEdits.h"
#include "ui/Frame/Control/Button/ButtonControl.h"

int64_t CQmdeSpecialTabBase::Compare(IZorClassId* other)
{
    // A null other counts as smaller: this tab compares greater than nothing.
    if (!other)
        return 1;
    const uint64_t mine = GetClassId();
    const uint64_t theirs = other->GetClassId();
    if (mine != theirs)
        return ZorComparable::CompareUnsigned(mine, theirs);
    const auto tab = CZorPtr<IQmdeNodeSpecialTab>::Query(other);
    // Same class id without the special tab interface: traced and treated as greater.
    if (!tab) {
        ZOR_TRACE();
        return 1;
    }
    CZorPtr<IZorCompatibleParams> settings;
    GetSettings(settings);
    CZorPtr<IZorCompatibleParams> otherSettings;
    tab->GetSettings(otherSettings);
    return ZorComparable::Compare(settings.Get(), otherSettings.Get());
}

uint64_t CQmdeSpecialTabBase::Hash()
{
    CZorPtr<IZorCompatibleParams> settings;
    GetSettings(settings);
    // The unsigned sum wraps modulo 2^64 on overflow.
    return GetClassId() + ZorComparable::Hash(settings.Get());
}

bool CQmdeSpecialTabBase::SetControlText(uint64_t controlId, IZorString* text)
{
    const auto edit = Edit(controlId);
    if (!edit)
        return false;
    // Null text clears the edit rather than failing.
    edit->SetText(text ? text->GetText() : u"");
    return true;
}

CZorPtr<IZorUiEditControl> CQmdeSpecialTabBase::Edit(uint64_t controlId) const
{
    return QmdePanelControl<IZorUiEditControl>(panel_.Get(), controlId);
}

CZorPtr<IZorUiButtonControl> CQmdeSpecialTabBase::Button(uint64_t controlId) const
{
    return QmdePanelControl<IZorUiButtonControl>(panel_.Get(), controlId);
}
