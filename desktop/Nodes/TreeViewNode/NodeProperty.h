// CQmdeNodeProperty: what every kind's property object shares: the node it
// edits and either one panel or the tabs that show it. A kind supplies Apply,
// which builds the replacement node (same kind, same node id) when the pane
// shows values that differ from the node's.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"
#include "ui/Frame/Window/WindowCallback.h"

#include <cstdint>
#include <utility>

class CQmdeNodeProperty : public CZorBaseImpl<CZorObject, IZorUiExpProperty> {
public:
    // classId is what the property answers as its class. One of panel and
    // tabs is given; node may be the node or its key.
    CQmdeNodeProperty(uint64_t classId, CZorPtr<IZorBase> node, CZorPtr<IZorUiPanelCallback> panel,
                      CZorPtr<IZorArray> tabs) noexcept
        : node_(std::move(node)), panel_(std::move(panel)), tabs_(std::move(tabs)), classId_(classId)
    {
    }

    uint64_t GetClassId() override { return classId_; }
    void GetPanel(CZorPtr<IZorUiPanelCallback>& out) override { out = panel_; }
    void GetTabs(CZorPtr<IZorArray>& out) override { out = tabs_; }
    uint64_t GetSelectedTab() override { return 0; }
    void SetSelectedTab(uint64_t) override {}

protected:
    ~CQmdeNodeProperty() override = default;

    // The node being edited; Apply makes a replacement the new one.
    CZorPtr<IZorBase> node_;

private:
    CZorPtr<IZorUiPanelCallback> panel_;
    CZorPtr<IZorArray> tabs_;
    uint64_t classId_;
};
