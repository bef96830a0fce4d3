/*
 * Builds the text a tab shows when its model fails to compile, from a heading and the error's
 * caption and message.
 */
#include "desktop/Nodes/Tabs/CompileErrorText.h"

#include "desktop/Application/ErrorMessages.h"
#include "project/storage/Storage/StorageInterfaces.h"

CZorPtr<IZorString> QmdeCompileErrorText(const char16_t* heading, IZorRc* error)
{
    QmdeErrorMessage message;
    message.lineBreaks = true;
    // A null error leaves caption and text null, giving the heading, a blank line, ".", a line
    // break and ".".
    if (error)
        QmdeBuildErrorMessage(message, error);
    XZorString::Builder b;
    XZorString::FromText(b, heading);
    XZorString::Append(b, u"\r\n\r\n");
    XZorString::Append(b, message.caption ? message.caption->GetText() : u"");
    XZorString::Append(b, u".\r\n");
    XZorString::Append(b, message.text ? message.text->GetText() : u"");
    XZorString::Append(b, u".");
    CZorPtr<IZorString> out;
    XZorString::Freeze(b, out);
    return out;
}
