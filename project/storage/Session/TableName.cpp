/*
 * Checks a table name one component at a time, splitting at '/', and builds the file path by plain
 * concatenation; the path builder checks nothing itself.
 */
#include "project/storage/Session/TableName.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "project/storage/Session/Session.h"

namespace {

bool IsControl(char16_t unit) noexcept
{
    // Covers the C0 controls, NUL among them, and DEL together with the C1 range 0x7f to 0x9f.
    return unit < 0x20 || (unit >= 0x7f && unit <= 0x9f);
}

bool IsBadComponent(std::u16string_view component) noexcept
{
    return component.empty() || component == u"." || component == u"..";
}

bool IsSafe(std::u16string_view table) noexcept
{
    if (table.empty() || table.front() == u'/')
        return false;
    // A component runs from componentStart to the next '/': "a//b" fails at its empty middle
    // component, and "a/" fails at its empty last one.
    size_t componentStart = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        const char16_t unit = table[i];
        if (unit == u'\\' || IsControl(unit))
            return false;
        if (unit == u'/') {
            if (IsBadComponent(table.substr(componentStart, i - componentStart)))
                return false;
            componentStart = i + 1;
        }
    }
    return !IsBadComponent(table.substr(componentStart));
}

} // namespace

CZorPtr<IZorRc> ZorDbCsvCheckTableName(std::u16string_view table, uint64_t site)
{
    if (IsSafe(table))
        return nullptr;
    // The note shows the name up to an embedded NUL, which is all a reader
    // of the message can make sense of anyway.
    const std::u16string note(table);
    return ZorRcNew(site, ZorErrInvalidCall, 0, note.c_str());
}

std::u16string ZorDbCsvTablePath(IZorDbCsvSession& session, std::u16string_view table)
{
    CZorPtr<IZorString> folder;
    session.GetFolder(folder);
    const std::u16string_view folderText = XZorString::View(folder);
    std::u16string path;
    // The four extra units leave room for the ".csv" suffix.
    path.reserve(folderText.size() + table.size() + 4);
    path.append(folderText).append(table).append(u".csv");
    return path;
}
