// The broker commands: computing the instructions a broker should carry out
// and booking an executed one into the portfolio. Both change the tree only
// through undoable commands, each application as one step.
#include "desktop/MainTree/Callback/ProjectCallback.h"

#include "client/runtime/Interface/RuntimeInterface.h"
#include "client/runtime/Port/PortInstruction.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/String.h"
#include "desktop/MainTree/Callback/BrokerBooking.h"
#include "desktop/Nodes/Instruction/ManualInstructionNode.h"
#include "desktop/Nodes/Modelling/Input/ProjectInputBuilder.h"
#include "desktop/Nodes/Trading/Input/TradingInputBuilder.h"
#include "desktop/Nodes/Trading/NodeStock.h"
#include "desktop/Nodes/Trading/StockNode.h"
#include "desktop/Nodes/TreeNodeControl/TreeNodeControl.h"
#include "desktop/Nodes/TreeViewNode/NodeId.h"
#include "explorer/Commands/CmdArray/CmdArray.h"
#include "explorer/Commands/CmdDeleteChildren/CmdDeleteChildren.h"
#include "explorer/Commands/CmdDeleteNode/CmdDeleteNode.h"
#include "explorer/Commands/CmdInsertArray/CmdInsertArray.h"
#include "explorer/Commands/CmdInsertNode/CmdInsertNode.h"
#include "explorer/Commands/CmdModifyNode/CmdModifyNode.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "project/storage/Key/KeyInterfaces.h"

#include <string_view>
#include <utility>
#include <vector>

namespace {

// A new key of the storage that holds the node; null, traced, when the
// storage gives no key or the key does not take the node.
CZorPtr<IZorStnKey> NewKeyHolding(IZorStnStorage* storage, IZorUiExpTreeNode* node)
{
    // NewKey and SetObject report failure by returning a non-null result. Any failure, or a null
    // key, gives null, and each caller then returns before building or running a command, so the
    // tree is left as it was.
    CZorPtr<IZorStnKey> key;
    if (storage->NewKey(key) || !key || key->SetObject(node)) {
        ZOR_TRACE();
        return nullptr;
    }
    return key;
}

// The portfolio's direct children as plain items, in child order, with
// their keys beside them; the symbols are held so that the items' views stay
// valid.
struct PortfolioItems {
    // Every child adds one entry to keys and one to items, pushed together, so an index the
    // booking returns into items also indexes keys. Symbols gets an entry only for stock children,
    // so its indices do not line up with the other two.
    std::vector<CZorPtr<IZorStnKey>> keys;
    std::vector<CZorPtr<IZorString>> symbols;
    std::vector<QmdePortfolioItem> items;
};

PortfolioItems ListPortfolioItems(IZorStnKey* portKey)
{
    PortfolioItems port;
    CZorPtr<IZorArray> children;
    XZorUiExpTreeControl::GetChildren(0, portKey, children);
    // Testing children on each pass means a failed GetChildren gives an empty listing instead of
    // calling GetCount on null.
    for (uint64_t i = 0; children && i < children->GetCount(); ++i) {
        CZorPtr<IZorBase> element;
        children->Get(element, i);
        auto child = CZorPtr<IZorStnKey>::Query(element);
        const CZorPtr<IZorUiExpTreeNode> node = ZorUiExpNodeOf(child.Get());
        // A child that is neither stock nor cash keeps this default item, so it still holds its
        // index beside its key.
        QmdePortfolioItem item;
        if (const auto stock = CZorPtr<IQmdeNodeStock>::Query(node)) {
            CZorPtr<IZorString> symbol;
            stock->GetSymbol(symbol);
            // The view points into the string held by symbol, and symbols keeps that string
            // referenced, so the items stay usable only while this PortfolioItems lives. A stock
            // with no symbol gets an empty view.
            item = {QmdePortfolioItem::Kind::Stock, symbol ? XZorString::View(symbol.Get()) : std::u16string_view(),
                    stock->GetShares()};
            port.symbols.push_back(std::move(symbol));
        } else if (const auto cash = CZorPtr<IQmdeNodeCash>::Query(node)) {
            item = {QmdePortfolioItem::Kind::Cash, {}, cash->GetAmount()};
        }
        port.keys.push_back(std::move(child));
        port.items.push_back(item);
    }
    return port;
}

} // namespace

bool CQmdeProjectCallback::CanCalculateBrokerInstructions()
{
    // No second calculation starts while one is running: brokerProcess_ is set from the start
    // until PollBrokerRun sees the process finish.
    if (brokerProcess_)
        return false;
    CZorPtr<IZorStnKey> top;
    GetTopNodeKey(top);
    if (!top) {
        ZOR_TRACE();
        return false;
    }
    return XQmdeProjectInput::HasRunnableModels(top.Get(), nullptr);
}

