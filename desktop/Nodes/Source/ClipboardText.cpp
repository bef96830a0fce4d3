/*
 * Thin wrappers that create a clipboard writer or reader for each call and move plain UTF-16 text
 * through it.
 */
#include "desktop/Nodes/Source/ClipboardText.h"

#include "ui/Clipboard/Clipboard.h"

#include <string>

bool QmdeCopyClipboardText(std::u16string_view text)
{
    CZorPtr<IZorUiClipboardWrite> writer;
    ZorUiCreateClipboardWriter(writer);
    // Copied so that SetText gets a zero-terminated buffer, which a view need not end in.
    const std::u16string units(text);
    return writer->SetText(units.c_str());
}

void QmdeReadClipboardText(CZorPtr<IZorString>& out)
{
    out.Reset();
    CZorPtr<IZorUiClipboardRead> reader;
    ZorUiCreateClipboardReader(reader);
    CZorPtr<IZorString> text;
    if (reader->GetText(&text) && !XZorString::View(text).empty())
        out = std::move(text);
}
