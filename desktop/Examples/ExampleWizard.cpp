/*
 * Implements the examples wizard's page callbacks and the wizard itself. The constructor adds an
 * introduction page and one choice page per template, each built from button-to-page and
 * button-to-example pairs. A click on a choice page records either the page Next leads to or the
 * example Finish opens, then updates the wizard's buttons. GetNextPage asks the current page
 * through IQmdePageQueryNext and pushes the page it leaves onto a stack that GetPreviousPage pops.
 * OnFinish stores the chosen example for the caller.
 */
#include "desktop/Examples/ExampleWizard.h"

#include "core/common/Object/Tracer.h"
#include "project/storage/Settings/ProgramSettings.h"
#include "ui/Frame/Control/Button/ButtonControl.h"

namespace {

// Finds a control on the page's window by id and queries it as a button. Callers trace and give up
// on a null result.
CZorPtr<IZorUiButtonControl> Button(IZorUiWindow* window, uint64_t id)
{
    if (!window)
        return nullptr;
    CZorPtr<IZorUiFrame> frame;
    window->GetControl(id, frame);
    return CZorPtr<IZorUiButtonControl>::Query(frame);
}

} // namespace

void CQmdePageInitialInfoCallback::OnCreate()
{
    const auto box = Button(window_.Get(), kQmdeExamplesStartupCheck);
    if (!box) {
        ZOR_TRACE();
        return;
    }
    // The box shows the stored setting each time the page is created.
    box->SetChecked(QmxxGetShowExamplesWizardAtStartup() ? ZorUiCheckChecked : ZorUiCheckUnchecked);
}

bool CQmdePageInitialInfoCallback::OnCommand(uint64_t command)
{
    // Other commands are reported as handled, and nothing is done.
    if (command != kQmdeExamplesStartupCheck)
        return true;
    const auto box = Button(window_.Get(), kQmdeExamplesStartupCheck);
    if (!box) {
        ZOR_TRACE();
        return false;
    }
    // The box is declared with BS_CHECKBOX, not an automatic style, so the wanted value is the
    // opposite of its current check. For example, a checked box gives show false.
    const bool show = box->IsChecked() != ZorUiCheckChecked;
    // A failed save has shown its box; the check keeps showing what is stored.
    if (QmxxSetShowExamplesWizardAtStartup(show))
        box->SetChecked(show ? ZorUiCheckChecked : ZorUiCheckUnchecked);
    return true;
}

bool CQmdePageInitialInfoCallback::CanActivate(IZorUiWizardControl* control)
{
    if (control) {
        // The introduction offers only Next and Cancel, and Next always leads to the category
        // page.
        control->SetButtonsNextCancel();
        control->EnableNext(true);
        control->ShowNext(true);
    }
    return true;
}

bool CQmdePageSelectExampleCallback::OnCommand(uint64_t command)
{
    // Any command is taken as a click on a choice. An id in neither list clears both results,
    // which disables both Next and Finish.
    Select(command);
    UpdateButtons();
    return true;
}

bool CQmdePageSelectExampleCallback::CanActivate(IZorUiWizardControl* control)
{
    if (control) {
        control->ShowBack(true);
        control->EnableBack(true);
        control->ShowNext(true);
        control->ShowFinish(true);
    }
    // The buttons are refreshed on every activation, so coming back with Back restores Next or
    // Finish for the choice the page still holds.
    UpdateButtons();
    return true;
}

void CQmdePageSelectExampleCallback::Select(uint64_t button)
{
    // Both results are cleared first. Every button of both lists except the pressed one is then
    // unchecked, so the two lists act as one radio group.
    nextPage_ = 0;
    chosenExample_ = 0;
    const auto mark = [&](const Choices& choices, uint64_t& taken) {
        for (const auto& [id, value] : choices) {
            const auto control = Button(window_.Get(), id);
            if (!control) {
                ZOR_TRACE();
                continue;
            }
            control->SetChecked(id == button ? ZorUiCheckChecked : ZorUiCheckUnchecked);
            if (id == button)
                taken = value;
        }
    };
    mark(categories_, nextPage_);
    mark(examples_, chosenExample_);
}

