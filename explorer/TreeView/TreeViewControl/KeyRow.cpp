/*
 * Forwards each display query of a tree row to the node stored under the row's key, and answers
 * zero images, no children or an empty text when the key holds no node. ZorUiExpRowKey goes the
 * other way, from an item or param the tree hands back to the key it carries.
 */
#include "explorer/TreeView/TreeViewControl/KeyRow.h"

#include "core/common/Values/String.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"

uint64_t CZorUiExpKeyRow::GetImage(uint64_t stateWord)
{
    const auto node = ZorUiExpNodeOf(key_.Get());
    return node ? node->GetImage(stateWord) : 0;
}

uint64_t CZorUiExpKeyRow::GetOverlayImage(uint64_t stateWord)
{
    const auto node = ZorUiExpNodeOf(key_.Get());
    return node ? node->GetOverlayImage(stateWord) : 0;
}

bool CZorUiExpKeyRow::HasChildren()
{
    const auto node = ZorUiExpNodeOf(key_.Get());
    return node && node->HasChildren();
}

void CZorUiExpKeyRow::GetText(CZorPtr<IZorString>& out)
{
    // Cleared first, so a key without a node hands back null rather than whatever the caller's
    // pointer held.
    out.Reset();
    if (const auto node = ZorUiExpNodeOf(key_.Get()))
        node->GetText(out);
}

void CZorUiExpKeyRow::GetSecondText(CZorPtr<IZorString>& out)
{
    out.Reset();
    if (const auto node = ZorUiExpNodeOf(key_.Get()))
        node->GetSecondText(out);
}

CZorPtr<IZorStnKey> ZorUiExpRowKey(IZorBase* item)
{
    // The query fails for anything that is not a row item, such as a node given directly, and
    // those answer null.
    const auto row = CZorPtr<IZorUiExpKeyRow>::Query(item);
    if (!row)
        return nullptr;
    CZorPtr<IZorStnKey> key;
    row->GetKey(key);
    return key;
}
