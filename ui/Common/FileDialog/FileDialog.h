// The open and save file dialogs, driven by one record that carries owner,
// filters, initial folder and name and default extension and receives the
// chosen path.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/String.h"

#include <cstdint>

struct ZorUiFileDialogRecord {
    // Asked for its window, which owns the dialog; none without one.
    CZorPtr<IZorBase> owner;
    // Entries of two strings each, description and pattern ("*.qm;*.zeq"),
    // in display order.
    CZorPtr<IZorArray> filters;
    // The filter shown first, counted from 0.
    uint64_t filterIndex = 0;
    CZorPtr<IZorString> initialFolder;
    // At most 259 units of it are offered.
    CZorPtr<IZorString> initialFileName;
    // With or without its leading period.
    CZorPtr<IZorString> defaultExtension;
    // The chosen path, set only when the user chose one.
    CZorPtr<IZorString> result;
};

struct XZorUiFileOpenDialog {
    // Appends an entry of the two texts; a null description or a null or
    // empty pattern is traced and appended all the same (the dialog skips it).
    static void AddFilter(ZorUiFileDialogRecord& record, const char16_t* description, const char16_t* pattern);
    // True with the result set when the user chose a file; false for a
    // cancel or a failed dialog, the result left as it was.
    static bool Run(ZorUiFileDialogRecord& record);
};

struct XZorUiFileSaveDialog {
    static void AddFilter(ZorUiFileDialogRecord& record, const char16_t* description, const char16_t* pattern);
    // As the open dialog's; a filter index past the last filter shows the last.
    static bool Run(ZorUiFileDialogRecord& record);
};
