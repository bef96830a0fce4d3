// CQmdeApplication: the program as the explorer sees it. One object per
// process, made by the explorer's main window callback and alive as long as
// the main window; it owns the process-wide tree image list and keeps the
// economic-series driver, and with it the driver family's series cache,
// alive for the whole run.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "explorer/MainWindow/MainWindowInterfaces.h"
#include "ui/Image/ImageListInterfaces.h"

#include <cstdint>

struct IQmcxTimeSeriesDriver;

// The version tag written after the magic of every project file.
inline constexpr uint64_t kQmdeFileVersion = 0xc68b38a2281cf03a;

// The main window's title: the project file's path before the program's
// name, or the name alone for a project without a path.
CZorPtr<IZorString> QmdeWindowTitle(IZorString* path);

class CQmdeApplication final : public CZorBaseImpl<CZorObject, IZorUiExpApplication> {
public:
    static constexpr uint64_t kClassId = 0xcd82dcc6b3a797bf;

    static void Create(CZorPtr<IZorUiExpApplication>& out);
    // The list the first GetImageList of the process built, or null before.
    static CZorPtr<IZorUiImageList> GetTreeImageList();

    CQmdeApplication();

    uint64_t GetClassId() override { return kClassId; }

    void GetClassFactory(CZorPtr<IZorIntegerMap>& out) override;
    void GetImageList(CZorPtr<IZorBase>& out) override;
    void GetExtraList(CZorPtr<IZorArray>& out) override;
    void GetMessageCaption(CZorPtr<IZorString>& out) override;
    void GetFileType(CZorPtr<IZorString>& description, CZorPtr<IZorString>& extension) override;
    bool Initialize() override;
    void OnExit() override;
    void CreateEmptyCallback(IZorUiExpEmptyControl* control, CZorPtr<IZorUiExpEmptyCallback>& out) override;
    bool InitNewProject(IZorStnStorage* storage, const char16_t* name) override;
    bool OpenProject(IZorString* path, IZorUiExpProjectControl* control, IZorUiExpCommands* commands,
                     IZorStnStorage* storage, CZorPtr<IZorUiExpProjectCallback>& callback) override;
    void OnProjectClosed(IZorUiExpProjectControl* control) override;
    void GetMainWindowOptions(bool& maximized, CZorPtr<IZorBase>& first, CZorPtr<IZorBase>& second) override;
    void GetMinTrackSize(IZorUiPoint* minimum, IZorUiPoint* maximum, CZorPtr<IZorUiPoint>& newMinimum,
                         CZorPtr<IZorUiPoint>& newMaximum) override;
    uint64_t GetFileVersion() override { return kQmdeFileVersion; }
    bool AcceptFileVersion(uint64_t tag) override;
    void GetHelpFile(CZorPtr<IZorString>& path, CZorPtr<IZorString>& windowType) override;
    void ShowHelpContents(IZorUiHelp* help) override;
    void GetErrorMessage(IZorRc* rc, CZorPtr<IZorString>& caption, CZorPtr<IZorString>& reason) override;

private:
    ~CQmdeApplication() override;

    // Null until the first GetClassFactory.
    CZorPtr<IZorIntegerMap> classFactory_;
    // Never called: holding it is its whole use.
    CZorPtr<IQmcxTimeSeriesDriver> seriesDriver_;
};
