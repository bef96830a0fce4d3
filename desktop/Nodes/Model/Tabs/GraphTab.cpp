/*
 * Drives the model's Graph tab: a toolbar with zoom, a symbol field and dialogs above a group-box
 * line. Below that line sits either an XY graph of the series the runtime builds from the model's
 * sources, symbol and test values, or a read-only text with a compile error or help on defining
 * graphs. The callback reaches the model only through its key and takes its initial graph values
 * and symbol from it at construction. It rebuilds the whole area on creation and after an accepted
 * symbol or variables dialog. Each time a graph is shown, the test values are reconciled against
 * the variables the model now declares. GetTestValues hands the result, with any error from
 * reading those variables, to the pane's commit.
 */
#include "desktop/Nodes/Model/Tabs/GraphTab.h"

#include "client/runtime/Input/RuntimeInputs.h"
#include "client/runtime/Interface/RuntimeInterface.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/System/Times/Date.h"
#include "core/common/System/Times/TimeValue.h"
#include "core/common/System/Times/TimeZone.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"
#include "core/common/Values/String.h"
#include "desktop/Dialogs/Symbol/SymbolDialog.h"
#include "desktop/Dialogs/TestValues/UtVariablesDialog.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Model/Tabs/ModelVariablesReader.h"
#include "desktop/Nodes/Tabs/CompileErrorText.h"
#include "desktop/Nodes/Tabs/MonospaceFont.h"
#include "desktop/Nodes/Tabs/NodeUnderKey.h"
#include "desktop/Nodes/Tabs/PanelEdits.h"
#include "desktop/Nodes/Tabs/PanelTemplate.h"
#include "desktop/Nodes/Tabs/TemplateItems.h"
#include "model/Optimization/DiscreteVariable.h"
#include "model/Optimization/RealVariable.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Styles.h"
#include "project/storage/Storage/StorageInterfaces.h"
#include "ui/Frame/Control/Drawing/XyGraph/Axis/DateAxisTicks.h"
#include "ui/Frame/Control/Edit/EditControl.h"
#include "ui/Frame/Control/Text/TextControl.h"
#include "ui/Frame/Window/Dialog/Dialog.h"

#include <algorithm>
#include <cmath>

namespace pui = zor::platform::ui;

namespace {

// Shown when no series were built and no error came back.
constexpr const char16_t* kNoGraphsText =
    u"\r\n*** No Graphs defined. ***\r\n\r\nTo draw a graph, please define symbols\r\n\r\n\tGraph1( Symbol ),\r\n"
    u"\tGraph2( Symbol ),\r\n\t...\r\n\r\nfor example:\r\n\r\nGraph1( Symbol ) =\r\n{\r\n\tGraph.LineTo\r\n\t(\r\n"
    u"\t\tValue: PriceChangeRate( Symbol )\r\n\t);\r\n};\r\n";
// Used when no symbol is held at build time, and then kept in symbol_.
constexpr const char16_t* kDefaultSymbol = u"^GSPC";

pui::DialogItemTemplate Button(uint64_t id, const char16_t* text, int x, int y, int cx, int cy)
{
    // A visible tab-stop push button whose control id is the command id.
    return {u"Button", text, static_cast<int>(id), x, y, cx, cy, pui::WS_VISIBLE | pui::WS_TABSTOP, 0};
}

// Seconds to whole microseconds, held to what 64 bits carry.
int64_t Microseconds(double seconds)
{
    const double us = seconds * ZorMicrosecondsPerSecond;
    // NaN fails us == us and gives 0.
    if (!(us == us))
        return 0;
    // The bounds lie just inside the int64 range of about 9.22e18, so the cast never overflows;
    // beyond them the value is clamped, e.g. an infinite time gives INT64_MAX.
    if (us >= 9.2e18)
        return INT64_MAX;
    if (us <= -9.2e18)
        return INT64_MIN;
    return static_cast<int64_t>(us);
}

// The value the current map holds for each name of the defaults, else the
// default; a discrete index outside the variable's values counts as absent.
CZorPtr<IZorObjectMap> Reconcile(IZorObjectMap* defaults, IZorObjectMap* current, IZorObjectMap* counts)
{
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    // Only names of the defaults appear in the result, so stored values of variables the model no
    // longer declares are dropped; null defaults give an empty map.
    if (defaults) {
        CZorPtr<IZorObjectMapCursor> cursor;
        defaults->NewCursor(cursor);
        for (cursor->Reset(); cursor->Next();) {
            CZorPtr<IZorBase> name;
            CZorPtr<IZorBase> value;
            cursor->GetKey(name);
            cursor->GetValue(value);
            // A stored value replaces the default when QmdeStoredTestValue returns one; counts
            // lets it turn down a discrete index out of range.
            if (const auto kept = QmdeStoredTestValue(current, name.Get(), counts))
                value = kept;
            if (!value)
                ZOR_TRACE();
            b->Set(name.Get(), value.Get());
        }
    }
    CZorPtr<IZorObjectMap> out;
    XZorObjectMap::Freeze(b, out);
    return out;
}

} // namespace

