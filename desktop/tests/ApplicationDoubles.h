// What tests of the application object share: a fixture base that lets the
// economic-series family make its process-wide lock before a test counts
// its live objects, and a project control that records window titles.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/String.h"
#include "explorer/Project/ProjectInterfaces.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"
#include "network/EconomicSeries/EconomicDriver.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "testing/ui/UiLockMade.h"
#include "ui/Frame/Window/Window.h"

#include <string>
#include <vector>

namespace qmde_test {

// The first economic-series driver of a process makes its family's lock,
// which stays for the process; the application makes one.
class SeriesLockMade : public UiLockMade {
protected:
    SeriesLockMade() { (void)QmfeCreateTimeSeriesDriver(); }
};

class CTitleControl final : public CZorBaseImpl<CZorObject, IZorUiExpProjectControl> {
public:
    // u"<null>" for a null title.
    std::vector<std::u16string> titles;

    void RefreshNode(IZorStnKey*, bool) override {}
    bool RemoveNode(IZorStnKey*, CZorPtr<IZorArray>*) override { return false; }
    bool InsertNode(IZorStnKey*, IZorStnKey*, IZorStnKey*, IZorStnKey*) override { return false; }
    void ExpandNode(IZorStnKey*, bool) override {}
    bool IsNodeExpanded(IZorStnKey*) override { return false; }
    void ShowProperties(IZorBase*) override {}
    void SelectNode(IZorBase*) override {}
    bool CommitEdits() override { return true; }
    void GetVisibleKeys(CZorPtr<IZorArray>& out) override { out.Reset(); }
    bool ExecuteCommand(IZorUiExpCommand*) override { return false; }
    void GetProjectPath(CZorPtr<IZorString>& out) override { out.Reset(); }
    bool CommitAndSave() override { return false; }
    CZorPtr<IZorRc> OpenPath(const char16_t*) override { return nullptr; }
    void ShowErrorBox(IZorString*, IZorString*) override {}
    void GetWindow(CZorPtr<IZorUiWindow>& out) override { out.Reset(); }
    void GetShownKey(CZorPtr<IZorStnKey>& out) override { out.Reset(); }
    void GetShownProperty(CZorPtr<IZorUiExpProperty>& out) override { out.Reset(); }
    void GetPropertiesFrame(CZorPtr<IZorUiFrame>& out) override { out.Reset(); }
    void ShowProgressBar(IZorBase*) override {}
    void SetTitle(IZorString* title) override
    {
        titles.emplace_back(title ? std::u16string(XZorString::View(title)) : u"<null>");
    }
    void GetSelectedKey(CZorPtr<IZorStnKey>& out) override { out.Reset(); }

private:
    ~CTitleControl() override = default;
};

} // namespace qmde_test
