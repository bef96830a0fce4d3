/*
 * Loads one example's formula texts from its folder and hands them to source nodes by label,
 * keeping every failure as a line in errors_. The constructor reads and decodes each ".txt" file
 * once. Take looks a label up and marks it taken. Finish, called after every node has taken its
 * text, reports each file that no node took. Labels whose files failed are kept in failed_, so
 * Take does not report them a second time as missing.
 */
#include "desktop/Examples/Generator/ExampleTexts.h"

#include "platform/File/File.h"
#include "platform/File/FileSystem.h"
#include "platform/Text/CodePage.h"

#include <algorithm>

namespace zp = zor::platform;

namespace {

constexpr std::u16string_view kExtension = u".txt";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string Utf8(std::u16string_view text)
{
    return zp::Utf16ToUtf8(text);
}

// The whole file, or false.
bool ReadAll(const std::u16string& path, std::string& out)
{
    zp::File file;
    if (zp::File::OpenForReading(path, file))
        return false;
    uint64_t size = 0;
    if (file.Size(size))
        return false;
    out.assign(size, '\0');
    size_t done = 0;
    while (done < out.size()) {
        size_t read = 0;
        if (file.Read(out.data() + done, out.size() - done, read) || read == 0)
            return false;
        done += read;
    }
    return true;
}

} // namespace

bool QmdeDecodeExampleText(std::string_view bytes, std::u16string& out)
{
    out.clear();
    if (bytes.starts_with(kByteOrderMark))
        bytes.remove_prefix(kByteOrderMark.size());
    const std::u16string decoded = zp::Utf8ToUtf16(bytes);
    // Decoding replaces what is malformed, so only valid UTF-8 comes back
    // unchanged.
    if (zp::Utf16ToUtf8(decoded) != bytes)
        return false;
    // This leaves room for about one extra character per 16, for the '\r' that each lone '\n'
    // gains.
    out.reserve(decoded.size() + decoded.size() / 16);
    for (size_t i = 0; i < decoded.size(); ++i) {
        const char16_t c = decoded[i];
        if (c == u'\r' || c == u'\n') {
            out += u"\r\n";
            // A '\r' followed by '\n' is one line end, so the '\n' is skipped: "a\r\nb" stays
            // "a\r\nb" rather than gaining a second line end, and "a\rb" and "a\nb" both become
            // "a\r\nb".
            if (c == u'\r' && i + 1 < decoded.size() && decoded[i + 1] == u'\n')
                ++i;
        } else {
            out += c;
        }
    }
    return true;
}

QmdeExampleTexts::QmdeExampleTexts(std::u16string folder) : folder_(std::move(folder))
{
    std::vector<std::u16string> names;
    if (zp::ListFolderFiles(folder_, names)) {
        errors_.push_back(Utf8(folder_) + ": the example's text folder cannot be read");
        return;
    }
    for (const std::u16string& name : names) {
        if (!name.ends_with(kExtension))
            continue;
        // For example, "Source1.txt" gives the label "Source1".
        std::u16string label = name.substr(0, name.size() - kExtension.size());
        const std::u16string path = folder_ + name;
        std::string bytes;
        std::u16string text;
        if (!ReadAll(path, bytes)) {
            errors_.push_back(Utf8(path) + ": cannot be read");
            failed_.insert(std::move(label));
        } else if (!QmdeDecodeExampleText(bytes, text)) {
            errors_.push_back(Utf8(path) + ": is not UTF-8 text");
            failed_.insert(std::move(label));
        } else {
            texts_.emplace_back(std::move(label), std::move(text));
        }
    }
}

std::string QmdeExampleTexts::FileOf(std::u16string_view label) const
{
    return Utf8(folder_) + Utf8(label) + Utf8(kExtension);
}

std::string QmdeExampleTexts::Folder() const
{
    return Utf8(folder_);
}

CZorPtr<IZorString> QmdeExampleTexts::Take(std::u16string_view label)
{
    // This is a linear search by label. The text stays in texts_, so the same label can be taken
    // more than once.
    const auto found = std::find_if(texts_.begin(), texts_.end(), [&](const auto& t) { return t.first == label; });
    if (found == texts_.end()) {
        // An unreadable file was named already.
        if (!failed_.contains(std::u16string(label)))
            errors_.push_back(FileOf(label) + ": missing (the text of source node \"" + Utf8(label) + "\")");
        return nullptr;
    }
    taken_.insert(found->first);
    return XZorString::Of(found->second);
}

bool QmdeExampleTexts::Finish()
{
    for (const auto& [label, text] : texts_)
        if (!taken_.contains(label))
            errors_.push_back(FileOf(label) + ": names no source node of the example");
    return errors_.empty();
}
