// Stand-ins for what the realtime tabs reach outside the node tree: a
// runtime whose processes answer a posted command after a chosen number of
// fetches and record requests and stops, a trading-input entry over the
// runtime's in-memory records, a rate chart that records what it was given,
// and stock and portfolio nodes over the Ex base.
#pragma once

#include "client/runtime/Execution/MessageBox.h"
#include "client/runtime/Input/Config/PortParams.h"
#include "client/runtime/Input/Config/ProjectConfig.h"
#include "client/runtime/Input/PerformanceInfo.h"
#include "client/runtime/Port/RealtimePort/SymbolValue/SymbolPortValue.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/Integers.h"
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"
#include "desktop/Nodes/Trading/NodeStock.h"
#include "desktop/Nodes/Trading/NodeTrading.h"
#include "desktop/Nodes/Trading/RealtimeEntries.h"
#include "testing/Strings.h"
#include "testing/runtime/InputRecords.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "ui/Frame/Control/WinControl.h"
#include "ui/Frame/Window/Window.h"
#include "ui/Geometry/Rectangle.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qmde_test {

namespace pui = zor::platform::ui;

// One running procedure: the answer to the command posted to it comes on
// the given fetch (1 the first).
class CFakeProcess final : public CZorBaseImpl<CZorObject, IQmrtMessageBox> {
public:
    // FetchMessage hands out answer on the fetch whose count reaches onFetch. With onFetch 3,
    // fetches 1 and 2 return nothing.
    struct Reply {
        CZorPtr<IZorBase> answer;
        int onFetch = 1;
    };

    // replies_ points at the map owned by RealtimeStandIns and is read on every fetch, so replies
    // set after this process starts are still seen.
    explicit CFakeProcess(const std::map<int64_t, Reply>* replies) : replies_(replies) {}

    // Every request is recorded, whatever its shape. For an array of at least two elements,
    // element 0 (when it is an integer) becomes the command that selects the reply, and element 2,
    // when present, is kept as item. Always returns null, i.e. success.
    CZorPtr<IZorRc> PostRequest(IZorBase* request) override
    {
        const auto array = CZorPtr<IZorArray>::Query(request);
        requests.emplace_back(request);
        if (!array || array->GetCount() < 2)
            return nullptr;
        CZorPtr<IZorBase> element;
        array->Get(element, 0);
        if (const auto command = CZorPtr<IZorInteger>::Query(element))
            this->command = command->GetValue();
        if (array->GetCount() > 2)
            array->Get(item, 2);
        return nullptr;
    }
    // Each call counts a fetch and clears message. Until delivery, finished stays false. On fetch
    // number onFetch for the current command, the answer is handed out and finished is set. Every
    // later call reports finished with no message. A command with no reply never finishes.
    // Example: onFetch 3 gives the answer on the third call only.
    void FetchMessage(CZorPtr<IZorBase>& message, bool& finished) override
    {
        message.Reset();
        ++fetches;
        const auto reply = replies_->find(command);
        finished = delivered;
        if (delivered || reply == replies_->end() || fetches < reply->second.onFetch)
            return;
        message = reply->second.answer;
        delivered = finished = true;
    }
    // Stops are only counted. Tests compare stops with delivered to tell a cancelled request from
    // an answered one.
    void Stop() override { ++stops; }

    // These fields are public so tests can see what was posted, which command and item were taken,
    // and how often the process was fetched or stopped.
    std::vector<CZorPtr<IZorBase>> requests;
    int64_t command = 0;
    CZorPtr<IZorBase> item;
    int fetches = 0;
    int stops = 0;
    bool delivered = false;

private:
    ~CFakeProcess() override = default;
    const std::map<int64_t, Reply>* replies_;
};