void CQmdePageSelectExampleCallback::UpdateButtons()
{
    CZorPtr<IZorUiFrame> frame;
    if (window_)
        window_->GetControl(ZorUiWizardControlId, frame);
    const auto control = CZorPtr<IZorUiWizardControl>::Query(frame);
    if (!control) {
        ZOR_TRACE();
        return;
    }
    // Next is enabled only for a category choice and Finish only for an example choice. For
    // example, clicking 63021 on page 29013 sets nextPage_ to 29021, which enables Next and
    // disables Finish.
    control->EnableNext(chosenExample_ == 0 && nextPage_ != 0);
    control->EnableFinish(chosenExample_ != 0);
}

CZorPtr<IZorUiWizardPageCallback> QmdeExamplePageBuilder::MakePage()
{
    // Moves the gathered lists into the page. Each builder here is a temporary used once.
    return ZorNew<CQmdePageSelectExampleCallback>(templateId_, std::move(categories_), std::move(examples_));
}

CQmdeWizardOpenExample::CQmdeWizardOpenExample()
{
    // The introduction is added first. The wizard later finds each page by its template id, which
    // must match a template from QmdeAddExamplePages.
    AddPage(ZorNew<CQmdePageInitialInfoCallback>().Get());
    const auto add = [this](QmdeExamplePageBuilder& builder) { AddPage(builder.MakePage().Get()); };
    add(QmdeExamplePageBuilder(kQmdeExamplesCategoryPage)
            .AddCategory(63026, 29013)
            .AddCategory(63027, 29018)
            .AddCategory(63028, 29023)
            .AddCategory(63030, 29027)
            .AddCategory(63031, 29020));
    add(QmdeExamplePageBuilder(29013).AddCategory(63021, 29021).AddCategory(63017, 29026).AddExample(63018).AddExample(
        63016).AddExample(63019));
    add(QmdeExamplePageBuilder(29021).AddExample(63002).AddExample(63004));
    add(QmdeExamplePageBuilder(29026).AddExample(63008).AddExample(63009).AddExample(63010));
    add(QmdeExamplePageBuilder(29018).AddExample(63022).AddExample(63020).AddExample(63023));
    add(QmdeExamplePageBuilder(29023).AddCategory(63005, 29024).AddCategory(63024, 29025).AddExample(63025).AddExample(
        63006));
    add(QmdeExamplePageBuilder(29024).AddExample(63012).AddExample(63013));
    add(QmdeExamplePageBuilder(29025).AddExample(63011));
    add(QmdeExamplePageBuilder(29027).AddExample(63014).AddExample(63011).AddExample(63015));
    add(QmdeExamplePageBuilder(29020).AddExample(63001));
}

CZorPtr<IQmdePageQueryNext> CQmdeWizardOpenExample::PageOf(uint64_t templateId)
{
    CZorPtr<IZorUiPanelCallback> page;
    GetPage(templateId, page);
    return CZorPtr<IQmdePageQueryNext>::Query(page);
}

bool CQmdeWizardOpenExample::GetNextPage(IZorUiWizardControl* /*control*/, uint64_t current, uint64_t& next)
{
    next = 0;
    // 0 stands for no page.
    if (current == 0) {
        ZOR_TRACE();
        return false;
    }
    const auto page = PageOf(current);
    // A page that is not found, or that has no category chosen, gives 0, and Next is refused.
    const uint64_t target = page ? page->GetNextPage() : 0;
    if (target == 0) {
        ZOR_TRACE();
        return false;
    }
    // The page is pushed only on success, so the history holds exactly the path taken. Going
    // 29011, 29012, 29013 leaves [29011, 29012], and Back from 29013 returns 29012.
    backHistory_.push_back(current);
    next = target;
    return true;
}

bool CQmdeWizardOpenExample::GetPreviousPage(IZorUiWizardControl* /*control*/, uint64_t /*current*/,
                                             uint64_t& previous)
{
    previous = 0;
    if (backHistory_.empty()) {
        ZOR_TRACE();
        return false;
    }
    // Back ignores the current page and returns the last page Next left. With an empty history, as
    // on the first page, Back is refused.
    previous = backHistory_.back();
    backHistory_.pop_back();
    return true;
}

void CQmdeWizardOpenExample::OnFinish(IZorUiWizardControl* /*control*/, uint64_t current)
{
    const auto page = PageOf(current);
    // Finishing with no example chosen leaves 0, which GetChosenExample then reports.
    chosenExample_ = page ? page->GetChosenExample() : 0;
    if (chosenExample_ == 0)
        ZOR_TRACE();
}
