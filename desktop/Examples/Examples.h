// The example projects shipped beside the executable: the path of an
// example (or of the new-project template) from its id.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Values/String.h"
#include "ui/Frame/Window/Window.h"

#include <cstdint>

struct IZorString;

// The id of the new-project template; the wizard never offers it.
inline constexpr uint64_t kQmdeExampleNewProject = 0x9e838df6;

struct XQmdeExamples {
    // The executable's folder + "ZXmpls/" + the example's file name +
    // ".zex"; an unknown id is traced and leaves out null.
    static void GetExamplePath(uint64_t exampleId, CZorPtr<IZorString>& out);

    // Runs the examples wizard modally over the owner window; out is the
    // chosen example's path, null when the wizard was cancelled, could not
    // run or ended with nothing chosen.
    static void OpenExample(IZorBase* owner, CZorPtr<IZorString>& out);

    // Opens the template or example through the explorer's open (of the
    // empty pane or of the project control); a failure is shown as the
    // situation of a failed example open. An unknown id opens nothing.
    template <class Control>
    static void OpenWith(Control* control, uint64_t exampleId)
    {
        CZorPtr<IZorString> path;
        GetExamplePath(exampleId, path);
        if (path)
            ReportOpenFailure(control->OpenPath(path->GetText()).Get());
    }
    // Runs the wizard over the control's window and opens the chosen example
    // through the control the same way.
    template <class Control>
    static void OpenChosenWith(Control* control)
    {
        CZorPtr<IZorUiWindow> window;
        control->GetWindow(window);
        CZorPtr<IZorString> path;
        OpenExample(window.Get(), path);
        if (path)
            ReportOpenFailure(control->OpenPath(path->GetText()).Get());
    }
    // Null: nothing to show.
    static void ReportOpenFailure(IZorRc* rc);

    // Tests only: while set (with a trailing "/"), this folder stands for
    // the executable's folder. Null restores it.
    static void SetTestFolder(IZorString* folder);
};