int64_t QmdeDefaultDiscreteIndex(double indexMean, uint64_t count)
{
    // No values, or a mean not above 0 (NaN included), give index 0.
    if (count == 0 || !(indexMean > 0.0))
        return 0;
    // Truncates, then clamps to the last index; e.g. mean 2.7 with 5 values gives 2, and mean 7.2
    // with 5 values gives 4.
    const double cut = std::trunc(indexMean);
    if (cut >= static_cast<double>(count))
        return static_cast<int64_t>(count - 1);
    return static_cast<int64_t>(cut);
}

double QmdeDefaultRealValue(bool hasMin, double min, bool hasMax, double max)
{
    // Bounds both ways give the midpoint, e.g. min 2 and max 6 give 4. A single bound gives a
    // value half a unit inside it, e.g. min 2 alone gives 2.5. No bound gives 0.
    if (hasMin && hasMax)
        return (min + max) * 0.5;
    if (hasMin)
        return min + 0.5;
    if (hasMax)
        return max - 0.5;
    return 0.0;
}

CQmdeModelGraphCallback::CQmdeModelGraphCallback(IZorStnKey* key)
    : CQmdeNodeTab(key, {.classId = kClassId, .templateId = kTemplateId})
{
    // With no model under the key, values_ and symbol_ start null.
    if (const auto model = Model()) {
        model->GetGraphValues(values_.discrete, values_.real);
        model->GetGraphSymbol(symbol_);
    }
}

void CQmdeModelGraphCallback::AddResources(pui::HINSTANCE instance)
{
    // The thin group box is a separator line; BuildGraphArea places the graph below its bottom
    // edge.
    QmdeAddPanelTemplate(instance, kTemplateId, 330, 226,
                         {Button(kZoomIn, u"Zoom In...", 7, 7, 50, 14), Button(kZoomOut, u"Zoom Out", 61, 7, 50, 14),
                          QmdeRightText(u"Symbol:", 115, 10, 30, 8), QmdeEditField(kSymbolEdit, 148, 8, 60, 12, true),
                          Button(kSymbolButton, u"...", 210, 7, 16, 14),
                          Button(kVariablesButton, u"Variables...", 240, 7, 60, 14),
                          pui::DialogItemTemplate{u"Button", u"", static_cast<int>(kGroupBox), 7, 22, 316, 4,
                                                  pui::WS_VISIBLE | pui::BS_GROUPBOX, 0}});
}

CZorPtr<IQmdeNodeModel> CQmdeModelGraphCallback::Model()
{
    return QmdeNodeUnderKey<IQmdeNodeModel>(held_.Get());
}