void CQmdeProjectCallback::CalculateBrokerInstructions()
{
    if (brokerProcess_) {
        ZOR_TRACE();
        return;
    }
    CZorPtr<IZorStnKey> top;
    GetTopNodeKey(top);
    CZorPtr<IQmrtTradingInput> input;
    // A failure to build is reported. A null input with no error returns quietly, since there is
    // nothing to calculate.
    if (auto rc = XQmdeTradingInput::BuildTradingInput(top.Get(), input)) {
        ReportRunError(rc.Get());
        return;
    }
    if (!input)
        return;
    // No environment of ours: the calculation gets one, and a stop level,
    // of its own.
    CZorPtr<IQmxxInterface> environment;
    CZorPtr<IQmrtInterface> runtime;
    if (auto rc = QmrtGetInterface(environment, runtime)) {
        ReportRunError(rc.Get());
        return;
    }
    CZorPtr<IQmrtMessageBox> process;
    if (auto rc = runtime->StartTradingInstructions(input.Get(), process)) {
        ReportRunError(rc.Get());
        return;
    }
    // Holding the process blocks further starts and is what PollBrokerRun reads from.
    // PollBrokerRun uses it without a null check, so it must only be called while this is set.
    brokerProcess_ = process;
}

void CQmdeProjectCallback::PollBrokerRun()
{
    CZorPtr<IZorBase> message;
    bool finished = false;
    brokerProcess_->FetchMessage(message, finished);
    // Resetting before the message is handled means the last message, delivered with finished set,
    // is still reported or applied, and CanCalculateBrokerInstructions is enabled again.
    if (finished)
        brokerProcess_.Reset();
    if (!message)
        return;
    // An error result is shown, an array is a fresh set of instructions, and any other message
    // kind is only traced.
    if (const auto rc = CZorPtr<IZorRc>::Query(message)) {
        ReportRunError(rc.Get());
        return;
    }
    if (const auto instructions = CZorPtr<IZorArray>::Query(message)) {
        ApplyBrokerInstructions(instructions.Get());
        return;
    }
    ZOR_TRACE();
}

void CQmdeProjectCallback::ApplyBrokerInstructions(IZorArray* instructions)
{
    CZorPtr<IZorStnKey> top;
    GetTopNodeKey(top);
    const CZorPtr<IZorStnKey> brokerKey = top ? XQmdeTreeNodeControl::FindBrokerKey(top.Get()) : nullptr;
    if (!brokerKey || !storage_ || !commands_) {
        ZOR_TRACE();
        return;
    }
    // The removal takes every manual-instruction child of the broker node, so the instructions of
    // an earlier calculation are replaced, not added to.
    const auto removal = ZorNew<CZorUiExpCmdDeleteChildren>(control_.Get(), storage_.Get(), brokerKey.Get(),
                                                            kQmdeNodeManualInstructionClassId);
    XZorArray::Builder keys;
    XZorArray::New(keys);
    // A null or empty instructions array leaves only the removal with any effect, which clears the
    // broker's instructions.
    for (uint64_t i = 0; instructions && i < instructions->GetCount(); ++i) {
        CZorPtr<IZorBase> element;
        instructions->Get(element, i);
        const auto node = ZorNew<CQmdeNodeManualInstruction>(nullptr, element.Get());
        const CZorPtr<IZorStnKey> key =
            NewKeyHolding(storage_.Get(), static_cast<IZorUiExpTreeNode*>(node.Get()));
        // If one key cannot be made, the whole application stops before anything runs, so the tree
        // never holds half a set.
        if (!key)
            return;
        XZorArray::Append(keys, key.Get());
    }
    CZorPtr<IZorArray> frozen;
    XZorArray::Freeze(keys, frozen);
    const auto insertion = ZorNew<CZorUiExpCmdInsertArray>(control_.Get(), storage_.Get(), frozen.Get(),
                                                           brokerKey.Get());
    CZorPtr<IZorUiExpCommand> both;
    // Pairing removal and insertion makes one command, so a single undo brings back the previous
    // instructions.
    CZorUiExpCmdArray::CreatePair(control_.Get(), storage_.Get(), static_cast<IZorUiExpCommand*>(removal.Get()),
                                  static_cast<IZorUiExpCommand*>(insertion.Get()), both);
    commands_->Execute(both.Get());
}

