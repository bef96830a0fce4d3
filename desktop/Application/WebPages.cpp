#include "desktop/Application/WebPages.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/String.h"
#include "desktop/MainTree/Callback/CommandIds.h"
#include "project/storage/Settings/ProgramSettings.h"
#include "ui/WinMain/WinMain.h"

#include <string_view>

namespace {

bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + (u'a' - u'A'));
        if (c != prefix[i])
            return false;
    }
    return true;
}

// The address comes from a settings file anyone may edit: only a web page or
// a local file goes to the opener, never a script or another program's scheme.
bool IsPageAddress(std::u16string_view address)
{
    return StartsWithIgnoringCase(address, u"http://") || StartsWithIgnoringCase(address, u"https://") ||
           StartsWithIgnoringCase(address, u"file://");
}

} // namespace

bool QmdeOpenWebPage(uint64_t command)
{
    CZorPtr<IZorString> address;
    if (command == kQmdeCmdForumPage)
        QmxxGetForumPageAddress(address, false);
    else if (command == kQmdeCmdContactPage)
        QmxxGetContactPageAddress(address, false);
    else
        return false;
    if (!address || !IsPageAddress(XZorString::View(address))) {
        ZOR_TRACE();
        return true;
    }
    ZorUiShellOpen(address->GetText());
    return true;
}
