// The program's application object, unchanged, keeping what the explorer
// hands it for the open project, so that a test reaches the project's
// storage, its control and the project callback.
#pragma once

#include "desktop/Application/Application.h"
#include "desktop/MainTree/Callback/ProjectCallback.h"
#include "explorer/MainWindow/MainWindowInterfaces.h"

namespace qmde_test {

// Wraps the program's application object, made in the constructor, and forwards every interface
// call to it unchanged. Only OpenProject and OnProjectClosed also record anything. OpenProject
// counts the open and keeps the path, control and storage before forwarding. It then keeps the
// callback the inner object returned, both as a counted reference and as a raw pointer cast to
// CQmdeProjectCallback. OnProjectClosed forwards first and then clears the callback, control and
// storage, so a test reads them only between an open and its close. The count and the last path
// stay.
class CRecordingApplication final : public CZorBaseImpl<CZorObject, IZorUiExpApplication> {
public:
    // The wrapped object that every override forwards to is made here, once per instance.
    CRecordingApplication() { CQmdeApplication::Create(inner_); }

    // How many projects were opened and the path the last one came with
    // (null for a new one); the open project's storage, control and
    // callback, cleared when it closes.
    int opened = 0;
    CZorPtr<IZorString> path;
    CZorPtr<IZorStnStorage> storage;
    CZorPtr<IZorUiExpProjectControl> control;
    // Holds a reference to the returned callback, so the raw callback pointer below stays valid
    // until the project closes.
    CZorPtr<IZorUiExpProjectCallback> held;
    CQmdeProjectCallback* callback = nullptr;

    void GetClassFactory(CZorPtr<IZorIntegerMap>& out) override { inner_->GetClassFactory(out); }
    void GetImageList(CZorPtr<IZorBase>& out) override { inner_->GetImageList(out); }
    void GetExtraList(CZorPtr<IZorArray>& out) override { inner_->GetExtraList(out); }
    void GetMessageCaption(CZorPtr<IZorString>& out) override { inner_->GetMessageCaption(out); }
    void GetFileType(CZorPtr<IZorString>& description, CZorPtr<IZorString>& extension) override
    {
        inner_->GetFileType(description, extension);
    }
    bool Initialize() override { return inner_->Initialize(); }
    void OnExit() override { inner_->OnExit(); }
    void CreateEmptyCallback(IZorUiExpEmptyControl* empty, CZorPtr<IZorUiExpEmptyCallback>& out) override
    {
        inner_->CreateEmptyCallback(empty, out);
    }
    bool InitNewProject(IZorStnStorage* projectStorage, const char16_t* name) override
    {
        return inner_->InitNewProject(projectStorage, name);
    }
    bool OpenProject(IZorString* projectPath, IZorUiExpProjectControl* projectControl, IZorUiExpCommands* commands,
                     IZorStnStorage* projectStorage, CZorPtr<IZorUiExpProjectCallback>& out) override
    {
        // These are recorded before forwarding, so they are set even when the inner open returns
        // false.
        ++opened;
        path.Assign(projectPath);
        control.Assign(projectControl);
        storage.Assign(projectStorage);
        const bool done = inner_->OpenProject(projectPath, projectControl, commands, projectStorage, out);
        // Copied after the inner call has filled out.
        held = out;
        // dynamic_cast gives null when out is empty or holds another callback type, so a test must
        // check callback before using it.
        callback = dynamic_cast<CQmdeProjectCallback*>(out.Get());
        return done;
    }
    void OnProjectClosed(IZorUiExpProjectControl* projectControl) override
    {
        // The inner close runs while the held reference still keeps the callback alive. The raw
        // pointer is cleared before that reference, so it never points past its owner.
        inner_->OnProjectClosed(projectControl);
        callback = nullptr;
        held = nullptr;
        control = nullptr;
        storage = nullptr;
    }
    void GetMainWindowOptions(bool& maximized, CZorPtr<IZorBase>& first, CZorPtr<IZorBase>& second) override
    {
        inner_->GetMainWindowOptions(maximized, first, second);
    }
    void GetMinTrackSize(IZorUiPoint* minimum, IZorUiPoint* maximum, CZorPtr<IZorUiPoint>& newMinimum,
                         CZorPtr<IZorUiPoint>& newMaximum) override
    {
        inner_->GetMinTrackSize(minimum, maximum, newMinimum, newMaximum);
    }
    uint64_t GetFileVersion() override { return inner_->GetFileVersion(); }
    bool AcceptFileVersion(uint64_t tag) override { return inner_->AcceptFileVersion(tag); }
    void GetHelpFile(CZorPtr<IZorString>& helpPath, CZorPtr<IZorString>& windowType) override
    {
        inner_->GetHelpFile(helpPath, windowType);
    }
    void ShowHelpContents(IZorUiHelp* help) override { inner_->ShowHelpContents(help); }
    void GetErrorMessage(IZorRc* rc, CZorPtr<IZorString>& caption, CZorPtr<IZorString>& reason) override
    {
        inner_->GetErrorMessage(rc, caption, reason);
    }

private:
    // A private destructor stops code outside the class from deleting an instance or putting one
    // on the stack, so it ends only through its base's reference counting.
    ~CRecordingApplication() override = default;

    CZorPtr<IZorUiExpApplication> inner_;
};

} // namespace qmde_test
