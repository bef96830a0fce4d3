// The examples wizard: an introduction page and a tree of choice pages that
// ends on an example; Next records the page it leaves so that Back returns
// along the way taken.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "ui/Frame/Control/Wizard/WizardInterfaces.h"
#include "ui/Frame/Window/Window.h"

#include <cstdint>
#include <utility>
#include <vector>

inline constexpr uint64_t kQmdeExamplesFirstPage = 29011;
inline constexpr uint64_t kQmdeExamplesCategoryPage = 29012;
inline constexpr uint64_t kQmdeExamplesStartupCheck = 1046;

// What each page of the wizard tells it.
struct IQmdePageQueryNext : IZorBase {
    ZOR_INTERFACE(IQmdePageQueryNext, IZorBase, 0xd3e52e14b012043f)

    // The template id Next leads to, 0 for none.
    virtual uint64_t GetNextPage() = 0;
    // The example chosen on this page, 0 for none.
    virtual uint64_t GetChosenExample() = 0;
};

struct IQmdeWizardOpenExample : IZorBase {
    ZOR_INTERFACE(IQmdeWizardOpenExample, IZorBase, 0x5e774541b8e04490)

    virtual uint64_t GetChosenExample() = 0;
};

// The introduction, with the box that turns the wizard at start-up on and off.
class CQmdePageInitialInfoCallback final
    : public CZorBaseImpl<CZorObject, IZorUiWizardPageCallback, IQmdePageQueryNext> {
public:
    static constexpr uint64_t kClassId = 0x9d1bb1c64419f016;

    uint64_t GetClassId() override { return kClassId; }
    uint64_t GetTemplateId() override { return kQmdeExamplesFirstPage; }
    uint64_t GetNextPage() override { return kQmdeExamplesCategoryPage; }
    uint64_t GetChosenExample() override { return 0; }

    void OnAttach(IZorUiWindow* window) override { window_.Assign(window); }
    void OnDetach() override { window_.Reset(); }
    void OnCreate() override;
    bool OnCommand(uint64_t command) override;
    bool CanActivate(IZorUiWizardControl* control) override;

private:
    ~CQmdePageInitialInfoCallback() override = default;

    CZorPtr<IZorUiWindow> window_;
};

// A choice page: radio buttons that lead to a further page (categories) or
// choose an example.
class CQmdePageSelectExampleCallback final
    : public CZorBaseImpl<CZorObject, IZorUiWizardPageCallback, IQmdePageQueryNext> {
public:
    static constexpr uint64_t kClassId = 0x74a1c1cebab445a;
    // Button id and what it stands for (a page, or an example id).
    using Choices = std::vector<std::pair<uint64_t, uint64_t>>;

    CQmdePageSelectExampleCallback(uint64_t templateId, Choices categories, Choices examples)
        : templateId_(templateId), categories_(std::move(categories)), examples_(std::move(examples))
    {
    }

    uint64_t GetClassId() override { return kClassId; }
    uint64_t GetTemplateId() override { return templateId_; }
    uint64_t GetNextPage() override { return nextPage_; }
    uint64_t GetChosenExample() override { return chosenExample_; }

    void OnAttach(IZorUiWindow* window) override { window_.Assign(window); }
    void OnDetach() override { window_.Reset(); }
    bool OnCommand(uint64_t command) override;
    bool CanActivate(IZorUiWizardControl* control) override;

private:
    ~CQmdePageSelectExampleCallback() override = default;

    // Checks only the button given and takes what it stands for.
    void Select(uint64_t button);
    void UpdateButtons();

    const uint64_t templateId_;
    const Choices categories_;
    const Choices examples_;
    CZorPtr<IZorUiWindow> window_;
    uint64_t nextPage_ = 0;
    uint64_t chosenExample_ = 0;
};

// Gathers one choice page's buttons while the wizard is put together.
class QmdeExamplePageBuilder {
public:
    explicit QmdeExamplePageBuilder(uint64_t templateId) : templateId_(templateId) {}
    QmdeExamplePageBuilder& AddCategory(uint64_t button, uint64_t nextPage)
    {
        categories_.emplace_back(button, nextPage);
        return *this;
    }
    QmdeExamplePageBuilder& AddExample(uint64_t button)
    {
        examples_.emplace_back(button, button);
        return *this;
    }
    CZorPtr<IZorUiWizardPageCallback> MakePage();

private:
    uint64_t templateId_;
    CQmdePageSelectExampleCallback::Choices categories_;
    CQmdePageSelectExampleCallback::Choices examples_;
};

class CQmdeWizardOpenExample final
    : public CZorBaseImpl<CZorObject, IZorUiWizardCallback, IQmdeWizardOpenExample> {
public:
    static constexpr uint64_t kClassId = 0xf29069e5084511d5;

    // Adds every page of the wizard.
    CQmdeWizardOpenExample();

    uint64_t GetClassId() override { return kClassId; }
    uint64_t GetStartPage() override { return kQmdeExamplesFirstPage; }
    bool GetNextPage(IZorUiWizardControl* control, uint64_t current, uint64_t& next) override;
    bool GetPreviousPage(IZorUiWizardControl* control, uint64_t current, uint64_t& previous) override;
    void OnFinish(IZorUiWizardControl* control, uint64_t current) override;

    uint64_t GetChosenExample() override { return chosenExample_; }
    // The pages left by Next and not yet returned to, oldest first.
    const std::vector<uint64_t>& GetBackHistory() const { return backHistory_; }

private:
    ~CQmdeWizardOpenExample() override = default;

    CZorPtr<IQmdePageQueryNext> PageOf(uint64_t templateId);

    uint64_t chosenExample_ = 0;
    std::vector<uint64_t> backHistory_;
};