void CQmdeProjectCallback::CompleteManualInstruction(IZorStnKey* key)
{
    // A key whose node is not a manual instruction, or that gives no instruction, is traced and
    // nothing is booked.
    const auto manual = CZorPtr<IQmdeNodeManualInstruction>::Query(ZorUiExpNodeOf(key));
    CZorPtr<IQmrtPortInstruction> instruction;
    if (manual)
        manual->GetInstruction(instruction);
    if (!instruction || !storage_ || !commands_) {
        ZOR_TRACE();
        return;
    }
    CZorPtr<IZorString> symbol;
    instruction->GetSymbol(symbol);
    // Symbol stays referenced for the rest of the method, which keeps the view in executed valid.
    const QmdeExecutedInstruction executed{symbol ? XZorString::View(symbol.Get()) : std::u16string_view(),
                                           instruction->GetSide(), instruction->GetShares(),
                                           instruction->GetProceeds()};

    CZorPtr<IZorStnKey> top;
    GetTopNodeKey(top);
    const CZorPtr<IZorStnKey> portKey = top ? XQmdeTreeNodeControl::FindPortKey(top.Get()) : nullptr;
    if (!portKey) {
        ZOR_TRACE();
        return;
    }
    // Port must stay alive while booking is used, because the items hold views into its symbols
    // and the booking's indices point into its keys.
    const PortfolioItems port = ListPortfolioItems(portKey.Get());
    const QmdeBooking booking = QmdeBookInstruction(port.items, executed);

    CZorPtr<IZorUiExpCommand> cashCommand;
    CZorPtr<IZorStnKey> newCashKey;
    if (booking.cashItem) {
        // CashItem indexes items, and keys lines up with items, so this is the cash child's key.
        const CZorPtr<IZorStnKey>& cashKey = port.keys[*booking.cashItem];
        // The replacement node reuses the existing node's id, so the modified cash item carries
        // the same id with only its amount changed.
        const auto cash =
            ZorNew<CQmdeNodeCash>(QmdeNodeIdOf(ZorUiExpNodeOf(cashKey.Get()).Get()).Get(), booking.cashAmount);
        cashCommand.Assign(static_cast<IZorUiExpCommand*>(
            ZorNew<CZorUiExpCmdModifyNode>(control_.Get(), storage_.Get(), cashKey.Get(),
                                           static_cast<IZorUiExpTreeNode*>(cash.Get()), true)
                .Get()));
    } else {
        // A portfolio always holds its cash item; without one the proceeds
        // start a new one.
        ZOR_TRACE();
        const auto cash = ZorNew<CQmdeNodeCash>(nullptr, booking.cashAmount);
        newCashKey = NewKeyHolding(storage_.Get(), static_cast<IZorUiExpTreeNode*>(cash.Get()));
        if (!newCashKey)
            return;
        cashCommand.Assign(static_cast<IZorUiExpCommand*>(
            ZorNew<CZorUiExpCmdInsertNode>(control_.Get(), storage_.Get(), newCashKey.Get(), portKey.Get(), nullptr,
                                           nullptr)
                .Get()));
    }

    CZorPtr<IZorUiExpCommand> stockCommand;
    if (booking.stock == QmdeStockBooking::Insert) {
        const auto stock = ZorNew<CQmdeNodeStock>(nullptr, symbol.Get(), booking.shares, false);
        const CZorPtr<IZorStnKey> newKey =
            NewKeyHolding(storage_.Get(), static_cast<IZorUiExpTreeNode*>(stock.Get()));
        if (!newKey)
            return;
        // Without an insertAfter index the stock follows newCashKey, which is set only when this
        // booking inserts a new cash item and is null otherwise. The cash command comes before the
        // stock command in the list below, so that key is in the tree by the time the stock is
        // inserted.
        IZorStnKey* const insertAfter = booking.insertAfter ? port.keys[*booking.insertAfter].Get() : newCashKey.Get();
        stockCommand.Assign(static_cast<IZorUiExpCommand*>(
            ZorNew<CZorUiExpCmdInsertNode>(control_.Get(), storage_.Get(), newKey.Get(), portKey.Get(), insertAfter,
                                           nullptr)
                .Get()));
    } else {
        // Modify, and every other value that is not Insert, reads stockItem, so the booking must
        // supply one for them.
        const CZorPtr<IZorStnKey>& stockKey = port.keys[*booking.stockItem];
        if (booking.stock == QmdeStockBooking::Modify) {
            const auto stock = ZorNew<CQmdeNodeStock>(QmdeNodeIdOf(ZorUiExpNodeOf(stockKey.Get()).Get()).Get(),
                                                      symbol.Get(), booking.shares, false);
            stockCommand.Assign(static_cast<IZorUiExpCommand*>(
                ZorNew<CZorUiExpCmdModifyNode>(control_.Get(), storage_.Get(), stockKey.Get(),
                                               static_cast<IZorUiExpTreeNode*>(stock.Get()), true)
                    .Get()));
        } else {
            // Any stock booking that is neither Insert nor Modify deletes the existing stock node.
            stockCommand.Assign(static_cast<IZorUiExpCommand*>(
                ZorNew<CZorUiExpCmdDeleteNode>(control_.Get(), storage_.Get(), stockKey.Get()).Get()));
        }
    }

    // The booked instruction node is removed in the same step as the portfolio change.
    const auto removal = ZorNew<CZorUiExpCmdDeleteNode>(control_.Get(), storage_.Get(), key);
    XZorArray::Builder list;
    XZorArray::New(list);
    // The order is cash first, then stock, then the instruction's removal. All three go into one
    // array command so that one undo reverses the whole booking.
    XZorArray::Append(list, cashCommand.Get());
    XZorArray::Append(list, stockCommand.Get());
    XZorArray::Append(list, static_cast<IZorUiExpCommand*>(removal.Get()));
    CZorPtr<IZorArray> frozen;
    XZorArray::Freeze(list, frozen);
    const auto all = ZorNew<CZorUiExpCmdArray>(control_.Get(), storage_.Get(), frozen.Get());
    commands_->Execute(static_cast<IZorUiExpCommand*>(all.Get()));
}