void CQmdeModelGraphCallback::OnCreate()
{
    BuildGraphArea();
    ShowSymbol();
    // The anchor goes on whichever control BuildGraphArea created with id kGraphArea, graph or
    // message.
    if (panel_)
        panel_->SetAnchor(kGraphArea, false, false, true, true);
}

bool CQmdeModelGraphCallback::OnCommand(uint64_t command)
{
    switch (command) {
    case kZoomIn:
        // Zoom commands stay unhandled while the message text stands in for the graph.
        if (!graph_)
            return false;
        graph_->StartZoom();
        return true;
    case kZoomOut:
        if (!graph_)
            return false;
        graph_->ZoomOut();
        return true;
    case kSymbolButton:
        OpenSymbolDialog();
        return true;
    case kVariablesButton:
        OpenVariablesDialog();
        return true;
    default:
        return false;
    }
}

void CQmdeModelGraphCallback::BuildGraphArea()
{
    if (!panel_)
        return;
    CZorPtr<IZorUiPoint> size;
    panel_->GetClientSize(size);
    // The old graph and the old message are both destroyed first, so a rebuild never leaves two
    // controls with id kGraphArea.
    if (graph_)
        graph_->Destroy();
    graph_.Reset();
    if (const auto frame = CZorPtr<IZorUiFrame>::Query(message_))
        frame->Destroy();
    message_.Reset();
    CZorPtr<IZorUiFrame> group;
    panel_->GetControl(kGroupBox, group);
    CZorPtr<IZorUiRectangle> box;
    if (group)
        group->GetRectangle(box);
    // Without the group box or the client size nothing is shown.
    if (!box || !size) {
        ZOR_TRACE();
        return;
    }
    CZorPtr<IZorArray> series;
    CZorPtr<IZorRc> error = BuildGraphs(series);
    const int64_t left = box->GetLeft();
    const int64_t bottom = box->GetBottom();
    // The area runs from the box's left edge, 2 below its bottom, to 2 short of the client size,
    // and is held to at least 2 units each way. E.g. client 300 by 200 with box left 10 and bottom
    // 30 gives corners 10,32 and 298,198.
    const auto area = ZorNew<CZorUiRectangle>(left, bottom + 2, std::max(size->GetX() - 2, left + 2),
                                              std::max(size->GetY() - 2, bottom + 4));
    // Any series shows the graph even when an error came back; otherwise the error or the help
    // text is shown.
    if (series && series->GetCount() > 0)
        ShowGraph(area.Get(), series.Get());
    else
        ShowMessage(area.Get(), error.Get());
}

CZorPtr<IZorRc> CQmdeModelGraphCallback::BuildGraphs(CZorPtr<IZorArray>& series)
{
    series.Reset();
    const auto model = Model();
    if (!model) {
        // After OnDetach nothing is evaluated any more.
        ZOR_TRACE();
        // A null return code with no series leads to the help text.
        return nullptr;
    }
    CZorPtr<IZorAcStdSourceFactory> sources;
    CZorPtr<IQmrtInterface> runtime;
    if (CZorPtr<IZorRc> rc = QmdeGetModelSources(model.Get(), sources, runtime))
        return rc;
    // No sources and no error likewise lead to the help text.
    if (!sources)
        return nullptr;
    // Storing the default in symbol_ lets ShowSymbol display it and later builds reuse it.
    if (!symbol_)
        symbol_ = XZorString::Of(kDefaultSymbol);
    return runtime->BuildModelGraph(sources.Get(), symbol_.Get(), values_.discrete.Get(), values_.real.Get(), series);
}

void CQmdeModelGraphCallback::ShowGraph(IZorUiRectangle* area, IZorArray* series)
{
    // Reconciling here, after BuildGraphs read values_, takes effect on the next build.
    ShowSymbol();
    UpdateTestValues();
    ZorUiXyGraphParameters parameters;
    parameters.parent.Assign(static_cast<IZorUiWindow*>(panel_.Get()));
    parameters.callback.Assign(static_cast<IZorUiXyGraphCallback*>(this));
    parameters.rectangle.Assign(area);
    parameters.series.Assign(series);
    parameters.controlId = kGraphArea;
    graph_ = XZorUiXyGraphControl::Create(parameters);
}

