/*
 * Drives the model's self-test tab: it draws random test values for the model's optimization
 * variables, fills the volatility and location fields, and passes the generate command to the
 * window above the panel. The constructor starts from the node's stored self-test values. OnCreate
 * compiles the model through QmdeReadModelVariables, draws one value per variable and reconciles
 * the draw with the stored values, so stored values survive while vanished names go. GetTestValues
 * and SetTestValues share those values with the variables dialog. GetVolatility reads the edit
 * until the panel is destroyed or detached and the noted number afterwards, and
 * SetDailySignalToNoise writes the computed ratio into the panel.
 */
#include "desktop/Nodes/Model/Tabs/SelfTestTab.h"
#include "desktop/Nodes/Model/Tabs/ModelVariablesReader.h"

#include "client/runtime/Interface/RuntimeInterface.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/System/System.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Random/NormalRand.h"
#include "core/common/Values/Reals.h"
#include "core/common/Values/String.h"
#include "desktop/Dialogs/TestValues/UtVariablesDialog.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Tabs/FormattedText.h"
#include "desktop/Nodes/Tabs/NodeUnderKey.h"
#include "desktop/Nodes/Tabs/PanelEdits.h"
#include "desktop/Nodes/Tabs/PanelTemplate.h"
#include "desktop/Nodes/Tabs/TemplateItems.h"
#include "model/Optimization/DiscreteVariable.h"
#include "model/Optimization/RealVariable.h"
#include "platform/ui/Styles.h"
#include "project/storage/Settings/ProgramSettings.h"
#include "ui/Frame/Control/Text/TextControl.h"
#include "ui/Frame/Window/Dialog/Dialog.h"

#include <cmath>
#include <utility>

namespace pui = zor::platform::ui;

namespace {

pui::DialogItemTemplate Button(uint64_t id, const char16_t* text, int x, int y, int cx, int cy)
{
    // A visible push button with a tab stop, its id narrowed to int.
    return {u"Button", text, static_cast<int>(id), x, y, cx, cy, pui::WS_VISIBLE | pui::WS_TABSTOP, 0};
}

// The index a draw x of a variable with count values stands for: x cut
// toward zero and held to 0 .. count - 1. The comparisons come before the
// conversion, so that a NaN or a draw past any integer cannot make it
// undefined.
int64_t IndexOfDraw(double x, uint64_t count)
{
    // A zero count, a negative draw, zero itself and NaN all give index 0. With count 5, x = 2.7
    // gives 2 and x = 7.3 gives 4.
    if (count == 0 || !(x > 0.0))
        return 0;
    const double cut = std::trunc(x);
    if (cut >= static_cast<double>(count))
        return static_cast<int64_t>(count - 1);
    return static_cast<int64_t>(cut);
}

// A value strictly inside (min, max), drawn around the range's centre with
// half its width as deviation.
double DrawInside(XZorNormalRand& normal, double min, double max)
{
    const double centre = (min + max) / 2.0;
    const double half = std::fabs(max - min) / 2.0;
    // A zero-width range (min equal to max) or a NaN bound returns the centre without drawing.
    if (!(half > 0.0))
        return centre;
    // Up to kRealDraws tries. For 0 .. 10 the centre is 5 and the deviation 5, so a normal draw n
    // is kept when 5 + 5n lies strictly between 0 and 10, that is for n in (-1, 1).
    for (int draw = 0; draw < CQmdeModelTestCallback::kRealDraws; ++draw) {
        const double x = centre + half * normal.Next();
        if (min < x && x < max)
            return x;
    }
    // An inverted range accepts nothing.
    ZOR_TRACE();
    return centre;
}

// The variable at k with its name; null (traced) for one without a name,
// which ends the draw.
template <class Variable>
CZorPtr<Variable> NamedVariable(IZorArray* variables, uint64_t k, CZorPtr<IZorString>& name)
{
    CZorPtr<IZorBase> element;
    variables->Get(element, k);
    const auto variable = CZorPtr<Variable>::Query(element);
    // An element of another type queries to null and leaves the name null, so it ends the draw
    // like an unnamed variable.
    if (variable)
        variable->GetId(name);
    if (!name) {
        ZOR_TRACE();
        return nullptr;
    }
    return variable;
}

// For every drawn entry, in the drawn map's order, the stored value when the
// node holds a usable one, else the drawn one; names the model no longer has
// are thereby dropped. Null when nothing was drawn.
CZorPtr<IZorObjectMap> Reconcile(IZorObjectMap* drawn, IZorObjectMap* stored, IZorObjectMap* counts)
{
    if (!drawn)
        return nullptr;
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    CZorPtr<IZorObjectMapCursor> cursor;
    drawn->NewCursor(cursor);
    // The output follows the drawn map, so stored entries whose names were not drawn never reach
    // it.
    for (cursor->Reset(); cursor->Next();) {
        CZorPtr<IZorBase> name;
        CZorPtr<IZorBase> value;
        cursor->GetKey(name);
        cursor->GetValue(value);
        // A null drawn value is traced but still set, unless a stored value replaces it.
        if (!value)
            ZOR_TRACE();
        if (const auto kept = QmdeStoredTestValue(stored, name.Get(), counts))
            value = kept;
        b->Set(name.Get(), value.Get());
    }
    CZorPtr<IZorObjectMap> out;
    XZorObjectMap::Freeze(b, out);
    return out;
}

} // namespace

