// CQmdeUtVariablesDialog: the modal "Test Variable Values" dialog, which
// lists a model's optimization variables with the test values its owner tab
// holds, lets the user edit each value in place and hands the edited values
// back to the owner on OK. Discrete values show 1-based and are kept 0-based.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "desktop/Dialogs/TestValues/ModelUtVariables.h"
#include "platform/ui/Types.h"
#include "ui/Frame/Control/ListView/ListViewInterfaces.h"
#include "ui/Frame/Control/ListView/StdListViewItem.h"
#include "ui/Frame/Window/Dialog/Dialog.h"
#include "ui/Frame/Window/WindowCallback.h"

#include <cstdint>
#include <vector>

struct IZorString;

class CQmdeUtVariablesDialog final
    : public CZorBaseImpl<CZorObject, IZorUiDialogCallback, IZorUiListViewCallback> {
public:
    static constexpr uint64_t kClassId = 0x21c40bc50ac22a79;
    // The self test's template, and the graph's with "&Assign to Optimal".
    static constexpr uint16_t kTemplateId = 5;
    static constexpr uint16_t kGraphTemplateId = 29016;
    static constexpr uint64_t kListId = 1001;
    static constexpr uint64_t kErrorEditId = 1002;
    static constexpr uint64_t kAssignId = 1041;
    static constexpr uint64_t kValueColumn = 0x73c20820ddc90267;
    static constexpr uint64_t kNameColumn = 0xaf805a4c4b23cc4;
    // Images of the application's tree image list; they also tell a row's
    // kind.
    static constexpr uint64_t kDiscreteIcon = 0xb48bc48f88f3054d;
    static constexpr uint64_t kRealIcon = 0x5ba171dca1be91ea;

    // The owner is asked for IQmdeModelUtVariables; the rows are loaded from
    // its values at once.
    explicit CQmdeUtVariablesDialog(IZorBase* owner);
    // The same, with the values of the last optimization for "&Assign to
    // Optimal".
    CQmdeUtVariablesDialog(IZorBase* owner, IZorObjectMap* optimalDiscrete, IZorObjectMap* optimalReal);

    static void AddResources(zor::platform::ui::HINSTANCE instance);

    uint64_t GetClassId() override { return kClassId; }

    void OnAttach(IZorUiWindow* window) override;
    // Lets the controls, which hold this dialog as their callback, go.
    void OnDetach() override;
    // Disables "&Assign to Optimal" when there is nothing to assign.
    void OnCreate() override;
    bool OnCommand(uint64_t command) override;
    uint64_t GetTemplateId() override { return kTemplateId; }
    void GetControl(uint64_t id, bool& wrap, CZorPtr<IZorUiFrame>& out) override;
    bool OnOk() override;

    uint64_t GetRowCount() override { return rows_.size(); }
    void GetRow(uint64_t index, CZorPtr<IZorUiListViewItem>& out) override;
    bool OnEndLabelEdit(uint64_t row, uint64_t columnId, const char16_t* text) override;

private:
    ~CQmdeUtVariablesDialog() override = default;

    struct Row {
        CZorPtr<CZorUiStdListViewItem> item;
        CZorPtr<IZorString> name;
        bool discrete = false;
        // The 0-based index the row was loaded with: what a discrete text
        // that does not read as a number keeps.
        int64_t loadedIndex = 0;
    };

    // Discrete rows first, then real ones, each in its map's order; false
    // (traced) for an entry of another kind, which gives no rows at all.
    static bool BuildRows(IZorObjectMap* discrete, IZorObjectMap* real, std::vector<Row>& out);
    // Columns and visibility of the list for the rows it now has.
    void ShowList();

    CZorPtr<IZorUiDialog> dialog_;
    CZorPtr<IQmdeModelUtVariables> owner_;
    std::vector<Row> rows_;
    CZorPtr<IZorObjectMap> optimalDiscrete_;
    CZorPtr<IZorObjectMap> optimalReal_;
    bool hasOptimal_ = false;
    CZorPtr<IZorRc> compileError_;
    CZorPtr<IZorUiListViewControl> list_;
};

// The widths of the name and the value column of a variables list that
// many pixels wide: half of it each, less a margin, or fixed widths for a
// list narrower than 100 pixels, which has not been laid out yet.
struct QmdeVariableColumnWidths {
    int64_t name = 0;
    int64_t value = 0;
};
QmdeVariableColumnWidths QmdeVariableColumnsFor(int64_t listWidth);
