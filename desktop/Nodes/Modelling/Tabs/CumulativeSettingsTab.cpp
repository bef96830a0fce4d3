/*
 * Runs the strategy's Settings tab: the optimization time edit with the error estimate derived
 * from it, and the seed edit. OnCreate writes the strategy's values and records each written text
 * as Shown. While the user leaves a field untouched, the Read methods return the exact stored
 * value instead of a rounded re-read. OnEditChange keeps the estimate in step with the time edit.
 * OnDestroy copies both reads into notedTime_ and notedSeed_ while the edits exist, and the Get
 * methods answer from those once the key is gone.
 */
#include "desktop/Nodes/Modelling/Tabs/CumulativeSettingsTab.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/Nodes/Tabs/PanelEdits.h"
#include "desktop/Nodes/Tabs/PanelTemplate.h"
#include "desktop/Nodes/Tabs/TemplateItems.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Styles.h"
#include "project/storage/Key/KeyPointer.h"

#include <cmath>

namespace pui = zor::platform::ui;

namespace {

// 2^64, exact as a double: the first count of solutions 64 bits cannot hold.
constexpr double kSolutionsLimit = 18446744073709551616.0;

} // namespace

void CQmdeCumulativeSettingsCallback::AddResources(pui::HINSTANCE instance)
{
    // Only the seed gets ES_NUMBER, which restricts typing to digits; the time edit has to accept
    // a decimal point.
    pui::DialogItemTemplate seed = QmdeEditField(kSeedId, 170, 123, 90, 12);
    seed.style |= pui::ES_NUMBER;
    QmdeAddPanelTemplate(
        instance, kTemplateId, 360, 299,
        {QmdeGroupBox(u"Optimization Time Vs. Optimization Accuracy", 5, 3, 340, 100),
         QmdeStaticText(u"Optimization time:", 13, 18, 70, 8), QmdeEditField(kOptimizationTimeId, 86, 16, 40, 12),
         QmdeStaticText(u"relative number from 1 to about 100", 132, 18, 200, 8),
         QmdeStaticText(u"The lower this number is, the faster the project will be optimized.\r\nHigher numbers "
                        u"increase optimization accuracy.",
                        13, 36, 320, 18),
         QmdeStaticText(u"Estimated relative calculations error:", 13, 66, 130, 8),
         QmdeEditField(kErrorEstimateId, 146, 64, 40, 12, true),
         QmdeGroupBox(u"Statistical Calculations Pattern", 5, 110, 340, 70),
         QmdeStaticText(u"Seeding value for statistical calculations:", 13, 125, 150, 8), seed,
         QmdeStaticText(u"For low optimization time settings, the output results may significantly depend on this "
                        u"value.",
                        13, 145, 320, 18)});
}

// Examples: x = 2.4 gives 7.7, which truncates to 7; x = 0.2 is raised to 1 and gives 3.5, which
// truncates to 3.
std::optional<uint64_t> CQmdeCumulativeSettingsCallback::SolutionsOf(double x)
{
    if (!std::isfinite(x))
        return std::nullopt;
    // Zero and negative times are raised to 1, so the smallest count returned is 3.
    if (x < 1.0)
        x = 1.0;
    const double solutions = x * 3.0 + 0.5;
    // Converting a double at or past 2^64 is undefined: such a time is as
    // unreadable as text.
    if (solutions >= kSolutionsLimit)
        return std::nullopt;
    // Because of the added 0.5, the truncation rounds a positive product to the nearest whole
    // number.
    return static_cast<uint64_t>(solutions);
}

// The text is read back from the control after the write, so Unedited compares against the
// control's own rendering and not against a string formatted here.
CQmdeCumulativeSettingsCallback::Shown CQmdeCumulativeSettingsCallback::NoteShown(IZorUiEditControl* edit,
                                                                                 uint64_t value)
{
    CZorPtr<IZorString> text;
    edit->GetText(text);
    return Shown{std::u16string(XZorString::View(text)), value};
}

// The comparison is of exact text: any edit, even one that gives the same number, makes the field
// be read by parsing.
std::optional<uint64_t> CQmdeCumulativeSettingsCallback::Unedited(IZorUiEditControl* edit,
                                                                  const std::optional<Shown>& shown)
{
    // With no note (OnCreate not run, or no strategy found), the text is always parsed.
    if (!shown)
        return std::nullopt;
    CZorPtr<IZorString> text;
    edit->GetText(text);
    if (XZorString::View(text) != shown->text)
        return std::nullopt;
    return shown->value;
}

// The result starts as the strategy's value with read false, so every early return answers the
// stored value as unread.
CQmdeCumulativeSettingsCallback::Read CQmdeCumulativeSettingsCallback::ReadOptimizationTime()
{
    Read result;
    if (const auto strategy = CZorStxKeyPointer<IQmdeNodeModelling>::Get(held_.Get()))
        result.value = strategy->GetOptimizationTime();
    if (!panel_)
        return result;
    const auto edit = QmdeTabEdit(panel_.Get(), kOptimizationTimeId);
    if (!edit)
        return result;
    // An untouched field counts as read and carries the exact stored count.
    if (const auto unedited = Unedited(edit.Get(), shownTime_))
        return {*unedited, true};
    double x = 0.0;
    // Text that is not a number keeps the strategy's value, unread.
    if (!edit->GetReal(&x))
        return result;
    // A number whose count is out of range stays unread as well.
    if (const auto solutions = SolutionsOf(x)) {
        result.value = *solutions;
        result.read = true;
    }
    return result;
}

