// XQmdeTreeNodeControl: reading a project tree as a whole through its storage
// keys: the formula sources a model or a link stands for (links followed,
// circles refused), their composed text, where a node sits, the first node
// of a kind, the top of a tree, and whether any model holds results. None of
// them changes the tree.
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Broker/NodeBroker.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/Nodes/Trading/NodeTrading.h"

#include <cstdint>

struct IZorArray;
struct IZorStnKey;
struct IZorString;

// What callers show in place of a text whose collection failed.
inline constexpr const char16_t* kQmdeCircularSourceText = u"// *** ERROR: reference onto itself ***\r\n";

struct XQmdeTreeNodeControl {
    // The keys of the source and special-source nodes from start on (its
    // following siblings too with followSiblings), in tree order, links
    // replaced by what their targets stand for. False, nothing handed out,
    // for a circle through links or a deleted node on the way; out may be
    // null to make only the check.
    static bool CollectSources(IZorStnKey* start, bool followSiblings, CZorPtr<IZorArray>* out);
    // The collected nodes' texts one after another, without separator.
    static bool ComposeSourceText(IZorStnKey* start, CZorPtr<IZorString>& out, bool followSiblings);
    // "$/" and the labels from the top down to the node, joined by "/";
    // "(deleted) " and the label for a deleted node; "" for no key.
    static CZorPtr<IZorString> GetNodeLabelText(IZorStnKey* key);
    // The first node of the kind in pre-order over start, its subtree, and
    // start's following siblings with theirs; null when there is none.
    static CZorPtr<IZorStnKey> FindModellingKey(IZorStnKey* start);
    static CZorPtr<IZorStnKey> FindTradingKey(IZorStnKey* start);
    static CZorPtr<IZorStnKey> FindBrokerKey(IZorStnKey* start);
    static CZorPtr<IZorStnKey> FindPortKey(IZorStnKey* start);
    // The top key of the tree that holds the key.
    static CZorPtr<IZorStnKey> WalkToRoot(IZorStnKey* key);
    // Whether a model node at start or below holds optimization results.
    static bool HasOptimizationResults(IZorStnKey* start);
};
