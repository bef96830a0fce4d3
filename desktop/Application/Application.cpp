#include "desktop/Application/Application.h"

#include "client/runtime/Execution/ProcessReaper.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/IntegerMapInterfaces.h"
#include "core/common/System/System.h"
#include "core/common/Values/String.h"
#include "desktop/Application/ApplicationResources.h"
#include "desktop/Application/ClassFactory.h"
#include "desktop/Application/ErrorMessages.h"
#include "desktop/MainTree/Callback/ProjectCallback.h"
#include "desktop/MainTree/Empty/EmptyCallback.h"
#include "desktop/MainTree/NewProject/NewProject.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Trading/RealtimeUtility/RealtimeTabs.h"
#include "explorer/Project/EmptyControlInterfaces.h"
#include "explorer/Project/ProjectInterfaces.h"
#include "explorer/TreeView/TreeControl/TreeControlInit.h"
#include "network/EconomicSeries/EconomicDriver.h"
#include "platform/ui/Resource.h"
#include "project/storage/Configuration/DbCsvStdConfiguration.h"
#include "project/storage/Storage/StorageInterfaces.h"
#include "ui/Geometry/Point.h"
#include "ui/Help/Help.h"

#include <string_view>

namespace pui = zor::platform::ui;

namespace {

constexpr std::u16string_view kProductName = u"Velmora";
// How long exit waits for released runs to end, in microseconds.
constexpr int64_t kReleasedProcessesTimeout = 60000000;

} // namespace

CZorPtr<IZorString> QmdeWindowTitle(IZorString* path)
{
    if (!path)
        return XZorString::Of(kProductName);
    return XZorString::Of(std::u16string(XZorString::View(path)) + u" - " + std::u16string(kProductName));
}

void CQmdeApplication::Create(CZorPtr<IZorUiExpApplication>& out)
{
    out = ZorNew<CQmdeApplication>();
}

CQmdeApplication::CQmdeApplication() : seriesDriver_(QmfeCreateTimeSeriesDriver()) {}

CQmdeApplication::~CQmdeApplication()
{
    ZorProcessReferenceSet(ZorProcessReference::TreeImageList, nullptr);
    ZorDbCsvReleaseStdConfiguration();
    classFactory_.Reset();
    seriesDriver_.Reset();
}

void CQmdeApplication::GetClassFactory(CZorPtr<IZorIntegerMap>& out)
{
    if (!classFactory_)
        QmdeBuildClassFactory(classFactory_);
    out = classFactory_;
}

void CQmdeApplication::GetExtraList(CZorPtr<IZorArray>& out)
{
    XZorArray::Builder b;
    XZorArray::New(b);
    XZorArray::Freeze(b, out);
}

void CQmdeApplication::GetMessageCaption(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"Q M D E");
}

void CQmdeApplication::GetFileType(CZorPtr<IZorString>& description, CZorPtr<IZorString>& extension)
{
    description = XZorString::Of(std::u16string(kProductName) + u" files");
    extension = XZorString::Of(u"zeq");
}

// The module's resources stand in for what a linked resource script would
// carry: they are registered once the main window exists, before the message
// loop loads the accelerator table.
bool CQmdeApplication::Initialize()
{
    QmdeAddApplicationResources(pui::GetModuleHandleW(nullptr));
    QmdeInstallRealtimeTabMakers();
    return true;
}

void CQmdeApplication::OnExit()
{
    // The open project was closed before: every run it released is still
    // ending on the reaper's side, and must be gone before the entry routine
    // counts the live objects and the process-wide references are let go.
    if (!QmrtWaitForReleasedProcesses(kReleasedProcessesTimeout))
        ZOR_TRACE();
}

void CQmdeApplication::CreateEmptyCallback(IZorUiExpEmptyControl* control, CZorPtr<IZorUiExpEmptyCallback>& out)
{
    out = ZorNew<CQmdeEmptyCallback>(control);
}

bool CQmdeApplication::InitNewProject(IZorStnStorage* storage, const char16_t* name)
{
    return QmdeInitNewProject(storage, name);
}

bool CQmdeApplication::OpenProject(IZorString* path, IZorUiExpProjectControl* control, IZorUiExpCommands* commands,
                                   IZorStnStorage* storage, CZorPtr<IZorUiExpProjectCallback>& callback)
{
    callback = nullptr;

    // Stored nodes keep only their next-sibling and first-child links, so a
    // tree read from a file is unusable until its parent and previous-sibling
    // links are rebuilt. An empty tree is skipped; a damaged one is traced by
    // the walker and left as far as it got.
    const CZorPtr<IZorStnKey> tops[] = {XQmdeStorageRoot::GetProjectTop(storage),
                                        XQmdeStorageRoot::GetBackgroundTop(storage),
                                        XQmdeStorageRoot::GetSpareTop(storage)};
    for (const CZorPtr<IZorStnKey>& top : tops)
        if (top)
            (void)XZorUiExpTreeControlInit::LinkSubtree(top.Get(), nullptr, nullptr);

    if (!control) {
        ZOR_TRACE();
        return true;
    }
    CZorPtr<IZorIntegerMap> classFactory;
    GetClassFactory(classFactory);
    const auto projectCallback = ZorNew<CQmdeProjectCallback>(control, commands, storage, classFactory.Get());
    control->SetTitle(QmdeWindowTitle(path).Get());
    callback = projectCallback;
    return true;
}

void CQmdeApplication::OnProjectClosed(IZorUiExpProjectControl* control)
{
    if (!control) {
        ZOR_TRACE();
        return;
    }
    control->SetTitle(QmdeWindowTitle(nullptr).Get());
}

void CQmdeApplication::GetMainWindowOptions(bool& maximized, CZorPtr<IZorBase>& /*first*/, CZorPtr<IZorBase>& /*second*/)
{
    maximized = true;
}

void CQmdeApplication::GetMinTrackSize(IZorUiPoint* /*minimum*/, IZorUiPoint* /*maximum*/,
                                       CZorPtr<IZorUiPoint>& newMinimum, CZorPtr<IZorUiPoint>& /*newMaximum*/)
{
    newMinimum = CZorUiPoint::New(600, 400);
}

bool CQmdeApplication::AcceptFileVersion(uint64_t tag)
{
    return tag == GetFileVersion();
}

void CQmdeApplication::GetHelpFile(CZorPtr<IZorString>& path, CZorPtr<IZorString>& windowType)
{
    CZorPtr<IZorString> folder;
    XZorSystem::GetExeFolder(folder);
    path = XZorString::Of(std::u16string(XZorString::View(folder)) + std::u16string(kProductName) + u".chm");
    windowType = XZorString::Of(u"QmWindow");
}

void CQmdeApplication::ShowHelpContents(IZorUiHelp* help)
{
    if (!help) {
        ZOR_TRACE();
        return;
    }
    help->ShowTopic(u"home.htm");
}

void CQmdeApplication::GetErrorMessage(IZorRc* rc, CZorPtr<IZorString>& caption, CZorPtr<IZorString>& reason)
{
    QmdeErrorMessage message;
    message.lineBreaks = true;
    QmdeBuildErrorMessage(message, rc);
    caption = message.caption;
    reason = message.text;
}