CQmdeCumulativeSettingsCallback::Read CQmdeCumulativeSettingsCallback::ReadSeed()
{
    Read result;
    if (const auto strategy = CZorStxKeyPointer<IQmdeNodeModelling>::Get(held_.Get()))
        result.value = strategy->GetSeed();
    if (!panel_)
        return result;
    const auto edit = QmdeTabEdit(panel_.Get(), kSeedId);
    if (!edit)
        return result;
    if (const auto unedited = Unedited(edit.Get(), shownSeed_))
        return {*unedited, true};
    int64_t seed = 0;
    if (!edit->GetInteger(&seed))
        return result;
    // A negative entry keeps its bits: -1 becomes 2^64 - 1.
    result.value = static_cast<uint64_t>(seed);
    result.read = true;
    return result;
}

bool CQmdeCumulativeSettingsCallback::GetOptimizationTime(uint64_t& out)
{
    // If OnDestroy never noted anything, the answer is 0 with false.
    if (!held_) {
        ZOR_TRACE();
        const Read noted = notedTime_.value_or(Read{});
        out = noted.value;
        return noted.read;
    }
    const Read read = ReadOptimizationTime();
    out = read.value;
    return read.read;
}

bool CQmdeCumulativeSettingsCallback::GetSeed(uint64_t& out)
{
    if (!held_) {
        ZOR_TRACE();
        const Read noted = notedSeed_.value_or(Read{});
        out = noted.value;
        return noted.read;
    }
    const Read read = ReadSeed();
    out = read.value;
    return read.read;
}

void CQmdeCumulativeSettingsCallback::OnDestroy()
{
    // The edits still exist here; by OnDetach they are gone.
    if (held_) {
        // Both values are read while held_ still supplies the strategy as the fallback.
        notedTime_ = ReadOptimizationTime();
        notedSeed_ = ReadSeed();
    }
}

void CQmdeCumulativeSettingsCallback::OnDetach()
{
    // Checking notedTime_ alone is enough, because OnDestroy sets both values together.
    if (held_ && !notedTime_)
        OnDestroy();
    CQmdeNodeTab::OnDetach();
}

void CQmdeCumulativeSettingsCallback::OnCreate()
{
    const auto strategy = CZorStxKeyPointer<IQmdeNodeModelling>::Get(held_.Get());
    if (!strategy) {
        ZOR_TRACE();
        return;
    }
    // The notes are cleared before writing, so the change notice fired by the write parses the new
    // text instead of matching a stale note.
    shownTime_.reset();
    shownSeed_.reset();
    if (const auto time = QmdeTabEdit(panel_.Get(), kOptimizationTimeId)) {
        const uint64_t solutions = strategy->GetOptimizationTime();
        // The inverse of SolutionsOf: 7 solutions give 2.333…, and a count of 0, 1 or 2 falls
        // below 1 and is raised to 1, matching the floor in SolutionsOf.
        double shown = static_cast<double>(solutions) / 3.0 + 1e-12;
        if (shown < 1.0)
            shown = 1.0;
        QmdeShowReal(time.Get(), shown, 1, false);
        shownTime_ = NoteShown(time.Get(), solutions);
        // The write's change notice came before the text was noted.
        ShowErrorEstimate();
    }
    if (const auto seed = QmdeTabEdit(panel_.Get(), kSeedId)) {
        // The 64 bits go in as a signed value, so seeds from 2^63 upward show as negative; the
        // Shown note keeps the stored value.
        seed->SetInteger(static_cast<int64_t>(strategy->GetSeed()));
        shownSeed_ = NoteShown(seed.Get(), strategy->GetSeed());
    }
}

void CQmdeCumulativeSettingsCallback::OnEditChange(uint64_t controlId, IZorUiEditControl*)
{
    // Only the time edit drives the estimate; changes in the seed edit or the estimate edit are
    // ignored.
    if (controlId == kOptimizationTimeId)
        ShowErrorEstimate();
}

// The relative error is one over the square root of the count: 100 solutions give 0.1, 400 give
// 0.05.
void CQmdeCumulativeSettingsCallback::ShowErrorEstimate()
{
    const Read read = ReadOptimizationTime();
    const auto estimate = QmdeTabEdit(panel_.Get(), kErrorEstimateId);
    if (!estimate)
        return;
    // An unread or zero count leaves the field blank instead of dividing by zero.
    if (read.read && read.value != 0)
        QmdeShowReal(estimate.Get(), 1.0 / std::sqrt(static_cast<double>(read.value)), 2, true);
    else
        estimate->SetText(u"");
}