// What the chart entry was asked to draw.
struct ChartCall {
    // One curve handed to the chart entry: its name, rate and deviation as read from a performance
    // info.
    struct Curve {
        std::u16string name;
        double rate = 0.0;
        double deviation = 0.0;
    };
    // The rectangle given to the chart entry, as left, top, right and bottom.
    int64_t left = 0;
    int64_t top = 0;
    int64_t right = 0;
    int64_t bottom = 0;
    uint64_t kind = 0;
    bool border = false;
    std::vector<Curve> curves;
};

// Installs itself in the three entries for its lifetime and puts the
// defaults back at its end.
class RealtimeStandIns {
public:
    // Each lambda captures this, so the object must stay in place; copying is deleted below. The
    // trading-input entry records each root key it is asked for and hands back input, which may be
    // null.
    RealtimeStandIns()
    {
        QmdeSetTradingInputEntry([this](IZorStnKey* root, CZorPtr<IQmrtTradingInput>& out) {
            roots.emplace_back(root);
            out = input;
            return CZorPtr<IZorRc>();
        });
        // When refuseStart is set, the start fails with code 1 and out is left null. Otherwise a
        // new process that shares the replies map is made and appended to processes, so the index
        // follows start order.
        QmdeSetRealtimeStartEntry([this](CZorPtr<IQmrtMessageBox>& out) {
            out.Reset();
            if (refuseStart)
                return ZorRcNew(ZOR_SITE("RealtimeDoubles.h:Start"), 1);
            processes.push_back(ZorNew<CFakeProcess>(&replies));
            out = processes.back();
            return CZorPtr<IZorRc>();
        });
        // The call is recorded with every non-null curve in order, first then second, so a call
        // with both curves has two entries in curves.
        QmdeSetRateChartEntry([this](IZorUiWindow* panel, IZorUiRectangle* rect, uint64_t id, bool border,
                                     uint64_t kind, IQmrtPerformanceInfo* first, IQmrtPerformanceInfo* second) {
            ChartCall call{rect->GetLeft(), rect->GetTop(), rect->GetRight(), rect->GetBottom(), kind, border, {}};
            for (IQmrtPerformanceInfo* curve : {first, second}) {
                if (!curve)
                    continue;
                CZorPtr<IZorString> name;
                curve->GetName(name);
                call.curves.push_back({ZorTestText(name), curve->GetRate(), curve->GetDeviation()});
            }
            charts.push_back(call);
            // A plain child window stands for the chart, registered as a
            // control so that its rectangle counts in the panel's client area.
            const auto parent = CZorPtr<IZorUiWinFrame>::Query(panel);
            // The child window uses the given control id as its child id, passed through the
            // menu-handle argument as a child window expects. Its size is right minus left and
            // bottom minus top.
            const pui::HWND chart = pui::CreateWindowExW(
                0, u"Static", u"", pui::WS_CHILD | pui::WS_VISIBLE, static_cast<int>(call.left),
                static_cast<int>(call.top), static_cast<int>(call.right - call.left),
                static_cast<int>(call.bottom - call.top), parent ? parent->GetHwnd() : nullptr,
                reinterpret_cast<pui::HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
            CZorPtr<IZorUiFrame> control;
            XZorUiWinControl::Wrap(chart, control);
            // The control is added only when the panel answers IZorUiWinContainer, which lets
            // tests find the chart by id.
            if (const auto container = CZorPtr<IZorUiWinContainer>::Query(panel))
                container->AddControl(id, control.Get());
            return CZorPtr<IZorRc>();
        });
    }
    // Passing nullptr to each setter puts the default entries back.
    ~RealtimeStandIns()
    {
        QmdeSetTradingInputEntry(nullptr);
        QmdeSetRealtimeStartEntry(nullptr);
        QmdeSetRateChartEntry(nullptr);
    }
    RealtimeStandIns(const RealtimeStandIns&) = delete;
    RealtimeStandIns& operator=(const RealtimeStandIns&) = delete;

    // A trading input whose strategy has results or not, with the project's
    // portfolio parameters (exposure as given).
    void SetInput(bool hasResults, double exposure = 1.0)
    {
        // Only exposure varies between tests. It enters the hold-period and implied-rate numbers
        // the tests check.
        const auto params = ZorNew<CQmrtPortParams>(2.0, 1.0, exposure, 1.0);
        QmrtTestProjectFields project;
        project.config = ZorNew<CQmrtProjectConfig>(1, params->AsBase(), 7);
        QmrtTestTradingFields fields;
        fields.projectInput = ZorNew<CQmrtTestProjectInput>(project);
        fields.hasResults = hasResults;
        // Replaces input, so the next trading-input request gets this input.
        input = ZorNew<CQmrtTestTradingInput>(fields);
    }
    void Answer(int64_t command, CZorPtr<IZorBase> answer, int onFetch = 1)
    {
        // Replies are keyed by command, so a second call for the same command overwrites the
        // first. Processes already started see the change because they read the shared map.
        replies[command] = {std::move(answer), onFetch};
    }
    // A symbol port value with a null first argument; implied defaults to 0.
    static CZorPtr<IZorBase> Value(double value, double rate, double deviation, double implied = 0.0)
    {
        return CZorPtr<IZorBase>(ZorNew<CQmrtSymbolPortValue>(nullptr, value, rate, deviation, implied)->AsBase());
    }
    static CZorPtr<IZorBase> Total(double value) { return CZorPtr<IZorBase>(ZorNew<CZorReal>(value)->AsBase()); }
    // A return code used as a message, so a process can answer a command with a failure.
    static CZorPtr<IZorBase> Failure()
    {
        return CZorPtr<IZorBase>(static_cast<IZorBase*>(ZorRcNew(ZOR_SITE("RealtimeDoubles.h:Failure"), 2).Get()));
    }

    CZorPtr<IQmrtTradingInput> input;
    std::map<int64_t, CFakeProcess::Reply> replies;
    // One entry for each successful start, in start order.
    std::vector<CZorPtr<CFakeProcess>> processes;
    // The root key of each trading-input request, in order.
    std::vector<CZorPtr<IZorStnKey>> roots;
    std::vector<ChartCall> charts;
    // When true, the next start fails.
    bool refuseStart = false;
};

inline constexpr uint64_t kStockDoubleClassId = 0x2d0b7c31e5f0a946;
inline constexpr uint64_t kPortDoubleClassId = 0x6e1a93d0c47b28f5;

class CStockDouble final : public CZorBaseImpl<CQmdeTreeViewNodeEx, IQmdeNodeStock> {
public:
    // The symbol is the node's text, so GetSymbol returns the text given here. shares and
    // showImplied stay fixed for the node's life.
    CStockDouble(std::u16string_view symbol, double shares, bool showImplied = false)
        : CZorBaseImpl(nullptr, XZorString::Of(symbol).Get(), kQmdeStockImage), shares_(shares),
          showImplied_(showImplied)
    {
    }
    uint64_t GetClassId() override { return kStockDoubleClassId; }
    void GetSymbol(CZorPtr<IZorString>& out) override { GetText(out); }
    double GetShares() override { return shares_; }
    uint64_t GetKind() override { return kQmdeStockKindStock; }
    bool GetShowImplied() override { return showImplied_; }

private:
    ~CStockDouble() override = default;
    double shares_;
    bool showImplied_;
};

class CPortDouble final : public CZorBaseImpl<CQmdeTreeViewNodeEx, IQmdeNodePort> {
public:
    // Adds nothing to the base node beyond its class id and the Portfolio text.
    CPortDouble() : CZorBaseImpl(nullptr, XZorString::Of(u"Portfolio").Get(), kQmdePortImage) {}
    uint64_t GetClassId() override { return kPortDoubleClassId; }

private:
    ~CPortDouble() override = default;
};

} // namespace qmde_test
