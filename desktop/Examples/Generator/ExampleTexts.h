// The formula texts of one example as its folder in the repository keeps
// them: one "<node label>.txt" per source node, in UTF-8, so that a reader
// sees each model as plain text. A node takes its text as the source editor
// would have written it: UTF-16 with "\r\n" line ends.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

// The text as a source node keeps it, or false for bytes that are no UTF-8.
// A leading byte-order mark is dropped; "\n", "\r\n" and a lone "\r" all end
// a line as "\r\n".
bool QmdeDecodeExampleText(std::string_view bytes, std::u16string& out);

class QmdeExampleTexts {
public:
    // Reads every ".txt" of the folder (with a trailing "/"). A folder that
    // cannot be listed, a file that cannot be read or is no UTF-8 is an
    // error naming it.
    explicit QmdeExampleTexts(std::u16string folder);

    // The text of the source node with that label; null, and an error
    // naming the missing file, when the folder has none.
    CZorPtr<IZorString> Take(std::u16string_view label);

    // Files no node took name labels the example does not have: each is an
    // error. Then true when no error was met at all.
    bool Finish();

    // One line per failure, each naming the file.
    const std::vector<std::string>& Errors() const noexcept { return errors_; }
    void AddError(std::string message) { errors_.push_back(std::move(message)); }
    // The path of a label's file, as the errors name it (UTF-8).
    std::string FileOf(std::u16string_view label) const;
    // The folder's path (UTF-8), for errors of the example as a whole.
    std::string Folder() const;

private:
    std::u16string folder_;
    // By label: the decoded text, for the files that could be read.
    std::vector<std::pair<std::u16string, std::u16string>> texts_;
    std::set<std::u16string> taken_;
    // The labels whose files could not be read or decoded.
    std::set<std::u16string> failed_;
    std::vector<std::string> errors_;
};
