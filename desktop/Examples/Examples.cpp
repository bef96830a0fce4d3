/*
 * Turns a wizard example id into the path of its project file, and runs the examples wizard to get
 * such an id. ExampleFileName looks the id up first in the shipped catalogue and then in the table
 * of unshipped examples. GetExamplePath joins a folder, "ZXmpls/", that name and ".zex". The
 * folder is the test override when one is set, else the executable's folder. The override is one
 * static shared by SetTestFolder and GetExamplePath, and OpenExample hands the wizard's chosen id
 * to GetExamplePath.
 */
#include "desktop/Examples/Examples.h"

#include "core/common/Object/Tracer.h"
#include "core/common/System/System.h"
#include "core/common/Values/String.h"
#include "desktop/Examples/ExampleCatalogue.h"
#include "desktop/Examples/ExamplePages.h"
#include "desktop/Examples/ExampleWizard.h"
#include "platform/ui/Resource.h"
#include "ui/Frame/Control/Wizard/WizardControl.h"
#include "project/storage/ErrorReporting/FormatSituation.h"
#include "project/storage/Settings/ProgramSettings.h"

#include <string_view>

namespace {

// The name is a bare file name, without folder or extension, since GetExamplePath adds both.
struct ExampleFile {
    uint64_t id;
    const char16_t* name;
};

// The wizard's examples that the program does not ship (the catalogue holds
// those it does): their paths name files that are not there, and opening one
// fails as any missing file does.
constexpr ExampleFile kUnshippedExamples[] = {
    {63006, u"Features_DisplayingGraphs"},
    {63010, u"Macd_Optimized_Nonlinear"},
    {63011, u"Externals_MultiFirmUpgrades"},
    {63012, u"Functional_Decomposition"},
    {63013, u"Functional_Recreate"},
    {63014, u"Externals_SingleFirmUpgrades"},
    {63015, u"Externals_Observations"},
    {63023, u"Fred_ArtificialIntelligence"},
    {63025, u"Features_DiscreteOptimization"},
};

// The catalogue is searched first, so an id found in both tables takes the catalogue's name. An
// empty view means the id is unknown.
std::u16string_view ExampleFileName(uint64_t exampleId)
{
    for (const QmdeExampleEntry& entry : QmdeExampleCatalogue())
        if (entry.wizardId == exampleId)
            return entry.fileName;
    for (const ExampleFile& file : kUnshippedExamples)
        if (file.id == exampleId)
            return file.name;
    return {};
}

// A function-local static, so the override exists from its first use; it is null until
// SetTestFolder assigns it.
CZorPtr<IZorString>& TestFolder()
{
    static CZorPtr<IZorString> folder;
    return folder;
}

} // namespace

void XQmdeExamples::SetTestFolder(IZorString* folder)
{
    TestFolder().Assign(folder);
}

void XQmdeExamples::GetExamplePath(uint64_t exampleId, CZorPtr<IZorString>& out)
{
    // Cleared first, so that every early return leaves out null.
    out = nullptr;
    const std::u16string_view name = ExampleFileName(exampleId);
    if (name.empty()) {
        ZOR_TRACE();
        return;
    }
    // The fallback below fills only this local pointer, so the shared override stays unset.
    CZorPtr<IZorString> folder = TestFolder();
    if (!folder)
        XZorSystem::GetExeFolder(folder);
    XZorString::Builder b;
    XZorString::FromText(b, u"");
    // No separator is added between the folder and the subfolder, so the folder must end with one.
    // For example, the test folder "/tmp/t/" and the name "Macd_Fixed" give
    // "/tmp/t/ZXmpls/Macd_Fixed.zex".
    XZorString::AppendLength(b, XZorString::View(folder).data(), XZorString::View(folder).size());
    XZorString::Append(b, u"ZXmpls/");
    XZorString::AppendLength(b, name.data(), name.size());
    XZorString::Append(b, u".zex");
    XZorString::Freeze(b, out);
}

void XQmdeExamples::ReportOpenFailure(IZorRc* rc)
{
    // Reporting is asked for only when rc is not null, and only a report that itself fails is
    // traced.
    if (rc && !QmxxReportSettingsSaveFailure(QmxxSituationOpenExample, rc))
        ZOR_TRACE();
}

void XQmdeExamples::OpenExample(IZorBase* owner, CZorPtr<IZorString>& out)
{
    out = nullptr;
    // The example pages are added from the executable's module on every run, before the wizard
    // starts.
    QmdeAddExamplePages(zor::platform::ui::GetModuleHandleW(nullptr));
    const auto wizard = ZorNew<CQmdeWizardOpenExample>();
    ZorUiWizardRecord record;
    record.owner.QueryFrom(owner);
    // The wizard object is the callback, so the same object that drives the pages also keeps the
    // choice read below.
    record.callback.Assign(static_cast<IZorUiWizardCallback*>(wizard.Get()));
    // A chosen id of 0 stands for no choice, so the path stays null.
    if (!ZorUiRunWizard(record) || wizard->GetChosenExample() == 0)
        return;
    GetExamplePath(wizard->GetChosenExample(), out);
}