CQmdeModelTestCallback::CQmdeModelTestCallback(IZorStnKey* key)
    : CQmdeNodeTab(key, {.classId = kClassId, .templateId = kTemplateId,
                         .focusStaysInTree = true,
                         .detachDropsPanel = true,
                         .helpTopic = u"Node.Model.Testing.htm"})
{
    // These stored values stand until OnCreate reconciles them with a fresh draw; if OnCreate
    // stops early, they are what GetTestValues answers.
    if (const auto model = Model())
        model->GetSelfTestValues(values_.discrete, values_.real);
}

void CQmdeModelTestCallback::AddResources(pui::HINSTANCE instance)
{
    QmdeAddPanelTemplate(
        instance, kTemplateId, 330, 226,
        {QmdeGroupBox(u"Generating Artificial Historical Data", 5, 2, 320, 92),
         QmdeRightText(u"Volatility:", 9, 16, 44, 10), QmdeEditField(kVolatilityEdit, 56, 14, 50, 12),
         QmdeStaticText(u"Relative price deviation per year.\r\n0.2=20%/year, 1=100%/year.", 112, 12, 205, 18),
         QmdeStaticText(u"Model parameters to use in historical data generation:", 13, 40, 205, 10),
         Button(kCmdVariables, u"Variables...", 225, 38, 92, 14),
         QmdeStaticText(u"Generate artificial historical data that follow this model formula:", 13, 62, 210, 10),
         Button(kCmdGenerate, u"Generate Historical Data", 225, 60, 92, 14),
         QmdeStaticText(u"Will not destroy or overwrite real historical data.", 13, 78, 205, 10),
         QmdeGroupBox(u"Generated data properties", 5, 100, 320, 50),
         QmdeStaticText(u"Daily signal to noise ratio:", 13, 114, 100, 10),
         pui::DialogItemTemplate{u"Static", u"(will be calculated after data generation)",
                                 static_cast<int>(kRatioText), 116, 114, 200, 10, pui::WS_VISIBLE, 0},
         QmdeRightText(u"Location:", 9, 132, 44, 10), QmdeEditField(kLocationEdit, 56, 130, 261, 12, true),
         QmdeGroupBox(u"Test Optimization", 5, 156, 320, 66),
         QmdeStaticText(u"For comparing the results, open StockPriceTimeSeries special source node in the model's "
                        u"tree and set Artificial Historical Data as the historical data source.",
                        13, 168, 305, 20),
         QmdeStaticText(u"Then run project optimization and compare obtained model's performance and values with "
                        u"the ones used for generating historical data.",
                        13, 192, 305, 20)});
}

CZorPtr<IQmdeNodeModel> CQmdeModelTestCallback::Model()
{
    return QmdeNodeUnderKey<IQmdeNodeModel>(held_.Get());
}

void CQmdeModelTestCallback::OnDestroy()
{
    detachedVolatility_ = GetVolatility();
    noted_ = true;
}

void CQmdeModelTestCallback::OnDetach()
{
    if (!noted_)
        detachedVolatility_ = GetVolatility();
    detached_ = true;
    volatilityEdit_.Reset();
    CQmdeNodeTab::OnDetach();
}

