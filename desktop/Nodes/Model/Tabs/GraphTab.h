// CQmdeModelGraphCallback: the model's "Graph" tab. It evaluates the model's
// own graph definitions (Graph1( Symbol ), Graph2( Symbol ), ...) for one
// stock symbol with test values of the model's optimization variables and
// draws them in an XY graph with a date axis; a model that defines no graphs
// or does not compile shows a text instead. The symbol and the test values
// stay in the tab until the model's property is applied.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "desktop/Dialogs/Symbol/ModelGraph.h"
#include "desktop/Nodes/Model/Tabs/StoredTestValue.h"
#include "desktop/Nodes/Tabs/NodeTab.h"
#include "platform/ui/Types.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "ui/Frame/Control/Drawing/XyGraph/XyGraphCallback.h"
#include "ui/Frame/Control/Drawing/XyGraph/XyGraphControl.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Geometry/Rectangle.h"

#include <cstdint>

struct IQmdeNodeModel;

class CQmdeModelGraphCallback final : public CQmdeNodeTab<IZorStnKey, IQmdeModelGraph, IZorUiXyGraphCallback> {
public:
    static constexpr uint64_t kClassId = 0x6320f7c6e8d666e6;
    static constexpr uint16_t kTemplateId = 138;
    static constexpr uint64_t kZoomIn = 1006;
    static constexpr uint64_t kZoomOut = 1007;
    static constexpr uint64_t kSymbolButton = 1041;
    static constexpr uint64_t kVariablesButton = 1042;
    static constexpr uint64_t kSymbolEdit = 1043;
    static constexpr uint64_t kGroupBox = 1044;
    static constexpr uint64_t kGraphArea = 65000;

    // Starts from the node's stored symbol and test values.
    explicit CQmdeModelGraphCallback(IZorStnKey* key);

    static void AddResources(zor::platform::ui::HINSTANCE instance);

    void OnCreate() override;
    bool OnCommand(uint64_t command) override;

    [[nodiscard]] CZorPtr<IZorRc> GetTestValues(CZorPtr<IZorObjectMap>& discrete, CZorPtr<IZorObjectMap>& real) override;
    void SetTestValues(IZorBase* discrete, IZorBase* real) override;
    void GetDiscreteCounts(CZorPtr<IZorObjectMap>& out) override { out = counts_; }
    void GetSymbol(CZorPtr<IZorString>& out) override { out = symbol_; }
    void SetSymbol(IZorBase* text) override { symbol_ = CZorPtr<IZorString>::Query(text); }

    // The series' x values are seconds since 2000-01-01 00:00 UTC; the ticks
    // are dates of the US Eastern zone.
    CZorPtr<IZorArray> GetXTicks(double min, double max, uint64_t count) override;

    // Rebuilds what stands under the graph area: the graph or the message.
    void BuildGraphArea();
    // The graph lines of the model for the tab's symbol ("^GSPC" when it
    // has none yet) and test values.
    [[nodiscard]] CZorPtr<IZorRc> BuildGraphs(CZorPtr<IZorArray>& series);
    // Brings the test values in line with the model's variables: values of
    // variables the model still has stay, new ones get their defaults, the
    // rest are dropped; an error leaves them as they are.
    void UpdateTestValues();
    // Default test values of the model's variables, and each discrete
    // variable's number of values.
    [[nodiscard]] CZorPtr<IZorRc> ReadModelVariables(CZorPtr<IZorObjectMap>& discrete, CZorPtr<IZorObjectMap>& real,
                                                     CZorPtr<IZorObjectMap>& counts);

    // For those who look at what the tab shows.
    IZorUiXyGraphControl* GraphControl() const noexcept { return graph_.Get(); }
    IZorUiEditControl* MessageControl() const noexcept { return message_.Get(); }

private:
    ~CQmdeModelGraphCallback() override = default;

    CZorPtr<IQmdeNodeModel> Model();
    void ShowGraph(IZorUiRectangle* area, IZorArray* series);
    void ShowMessage(IZorUiRectangle* area, IZorRc* error);
    void ShowSymbol();
    void OpenSymbolDialog();
    void OpenVariablesDialog();

    CZorPtr<IZorUiXyGraphControl> graph_;
    CZorPtr<IZorUiEditControl> message_;
    QmdeTestValueMaps values_;
    CZorPtr<IZorObjectMap> counts_;
    CZorPtr<IZorRc> variablesError_;
    CZorPtr<IZorString> symbol_;
};

// The default test value of a discrete variable: its index mean cut toward
// zero and held to 0 .. count - 1 while still a double.
int64_t QmdeDefaultDiscreteIndex(double indexMean, uint64_t count);
// The default of a real variable from the bounds it has.
double QmdeDefaultRealValue(bool hasMin, double min, bool hasMax, double max);