void CQmdeModelGraphCallback::ShowMessage(IZorUiRectangle* area, IZorRc* error)
{
    // Zoom and Variables need a graph; the symbol button stays enabled so another symbol can be
    // tried.
    for (const uint64_t id : {kZoomIn, kZoomOut, kVariablesButton}) {
        CZorPtr<IZorUiFrame> button;
        panel_->GetControl(id, button);
        if (button)
            button->Enable(false);
    }
    ZorUiTextControlParams params;
    params.parent.Assign(static_cast<IZorUiWindow*>(panel_.Get()));
    params.rectangle.Assign(area);
    // An error shows its compile text under a heading; otherwise the help on defining graphs is
    // shown.
    params.text = error ? QmdeCompileErrorText(u"*** Error compiling the graph sources: ***", error)
                        : XZorString::Of(kNoGraphsText);
    params.controlId = static_cast<int32_t>(kGraphArea);
    params.multiLine = true;
    params.readOnly = true;
    params.border = true;
    XZorUiEditControl::Create(params, message_);
    (void)QmdeSetMonospaceFont(CZorPtr<IZorUiFrame>::Query(message_).Get());
}

void CQmdeModelGraphCallback::ShowSymbol()
{
    if (!panel_)
        return;
    if (const auto edit = QmdePanelControl<IZorUiEditControl>(panel_.Get(), kSymbolEdit))
        edit->SetText(symbol_ ? symbol_->GetText() : u"");
}

void CQmdeModelGraphCallback::UpdateTestValues()
{
    CZorPtr<IZorObjectMap> discrete;
    CZorPtr<IZorObjectMap> real;
    CZorPtr<IZorObjectMap> counts;
    // The error is kept for GetTestValues; on error values_ keep their previous content.
    variablesError_ = ReadModelVariables(discrete, real, counts);
    if (variablesError_)
        return;
    // Discrete values are checked against counts, so an index beyond a variable's values falls
    // back to its default.
    values_.discrete = Reconcile(discrete.Get(), values_.discrete.Get(), counts.Get());
    values_.real = Reconcile(real.Get(), values_.real.Get(), nullptr);
    counts_ = counts;
}

CZorPtr<IZorRc> CQmdeModelGraphCallback::ReadModelVariables(CZorPtr<IZorObjectMap>& discrete,
                                                            CZorPtr<IZorObjectMap>& real,
                                                            CZorPtr<IZorObjectMap>& counts)
{
    discrete.Reset();
    real.Reset();
    counts.Reset();
    CZorPtr<IZorArray> discreteVariables;
    CZorPtr<IZorArray> realVariables;
    // A failing read returns its error with all three outs null.
    if (CZorPtr<IZorRc> rc = QmdeReadModelVariables(Model().Get(), discreteVariables, realVariables, nullptr))
        return rc;
    XZorObjectMap::Builder defaults;
    XZorObjectMap::Builder numbers;
    XZorObjectMap::New(defaults);
    XZorObjectMap::New(numbers);
    // An unnamed discrete variable stops the reading: discrete and counts keep the variables
    // before it, and real stays null.
    bool named = true;
    for (uint64_t k = 0; named && discreteVariables && k < discreteVariables->GetCount(); ++k) {
        const auto variable = ZorArrayGetAs<IQmcxDiscreteVariable>(discreteVariables.Get(), k);
        CZorPtr<IZorString> name;
        if (variable)
            variable->GetId(name);
        if (!name) {
            ZOR_TRACE();
            named = false;
            break;
        }
        const uint64_t count = variable->GetCount();
        // Each discrete variable stores its default index and, under the same name, its number of
        // values.
        const int64_t index = QmdeDefaultDiscreteIndex(variable->GetIndexMean(), count);
        defaults->Set(name.Get(), ZorNew<CZorInteger>(index)->AsBase());
        numbers->Set(name.Get(), ZorNew<CZorInteger>(static_cast<int64_t>(count))->AsBase());
    }
    XZorObjectMap::Freeze(defaults, discrete);
    XZorObjectMap::Freeze(numbers, counts);
    if (!named)
        return nullptr;
    // The builder is reused for the real defaults once the discrete map is frozen.
    XZorObjectMap::New(defaults);
    for (uint64_t k = 0; realVariables && k < realVariables->GetCount(); ++k) {
        const auto variable = ZorArrayGetAs<IQmcxRealVariable>(realVariables.Get(), k);
        CZorPtr<IZorString> name;
        if (variable)
            variable->GetId(name);
        if (!name) {
            ZOR_TRACE();
            break;
        }
        double min = 0.0;
        double max = 0.0;
        const bool hasMin = variable->GetMin(&min);
        const bool hasMax = variable->GetMax(&max);
        // A missing bound leaves min or max at 0, which QmdeDefaultRealValue then ignores.
        defaults->Set(name.Get(), ZorNew<CZorReal>(QmdeDefaultRealValue(hasMin, min, hasMax, max))->AsBase());
    }
    XZorObjectMap::Freeze(defaults, real);
    return nullptr;
}