CZorPtr<IZorRc> CQmdeModelTestCallback::DrawTestValues(IQmdeNodeModel* model, CZorPtr<IZorObjectMap>& discrete,
                                                       CZorPtr<IZorObjectMap>& real, CZorPtr<IZorObjectMap>& counts)
{
    discrete.Reset();
    real.Reset();
    counts.Reset();
    if (!model) {
        ZOR_TRACE();
        return nullptr;
    }
    // Compiles the model's sources; a compile error returns with all three outputs null.
    CZorPtr<IZorArray> discreteVariables;
    CZorPtr<IZorArray> realVariables;
    if (CZorPtr<IZorRc> rc = QmdeReadModelVariables(model, discreteVariables, realVariables, nullptr))
        return rc;

    // Seeded with the machine's entropy, so every opening draws anew.
    XZorNormalRand normal;
    // Standard normal draws; each variable shifts and scales them itself.
    normal.Init(0.0, 1.0);

    XZorObjectMap::Builder drawn;
    XZorObjectMap::Builder numbers;
    // Without a discrete array (no sources), discrete and counts stay null.
    if (discreteVariables) {
        XZorObjectMap::New(drawn);
        XZorObjectMap::New(numbers);
        for (uint64_t k = 0; k < discreteVariables->GetCount(); ++k) {
            CZorPtr<IZorString> name;
            const auto variable = NamedVariable<IQmcxDiscreteVariable>(discreteVariables.Get(), k, name);
            // An unnamed discrete variable ends the draw before anything is frozen, so all three
            // outputs stay null and no error is returned.
            if (!variable)
                return nullptr;
            // Index mean 1.5, deviation 1 and draw 0.8 give x = 2.3: index 2 with count 5, but
            // index 1 with count 2.
            const double x = variable->GetIndexMean() + variable->GetIndexDeviation() * normal.Next();
            const uint64_t count = variable->GetCount();
            drawn->Set(name.Get(), ZorNew<CZorInteger>(IndexOfDraw(x, count))->AsBase());
            // The counts are later passed to Reconcile to judge the stored indexes.
            numbers->Set(name.Get(), ZorNew<CZorInteger>(static_cast<int64_t>(count))->AsBase());
        }
        XZorObjectMap::Freeze(drawn, discrete);
        XZorObjectMap::Freeze(numbers, counts);
    }
    if (realVariables) {
        // The same builder is started over for the real map.
        XZorObjectMap::New(drawn);
        for (uint64_t k = 0; k < realVariables->GetCount(); ++k) {
            CZorPtr<IZorString> name;
            const auto variable = NamedVariable<IQmcxRealVariable>(realVariables.Get(), k, name);
            // The discrete values drawn so far stay.
            if (!variable)
                return nullptr;
            // A missing bound is not written: without either, -1 .. 1.
            double min = -1.0;
            double max = 1.0;
            const bool hasMin = variable->GetMin(&min);
            const bool hasMax = variable->GetMax(&max);
            // A single bound gives a range of width 1 beyond it: min 3 alone gives 3 .. 4, drawn
            // around 3.5 with deviation 0.5.
            if (hasMin && !hasMax)
                max = min + 1.0;
            else if (hasMax && !hasMin)
                min = max - 1.0;
            drawn->Set(name.Get(), ZorNew<CZorReal>(DrawInside(normal, min, max))->AsBase());
        }
        XZorObjectMap::Freeze(drawn, real);
    }
    return nullptr;
}

void CQmdeModelTestCallback::OnCreate()
{
    const CZorPtr<IQmdeNodeModel> model = Model();
    // Without a node the panel stays unfilled and the constructor's values stand.
    if (!model) {
        ZOR_TRACE();
        return;
    }
    CZorPtr<IZorObjectMap> discrete;
    CZorPtr<IZorObjectMap> real;
    CZorPtr<IZorObjectMap> counts;
    // Kept so that GetTestValues hands the error out together with the values.
    compileError_ = DrawTestValues(model.Get(), discrete, real, counts);
    // A model that does not compile keeps the values it had, and the
    // controls stay empty, so that nothing is read back from them.
    if (compileError_)
        return;
    // Stored values are read only after a successful draw. Reconcile answers null for a null drawn
    // map, so a model without a discrete array also drops the stored discrete values.
    CZorPtr<IZorObjectMap> storedDiscrete;
    CZorPtr<IZorObjectMap> storedReal;
    model->GetSelfTestValues(storedDiscrete, storedReal);
    // A stored index outside the variable's values counts as absent.
    values_.discrete = Reconcile(discrete.Get(), storedDiscrete.Get(), counts ? counts.Get() : nullptr);
    // Real values are reconciled without counts.
    values_.real = Reconcile(real.Get(), storedReal.Get(), nullptr);
    counts_ = counts;

    // The edit is kept for GetVolatility; after a compile error or without a node it is never
    // fetched, so GetVolatility falls back to the node.
    volatilityEdit_ = QmdePanelControl<IZorUiEditControl>(panel_.Get(), kVolatilityEdit);
    if (volatilityEdit_)
        volatilityEdit_->SetText(QmdeFormatted(u"%g", model->GetSelfTestVolatility())->GetText());
    else
        ZOR_TRACE();

    if (const auto location = QmdePanelControl<IZorUiEditControl>(panel_.Get(), kLocationEdit)) {
        CZorPtr<IZorString> folder;
        // The folder for the generated history is shown normalized, or as an empty text when
        // normalizing gives nothing.
        QmxxGetHistoricalSelfTestCsvPath(folder, false);
        CZorPtr<IZorString> normalized;
        XZorSystem::NormalizeFolderPath(normalized, folder ? folder->GetText() : nullptr);
        location->SetText(normalized ? normalized->GetText() : u"");
    } else {
        ZOR_TRACE();
    }
}

