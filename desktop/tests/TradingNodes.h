// What the broker and instruction tests share: instructions, standard
// parameters and brokers made as the application makes them, and what a
// portfolio or broker node holds.
#pragma once

#include "client/runtime/Port/PortInstruction.h"
#include "core/common/Object/Comparable.h"
#include "core/common/System/Times/Date.h"
#include "desktop/Nodes/Broker/BrokerNode.h"
#include "desktop/Nodes/Broker/StdBrokerParams.h"
#include "desktop/Nodes/Instruction/ManualInstructionNode.h"
#include "desktop/Nodes/Trading/NodeStock.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "testing/NumberText.h"
#include "testing/Strings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qmde_test {

inline CZorPtr<IQmrtPortInstruction> Instruction(std::u16string_view symbol, int32_t side, uint64_t shares,
                                                 double proceeds = -1234.5)
{
    const auto date = ZorNew<CZorDate>(1700000000, 0);
    return CZorPtr<IQmrtPortInstruction>(ZorNew<CQmrtPortInstruction>(XZorString::Of(symbol).Get(), side, 0, shares,
                                                                      proceeds, static_cast<IZorDate*>(date.Get()))
                                             .Get());
}

inline CZorPtr<CQmdeNodeManualInstruction> InstructionNode(const CZorPtr<IQmrtPortInstruction>& instruction,
                                                           IZorBase* nodeId = nullptr)
{
    return ZorNew<CQmdeNodeManualInstruction>(nodeId, instruction.Get());
}

// The parameters of a new project unless told otherwise.
inline CZorPtr<IQmdeBrokerParams> StdParams(double baseCost = 4.0, double perShareCost = 0.001,
                                            IZorBase* first = nullptr, IZorBase* second = nullptr)
{
    return CZorPtr<IQmdeBrokerParams>(ZorNew<CQmdeStdBrokerParams>(baseCost, perShareCost, first, second, 0).Get());
}

inline CZorPtr<CQmdeNodeBroker> Broker(double maximumCost = 0.1, CZorPtr<IQmdeBrokerParams> params = StdParams())
{
    return ZorNew<CQmdeNodeBroker>(nullptr, maximumCost, params.Get());
}

inline std::u16string LabelOf(IZorUiExpTreeNode* node)
{
    CZorPtr<IZorString> text;
    node->GetText(text);
    return ZorTestText(text);
}

// Equal in value, as the property's commit compares.
inline bool SameValue(IZorBase* a, IZorBase* b)
{
    return ZorComparable::Compare(a, b) == 0;
}

// Amounts of money and shares are written, and so compared, to the millionth.
inline constexpr int kHeldDecimals = 6;

inline std::u16string Held(std::u16string_view label, double amount)
{
    const std::string number = ZorFixedText(amount, kHeldDecimals);
    return std::u16string(label) + u"=" + std::u16string(number.begin(), number.end());
}

// Each child as its label, cash and stock items as Held writes them.
inline std::vector<std::u16string> HeldChildren(IZorStnKey* parent)
{
    std::vector<std::u16string> out;
    CZorPtr<IZorArray> keys;
    XZorUiExpTreeControl::GetChildren(0, parent, keys);
    for (uint64_t i = 0; keys && i < keys->GetCount(); ++i) {
        CZorPtr<IZorBase> element;
        keys->Get(element, i);
        const auto node = ZorUiExpNodeOf(CZorPtr<IZorStnKey>::Query(element).Get());
        const std::u16string label = LabelOf(node.Get());
        if (const auto cash = CZorPtr<IQmdeNodeCash>::Query(node))
            out.push_back(Held(label, cash->GetAmount()));
        else if (const auto stock = CZorPtr<IQmdeNodeStock>::Query(node))
            out.push_back(Held(label, stock->GetShares()));
        else
            out.push_back(label);
    }
    return out;
}

inline CZorPtr<IQmdeStdBrokerParams> StdParamsOf(IQmdeNodeBroker* broker)
{
    CZorPtr<IQmdeBrokerParams> params;
    broker->GetBrokerParams(params);
    return CZorPtr<IQmdeStdBrokerParams>::Query(params);
}

} // namespace qmde_test