CZorPtr<IZorArray> CQmdeModelGraphCallback::GetXTicks(double min, double max, uint64_t count)
{
    const CZorPtr<IZorTimeZone> eastern = XZorTimeZone::NewNorthAmerica(1);
    ZorUiXyDateAxisRequest request;
    // The axis range arrives in seconds and is turned into dates in the zone built above before
    // ticks are placed.
    request.start = CZorDate::FromUtcValue(Microseconds(min), eastern.Get());
    request.end = CZorDate::FromUtcValue(Microseconds(max), eastern.Get());
    request.count = count;
    return ZorUiXyDateAxisTicks(request);
}

CZorPtr<IZorRc> CQmdeModelGraphCallback::GetTestValues(CZorPtr<IZorObjectMap>& discrete, CZorPtr<IZorObjectMap>& real)
{
    // Hands out the held values even when reading variables failed; Apply then ignores them
    // because the error is non-null.
    values_.Get(discrete, real);
    return variablesError_;
}

void CQmdeModelGraphCallback::SetTestValues(IZorBase* discrete, IZorBase* real)
{
    values_.Set(discrete, real);
}

void CQmdeModelGraphCallback::OpenSymbolDialog()
{
    ZorUiDialogRecord record;
    record.owner.Assign(static_cast<IZorUiWindow*>(panel_.Get()));
    record.callback = ZorNew<CQmdeUtSymbolDialog>(static_cast<IQmdeModelGraph*>(this));
    // A cancelled dialog changes nothing.
    if (!ZorUiRunModalDialog(record))
        return;
    ShowSymbol();
    BuildGraphArea();
}

void CQmdeModelGraphCallback::OpenVariablesDialog()
{
    CZorPtr<IZorObjectMap> bestDiscrete;
    CZorPtr<IZorObjectMap> bestReal;
    bool found = false;
    // The variables dialog opens without optimal values when they cannot be read.
    (void)QmdeReadBestValues(Model().Get(), bestDiscrete, bestReal, found);
    ZorUiDialogRecord record;
    record.owner.Assign(static_cast<IZorUiWindow*>(panel_.Get()));
    record.callback = ZorNew<CQmdeUtVariablesDialog>(static_cast<IQmdeModelGraph*>(this),
                                                     bestDiscrete.Get(), bestReal.Get());
    record.templateId = CQmdeUtVariablesDialog::kGraphTemplateId;
    // Rebuilds only after an accepted dialog and while a graph, not the message, is shown.
    if (ZorUiRunModalDialog(record) && graph_)
        BuildGraphArea();
}
