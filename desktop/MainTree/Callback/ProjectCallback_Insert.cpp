// The project callback's insert commands: a folder, source, model, special
// source or stock appended under the node its context menu was opened on.
#include "desktop/MainTree/Callback/ProjectCallback.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/String.h"
#include "desktop/MainTree/Callback/ContextMenus.h"
#include "desktop/Nodes/Folder/FolderNode.h"
#include "desktop/Nodes/Folder/NodeFolder.h"
#include "desktop/Nodes/Model/AtomicConfig.h"
#include "desktop/Nodes/Model/ModelNode.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/Nodes/Project/NodeProject.h"
#include "desktop/Nodes/Source/SourceNode.h"
#include "desktop/Nodes/Special/NodeSpecial.h"
#include "desktop/Nodes/Special/SpecialNode.h"
#include "desktop/Nodes/Trading/NewSymbolDialog.h"
#include "desktop/Nodes/Trading/NodeTrading.h"
#include "desktop/Nodes/Trading/StockNode.h"
#include "explorer/Commands/CmdInsertNode/CmdInsertNode.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "explorer/TreeView/TreeControl/TreeControlEnum.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "ui/Frame/Window/Dialog/Dialog.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace {

// This is the highest number NumberedLabel tries. If every label from stem1 to stem999999 is
// taken, it returns the last one anyway.
constexpr uint32_t kLastLabelNumber = 999999;

// The stem with the first number no child of the target is labelled with
// (letters A to Z matched regardless of case).
CZorPtr<IZorString> NumberedLabel(IZorStnKey* target, const char16_t* stem)
{
    std::u16string label;
    // Numbers count up from 1 and the first free label wins. With children Folder1 and Folder2
    // under the target the result is Folder3, and with Folder1 and Folder3 it is Folder2.
    for (uint32_t n = 1; n <= kLastLabelNumber; ++n) {
        label = stem;
        for (char c : std::to_string(n))
            label += static_cast<char16_t>(c);
        if (!XZorUiExpTreeControl::ChildLabelExists(target, label.c_str()))
            return XZorString::Of(label);
    }
    // Taken even though a child has it: numbering stops here.
    ZOR_TRACE();
    return XZorString::Of(label);
}

// The class id of the target's node; 0, traced, when it cannot be read.
uint64_t ClassOf(IZorStnKey* target, CZorPtr<IZorBase>& outNode)
{
    // A null target gives 0 without a trace. The node that was read is left in outNode so callers
    // can query it further.
    if (!target)
        return 0;
    if (target->GetObject(outNode) || !outNode) {
        ZOR_TRACE();
        return 0;
    }
    const auto classId = CZorPtr<IZorClassId>::Query(outNode);
    if (!classId) {
        ZOR_TRACE();
        return 0;
    }
    return classId->GetClassId();
}

// Whether the target's node is of one of the classes that may take the
// insert; a node of any other class is traced (one that cannot be read
// already was).
bool TargetIsOneOf(IZorStnKey* target, std::initializer_list<uint64_t> classIds)
{
    CZorPtr<IZorBase> node;
    const uint64_t classId = ClassOf(target, node);
    if (classId == 0)
        return false;
    if (std::find(classIds.begin(), classIds.end(), classId) != classIds.end())
        return true;
    ZOR_TRACE();
    return false;
}

// The special source kind of commands 40082 to 40087.
constexpr uint64_t kSpecialKinds[] = {
    kQmdeSpecialKindSymbols,        kQmdeSpecialKindHistoricalDates, kQmdeSpecialKindInterestRate,
    kQmdeSpecialKindPriceTimeSeries, kQmdeSpecialKindDatabase,        kQmdeSpecialKindVolatility,
};
// The table must have one entry per special insert command, so that command minus
// kQmdeCmdInsertSpecialFirst is always a valid index.
static_assert(std::size(kSpecialKinds) == kQmdeCmdInsertSpecialLast - kQmdeCmdInsertSpecialFirst + 1);

constexpr double kNewModelVolatility = 0.2;

} // namespace

bool CQmdeProjectCallback::InsertLastChild(IZorStnKey* target, IZorUiExpTreeNode* node)
{
    if (!storage_ || !commands_) {
        ZOR_TRACE();
        return false;
    }
    CZorPtr<IZorStnKey> key;
    // NewKey reports failure by a non-null result, as SetObject does below.
    if (storage_->NewKey(key) || !key) {
        ZOR_TRACE();
        return false;
    }
    if (key->SetObject(node)) {
        ZOR_TRACE();
        return false;
    }
    // The last child is read before AddEnum runs, and the insert command places the new node after
    // it.
    const CZorPtr<IZorStnKey> last = XZorUiExpTreeControl::GetLastChild(target);
    // When AddEnum returns false the insert is abandoned and the new key is dropped without
    // entering the tree.
    if (!CZorUiExpAddEnum::Run(static_cast<IZorUiExpProjectCallback*>(this), key.Get()))
        return false;
    const auto command =
        ZorNew<CZorUiExpCmdInsertNode>(control_.Get(), storage_.Get(), key.Get(), target, last.Get(), nullptr);
    return commands_->Execute(command.Get());
}

