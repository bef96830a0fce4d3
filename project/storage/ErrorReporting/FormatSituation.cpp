/*
 * Builds the caption and body text for the two user-facing failure situations. The return code is
 * first reduced to an error id and note, and then the situation's code picks the text builder. The
 * open-example text shows the note only when the error kind says it is a path, while the
 * save-settings text shows any non-empty note.
 */
#include "project/storage/ErrorReporting/FormatSituation.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"

#include <string>

namespace {

constexpr std::u16string_view kProductName = u"Velmora";

// What a first-hand return code tells: its error id and note (empty when it
// has none). A passed-on code or none tells nothing.
struct Failure {
    uint64_t errorId = 0;
    std::u16string note;
};

Failure FailureOf(IZorRc* rc)
{
    Failure failure;
    // A code that does not answer IZorRcEx leaves the id 0 and the note empty, so both texts fall
    // back to their generic forms.
    const auto fields = CZorPtr<IZorRcEx>::Query(rc);
    if (!fields)
        return failure;
    failure.errorId = fields->GetErrorId();
    CZorPtr<IZorString> note;
    fields->GetNote(note);
    failure.note = XZorString::View(note);
    return failure;
}

// The note of these errors is the example file's path; any other note would
// tell the user nothing about the file.
bool NotesAPath(uint64_t errorId) noexcept
{
    return errorId == ZorErrFileIo || errorId == ZorErrBadData || errorId == ZorErrFileFailed ||
           errorId == ZorErrFileNotFound || errorId == ZorErrAccessDenied;
}

std::u16string OpenExampleText(const Failure& failure)
{
    std::u16string text;
    // Both conditions are needed: ZorErrBadData with a path note shows the path, while an unlisted
    // error with a note gets the generic sentence.
    if (!failure.note.empty() && NotesAPath(failure.errorId)) {
        text = u"Failed to open an example file\r\n\r\n    ";
        text += failure.note;
        text += u"\r\n\r\n";
    } else {
        ZOR_TRACE();
        text = u"Failed to open an example file.\r\n";
    }
    text += u"Please reinstall ";
    text += kProductName;
    text += u".";
    return text;
}

std::u16string SaveSettingsText(const Failure& failure)
{
    // No check on the error id here: any non-empty note is shown as the file.
    if (failure.note.empty()) {
        ZOR_TRACE();
        return u"Failed to save program configuration file.\r\n"
               u"Make sure the installation disk is not write protected and has sufficient access rights.";
    }
    std::u16string text = u"Failed to save program configuration file\r\n\r\n    ";
    text += failure.note;
    text += u"\r\n\r\nMake sure this file and its containing folder is not write protected and has sufficient "
            u"access rights.\r\n"
            u"Delete this file if the problem persists.\r\n";
    return text;
}

} // namespace

bool QmxxFormatSituation(QmxxSituation& situation, IZorRc* rc)
{
    const Failure failure = FailureOf(rc);
    switch (situation.code) {
    case QmxxSituationOpenExample:
        situation.caption = XZorString::Of(u"Failed to Open an Example");
        situation.text = XZorString::Of(OpenExampleText(failure));
        return true;
    case QmxxSituationSaveSettings:
        situation.caption = XZorString::Of(u"Failed to Save a File");
        situation.text = XZorString::Of(SaveSettingsText(failure));
        return true;
    // The situation's caption and text are left untouched.
    default:
        ZOR_TRACE();
        return false;
    }
}
