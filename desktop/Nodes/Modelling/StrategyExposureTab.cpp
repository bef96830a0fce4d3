/*
 * A property tab that shows a strategy's portfolio parameters in four edit fields and reads them
 * back as new parameters. Current finds the parameters either through the held strategy key or,
 * without a key, from the ones shown at creation. OnCreate caches and displays them, and
 * GetPortParams starts from the same source and overlays the edited values.
 */
#include "desktop/Nodes/Modelling/StrategyExposureTab.h"

#include "client/runtime/Input/Config/PortParams.h"
#include "core/common/Object/Tracer.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/Nodes/Tabs/PanelTemplate.h"
#include "desktop/Nodes/Tabs/TemplateItems.h"
#include "desktop/Nodes/Trading/TradingText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Styles.h"
#include "project/storage/Key/KeyPointer.h"

namespace pui = zor::platform::ui;

namespace {

// All four fields are shown with six decimals.
constexpr int kShownDecimals = 6;

} // namespace

void CQmdeStrategyExposureCallback::AddResources(pui::HINSTANCE instance)
{
    // Lays out four rows, each with a label, an edit and a help text, plus two group boxes; the
    // edit ids are the ones that OnCreate and GetPortParams use.
    QmdeAddPanelTemplate(
        instance, kTemplateId, 360, 299,
        {QmdeStaticText(u"Exposure:", 13, 12, 53, 10), QmdeEditField(kExposureEdit, 69, 12, 43, 12),
         QmdeStaticText(u"Relative to the theoretical optimum expouse to the market.\r\n1=theoretical optimum (relatively "
                u"high exposure),\r\n0.2=default (moderate exposure).\r\nSubject to the maximum margin, borrow and "
                u"short limits.",
                117, 10, 210, 41),
         QmdeGroupBox(u"", 5, 0, 325, 50), QmdeStaticText(u"Max Margin:", 13, 80, 53, 10), QmdeEditField(kMaxMarginEdit, 69, 80, 43, 14),
         QmdeStaticText(u"Limits trading on margin relatively to the total portfolio value. \r\n0=no margin, 0.5=up to "
                u"50%, 2=up to 200%, etc.",
                117, 78, 210, 29),
         QmdeStaticText(u"Max Short:", 13, 119, 53, 10), QmdeEditField(kMaxShortEdit, 69, 119, 43, 14),
         QmdeStaticText(u"0=no short sales, 1=up to 100% of total portfolio value, etc. \r\nSubject to max margin.", 117,
                117, 210, 26),
         QmdeStaticText(u"Max Borrow:", 13, 158, 53, 10), QmdeEditField(kMaxBorrowEdit, 69, 158, 43, 14),
         QmdeStaticText(u"0=no borrowing, 0.5=up to 50%, 1=up to 100%, etc. \r\nSubject to max margin. Relative to the total "
                u"portfolio value.",
                117, 156, 210, 30),
         QmdeGroupBox(u"Margin", 5, 65, 325, 120)});
}

CZorPtr<IQmrtPortParams> CQmdeStrategyExposureCallback::Current()
{
    // Without a held key the tab works from the parameters cached by OnCreate.
    if (!held_)
        return shown_;
    const auto strategy = CZorStxKeyPointer<IQmdeNodeModelling>::Get(held_.Get());
    // A key holding anything but a strategy yields null; OnCreate then traces, and GetPortParams
    // returns an empty slot.
    if (!strategy)
        return nullptr;
    CZorPtr<IQmrtPortParams> params;
    strategy->GetPortParams(params);
    // A strategy read without parameters of its own starts from a new
    // strategy's.
    if (!params)
        params = ZorNew<CQmrtPortParams>();
    return params;
}

void CQmdeStrategyExposureCallback::OnCreate()
{
    // Cached here so that Current has a source when no key is held.
    shown_ = Current();
    if (!shown_) {
        ZOR_TRACE();
        return;
    }
    IZorUiWindow* panel = panel_.Get();
    QmdeShowEditReal(panel, kExposureEdit, shown_->GetExposure(), kShownDecimals, false);
    QmdeShowEditReal(panel, kMaxMarginEdit, shown_->GetMaxMargin(), kShownDecimals, false);
    QmdeShowEditReal(panel, kMaxShortEdit, shown_->GetMaxShort(), kShownDecimals, false);
    QmdeShowEditReal(panel, kMaxBorrowEdit, shown_->GetMaxBorrow(), kShownDecimals, false);
}

void CQmdeStrategyExposureCallback::GetPortParams(CZorPtr<IQmrtPortParams>& out)
{
    // Cleared first, so a missing source leaves the caller with no parameters.
    out.Reset();
    const CZorPtr<IQmrtPortParams> current = Current();
    if (!current)
        return;
    // Each value starts from the current parameters, so any field that the read does not write
    // keeps its current value.
    double maxBorrow = current->GetMaxBorrow();
    double maxShort = current->GetMaxShort();
    double maxMargin = current->GetMaxMargin();
    double exposure = current->GetExposure();
    IZorUiWindow* panel = panel_.Get();
    QmdeReadEditReal(panel, kMaxBorrowEdit, maxBorrow);
    QmdeReadEditReal(panel, kMaxShortEdit, maxShort);
    QmdeReadEditReal(panel, kMaxMarginEdit, maxMargin);
    QmdeReadEditReal(panel, kExposureEdit, exposure);
    // The argument order is max margin, max short, exposure, max borrow, matching
    // NewDefaultPortParams.
    out = ZorNew<CQmrtPortParams>(maxMargin, maxShort, exposure, maxBorrow);
}