bool CQmdeProjectCallback::InsertFolder(IZorStnKey* target)
{
    CZorPtr<IZorBase> node;
    uint32_t kind = 0;
    // The folder kind follows the target. A folder's own kind is copied, so a folder inside a
    // models folder is another models folder. Model, trading and project nodes get source folders,
    // and the modelling node gets a models folder.
    switch (ClassOf(target, node)) {
    case kQmdeNodeFolderClassId: {
        const auto folder = CZorPtr<IQmdeNodeFolder>::Query(node);
        if (!folder) {
            ZOR_TRACE();
            return false;
        }
        kind = folder->GetKind();
        break;
    }
    case kQmdeNodeModelClassId:
    case kQmdeNodeTradingClassId:
    case kQmdeNodeProjectClassId:
        kind = kQmdeFolderKindSource;
        break;
    case kQmdeNodeModellingClassId:
        kind = kQmdeFolderKindModels;
        break;
    // A result of 0 means the target was null or ClassOf already traced it, so only unhandled
    // classes are traced here.
    case 0:
        return false;
    default:
        ZOR_TRACE();
        return false;
    }
    const auto folder = ZorNew<CQmdeNodeFolder>(NumberedLabel(target, u"Folder").Get(), kind);
    return InsertLastChild(target, folder.Get());
}

bool CQmdeProjectCallback::InsertSource(IZorStnKey* target)
{
    CZorPtr<IZorBase> node;
    // Any readable target is accepted, and the new source's text is a single line break.
    if (ClassOf(target, node) == 0)
        return false;
    const auto source =
        ZorNew<CQmdeNodeSource>(nullptr, NumberedLabel(target, u"Source").Get(), XZorString::Of(u"\r\n").Get());
    return InsertLastChild(target, source.Get());
}

bool CQmdeProjectCallback::InsertModel(IZorStnKey* target)
{
    // A folder of any kind passes this check, not only a models folder.
    if (!TargetIsOneOf(target, {kQmdeNodeFolderClassId, kQmdeNodeModellingClassId}))
        return false;
    const auto config = ZorNew<CQmdeAtomicConfig>(kQmdeDefaultDiscreteIterations);
    const auto model = ZorNew<CQmdeNodeModel>(nullptr, NumberedLabel(target, u"Model").Get(), nullptr,
                                              kNewModelVolatility, nullptr, nullptr, nullptr, nullptr,
                                              static_cast<IQmrtAtomicConfig*>(config.Get()), true, nullptr, 0);
    return InsertLastChild(target, model.Get());
}

bool CQmdeProjectCallback::InsertSpecial(IZorStnKey* target, uint64_t command)
{
    // The range is checked before kSpecialKinds is indexed with command minus
    // kQmdeCmdInsertSpecialFirst.
    if (command < kQmdeCmdInsertSpecialFirst || command > kQmdeCmdInsertSpecialLast) {
        ZOR_TRACE();
        return false;
    }
    CZorPtr<IZorBase> node;
    if (ClassOf(target, node) == 0)
        return false;
    // No label: the node takes its kind's name, with no number.
    const auto special =
        ZorNew<CQmdeNodeSpecial>(nullptr, nullptr, kSpecialKinds[command - kQmdeCmdInsertSpecialFirst], nullptr);
    return InsertLastChild(target, special.Get());
}

bool CQmdeProjectCallback::InsertStock(IZorStnKey* target)
{
    if (!TargetIsOneOf(target, {kQmdeNodePortClassId}))
        return false;
    const auto dialog = ZorNew<CQmdeNewSymbolDialog>();
    ZorUiDialogRecord record;
    // Without a control the dialog runs with no owner window.
    if (control_) {
        CZorPtr<IZorUiWindow> window;
        control_->GetWindow(window);
        record.owner = window;
    }
    record.callback = dialog;
    // A cancelled dialog or a null symbol inserts nothing and returns false.
    if (!ZorUiRunModalDialog(record))
        return false;
    CZorPtr<IZorString> symbol;
    dialog->GetSymbol(symbol);
    if (!symbol)
        return false;
    // The share count and the show-implied choice both come from the same dialog.
    const auto stock = ZorNew<CQmdeNodeStock>(nullptr, symbol.Get(), dialog->GetShares(), dialog->GetShowImplied());
    return InsertLastChild(target, stock.Get());
}