bool CQmdeModelTestCallback::OnCommand(uint64_t command)
{
    if (command == kCmdGenerate) {
        // Generation itself is left to the panel's parent window, which gets the same command id
        // with 0. The command counts as handled even when no parent is found.
        CZorPtr<IZorUiWindow> mainWindow;
        if (panel_)
            panel_->GetParent(mainWindow);
        if (mainWindow)
            mainWindow->SendCommand(kCmdGenerate, 0);
        else
            ZOR_TRACE();
        return true;
    }
    if (command == kCmdVariables) {
        ZorUiDialogRecord record;
        record.owner.Assign(static_cast<IZorUiWindow*>(panel_.Get()));
        // The dialog works on this tab through its IQmdeModelTest interface.
        record.callback = ZorNew<CQmdeUtVariablesDialog>(static_cast<IQmdeModelTest*>(this));
        record.templateId = CQmdeUtVariablesDialog::kTemplateId;
        // On OK the dialog has handed its values over already.
        ZorUiRunModalDialog(record);
        return true;
    }
    return false;
}

void CQmdeModelTestCallback::GetControl(uint64_t id, bool& wrap, CZorPtr<IZorUiFrame>& out)
{
    out.Reset();
    wrap = true;
    // Only the ratio text is attached here, unwrapped, and SetDailySignalToNoise later finds it as
    // a text control; every other id is left to the base to wrap.
    if (id != kRatioText)
        return;
    wrap = false;
    out = QmdeAttachPanelText(panel_.Get(), kRatioText);
}

CZorPtr<IZorRc> CQmdeModelTestCallback::GetTestValues(CZorPtr<IZorObjectMap>& discrete, CZorPtr<IZorObjectMap>& real)
{
    // A call after detach is traced but still answered from values_.
    if (detached_)
        ZOR_TRACE();
    values_.Get(discrete, real);
    // The compile error of the last draw travels with the values, which in that case are still the
    // constructor's stored ones.
    return compileError_;
}

void CQmdeModelTestCallback::SetTestValues(IZorBase* discrete, IZorBase* real)
{
    values_.Set(discrete, real);
}

double CQmdeModelTestCallback::GetVolatility()
{
    // After destroy or detach only the noted number is left.
    if (detached_) {
        ZOR_TRACE();
        return detachedVolatility_;
    }
    if (volatilityEdit_) {
        double value = 0.0;
        volatilityEdit_->GetReal(&value);
        // "inf" and "nan" read as numbers, but would pass the history
        // generator's range checks and reach the project file.
        return std::isfinite(value) ? value : 0.0;
    }
    // Without an edit, as after a compile error, the node's stored volatility answers; no node
    // gives 0.
    const CZorPtr<IQmdeNodeModel> model = Model();
    return model ? model->GetSelfTestVolatility() : 0.0;
}

void CQmdeModelTestCallback::SetDailySignalToNoise(double value)
{
    // Ignored without a panel or after detach, when the text is no longer there.
    if (!panel_ || detached_)
        return;
    const auto text = QmdePanelControl<IZorUiTextControl>(panel_.Get(), kRatioText);
    if (!text) {
        ZOR_TRACE();
        return;
    }
    // Two significant digits: 0.01234 is shown as 0.012.
    text->SetText(QmdeFormatted(u"%.2g", value)->GetText());
}
