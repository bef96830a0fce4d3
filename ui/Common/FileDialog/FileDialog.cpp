/*
 * Fills an OPENFILENAMEW from a ZorUiFileDialogRecord, runs the platform's open or save dialog and
 * writes the chosen path back into the record. AddFilter rebuilds record.filters with one more
 * two-string entry on each call. Run turns those entries into a zero-separated filter list and
 * converts the zero-based filter index into the dialog's one-based one. It seeds the file buffer
 * with the initial name and afterwards appends the default extension to a path that has no period.
 */
#include "ui/Common/FileDialog/FileDialog.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "platform/ui/FileDialog.h"
#include "ui/Frame/Window/Frame.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace pui = zor::platform::ui;

namespace {

// Room for any Linux path: a chosen path cut to a shorter buffer would name
// another file.
constexpr std::size_t kResultUnits = 4096;
constexpr std::size_t kInitialNameUnits = 259;

void AddFilter(ZorUiFileDialogRecord& record, const char16_t* description, const char16_t* pattern)
{
    if (!description || !pattern || !*pattern)
        ZOR_TRACE();
    CZorPtr<IZorString> texts[2];
    for (int i = 0; i < 2; ++i) {
        const char16_t* text = i == 0 ? description : pattern;
        if (!text)
            continue;
        XZorString::Builder builder;
        XZorString::FromText(builder, text);
        XZorString::Freeze(builder, texts[i]);
    }
    // Frozen arrays are not changed in place: the entry is built and frozen, then a copy of the
    // existing list with the entry appended replaces record.filters. A null text leaves a null
    // element in the entry.
    XZorArray::Builder entry;
    XZorArray::New(entry);
    XZorArray::Append(entry, texts[0].Get());
    XZorArray::Append(entry, texts[1].Get());
    CZorPtr<IZorArray> frozenEntry;
    XZorArray::Freeze(entry, frozenEntry);
    XZorArray::Builder filters;
    XZorArray::Copy(filters, record.filters.Get());
    XZorArray::Append(filters, frozenEntry.Get());
    XZorArray::Freeze(filters, record.filters);
}

// The entry's text at the index; empty when it is missing.
std::u16string_view EntryText(IZorArray* entry, uint64_t index, CZorPtr<IZorString>& keep)
{
    CZorPtr<IZorBase> element;
    entry->Get(element, index);
    // keep holds the string so that the returned view stays valid; a missing or non-string element
    // leaves keep null and the view empty.
    keep = CZorPtr<IZorString>::Query(element);
    return XZorString::View(keep);
}

// Each usable entry's description and pattern, each ended by a zero unit,
// and one more zero unit at the end; counts the entries used. An empty text
// would end the list early and hide the filters after it, so such entries
// are skipped like missing ones.
std::u16string FilterString(IZorArray* filters, uint64_t& used)
{
    std::u16string text;
    used = 0;
    const uint64_t count = filters ? filters->GetCount() : 0;
    for (uint64_t i = 0; i < count; ++i) {
        CZorPtr<IZorBase> element;
        filters->Get(element, i);
        auto entry = CZorPtr<IZorArray>::Query(element);
        if (!entry || entry->GetCount() != 2) {
            ZOR_TRACE();
            continue;
        }
        CZorPtr<IZorString> description;
        CZorPtr<IZorString> pattern;
        const std::u16string_view descriptionText = EntryText(entry.Get(), 0, description);
        const std::u16string_view patternText = EntryText(entry.Get(), 1, pattern);
        if (descriptionText.empty() || patternText.empty()) {
            ZOR_TRACE();
            continue;
        }
        // Entries ("Text", "*.txt") and ("All", "*") give Text\0*.txt\0All\0*\0, and the final
        // push adds the second zero unit that ends the list.
        text.append(descriptionText).push_back(u'\0');
        text.append(patternText).push_back(u'\0');
        ++used;
    }
    text.push_back(u'\0');
    return text;
}

pui::DWORD ShownFilter(uint64_t index, uint64_t used, bool save)
{
    // The dialog counts filters from 1, so with 3 filters index 1 gives 2. Index 5 gives 3 in both
    // dialogs, clamped silently for save and traced for open; with no filters, save gives 1.
    if (save)
        index = used == 0 ? 0 : std::min(index, used - 1);
    if (used != 0 && index >= used) {
        ZOR_TRACE();
        return static_cast<pui::DWORD>(used);
    }
    return static_cast<pui::DWORD>(std::min<uint64_t>(index, 0xFFFFFFFE) + 1);
}

bool Run(ZorUiFileDialogRecord& record, bool save)
{
    pui::OPENFILENAMEW dialog;
    dialog.lStructSize = sizeof(dialog);
    if (auto owner = CZorPtr<IZorUiWinFrame>::Query(record.owner))
        dialog.hwndOwner = owner->GetHwnd();
    uint64_t used = 0;
    const std::u16string filters = FilterString(record.filters.Get(), used);
    // With no usable entry, the dialog gets no filter list at all.
    dialog.lpstrFilter = used ? filters.c_str() : nullptr;
    dialog.nFilterIndex = ShownFilter(record.filterIndex, used, save);
    std::vector<char16_t> file(kResultUnits, u'\0');
    const std::u16string_view initialName = XZorString::View(record.initialFileName);
    // At most 259 units are copied into the 4096 zero units, so the name always stays zero-ended.
    std::copy_n(initialName.begin(), std::min(initialName.size(), kInitialNameUnits), file.begin());
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<pui::DWORD>(file.size());
    if (record.initialFolder)
        dialog.lpstrInitialDir = record.initialFolder->GetText();
    if (!(save ? pui::GetSaveFileNameW(&dialog) : pui::GetOpenFileNameW(&dialog)))
        return false;
    XZorString::Builder path;
    XZorString::FromText(path, file.data());
    const std::u16string_view extension = XZorString::View(record.defaultExtension);
    // The period test looks at the whole path: "report" with extension "zeq" or ".zeq" becomes
    // "report.zeq", while a path with a period anywhere is kept as it is.
    if (!extension.empty() && XZorString::View(path).find(u'.') == std::u16string_view::npos) {
        if (extension.front() != u'.')
            XZorString::Append(path, u".");
        XZorString::AppendLength(path, extension.data(), extension.size());
    }
    XZorString::Freeze(path, record.result);
    return true;
}

} // namespace

void XZorUiFileOpenDialog::AddFilter(ZorUiFileDialogRecord& record, const char16_t* description, const char16_t* pattern)
{
    ::AddFilter(record, description, pattern);
}

bool XZorUiFileOpenDialog::Run(ZorUiFileDialogRecord& record) { return ::Run(record, false); }

void XZorUiFileSaveDialog::AddFilter(ZorUiFileDialogRecord& record, const char16_t* description, const char16_t* pattern)
{
    ::AddFilter(record, description, pattern);
}

bool XZorUiFileSaveDialog::Run(ZorUiFileDialogRecord& record) { return ::Run(record, true); }
