/*
 * Pairs catalogue entries with the functions that build their projects, then builds and writes one
 * example. An entry listed in kOwnBuilders gets its own builder; any other entry over downloaded
 * prices gets the shared downloaded builder; every other entry has none. QmdeGenerateExample finds
 * the entry, runs its builder on a QmdeExampleProject fed by the entry's text folder, and collects
 * the texts' errors. QmdeWriteExample then stores the result under "ZXmpls/".
 */
#include "desktop/Examples/Generator/ExampleBuilders.h"

#include "core/common/Values/String.h"
#include "desktop/Application/Application.h"
#include "desktop/Examples/Generator/ExampleDownloaded.h"
#include "explorer/Project/ProjectFile.h"
#include "platform/File/FileSystem.h"
#include "platform/Text/CodePage.h"

namespace {

// The examples with a builder of their own; every example over downloaded
// prices has the one builder of those.
constexpr QmdeExampleBuilderRow kOwnBuilders[] = {
    {u"_New", &QmdeBuildExampleNew},
    {u"SelfTest_Generic", &QmdeBuildExampleSelfTestGeneric},
};

// Own builders win over the prices kind. An entry that is neither listed nor downloaded gets null,
// so QmdeExampleBuilders leaves it out and QmdeGenerateExample reports it.
QmdeExampleBuilder BuilderOf(const QmdeExampleEntry& entry)
{
    for (const QmdeExampleBuilderRow& row : kOwnBuilders)
        if (row.fileName == entry.fileName)
            return row.build;
    return entry.prices == QmdeExamplePrices::Downloaded ? &QmdeBuildDownloadedExample : nullptr;
}

} // namespace

std::span<const QmdeExampleBuilderRow> QmdeExampleBuilders()
{
    // Built once on the first call, in catalogue order; each row's name is the catalogue entry's
    // own view.
    static const std::vector<QmdeExampleBuilderRow> rows = [] {
        std::vector<QmdeExampleBuilderRow> built;
        for (const QmdeExampleEntry& entry : QmdeExampleCatalogue())
            if (const QmdeExampleBuilder build = BuilderOf(entry))
                built.push_back({entry.fileName, build});
        return built;
    }();
    return rows;
}

QmdeExampleBuilder QmdeFindExampleBuilder(std::u16string_view fileName)
{
    const QmdeExampleEntry* entry = QmdeFindExample(fileName);
    return entry ? BuilderOf(*entry) : nullptr;
}

bool QmdeGenerateExample(IZorUiExpApplication* application, std::u16string_view fileName,
                         const std::u16string& textsRoot, CZorPtr<IZorStnStorage>& out,
                         std::vector<std::string>& errors)
{
    out = nullptr;
    const QmdeExampleEntry* entry = QmdeFindExample(fileName);
    const QmdeExampleBuilder build = entry ? BuilderOf(*entry) : nullptr;
    if (!build || !entry) {
        errors.push_back(zor::platform::Utf16ToUtf8(fileName) + ": no such example");
        return false;
    }
    // For example, textsRoot "texts/" and "Macd_Fixed" give the folder "texts/Macd_Fixed/".
    QmdeExampleTexts texts(textsRoot + std::u16string(fileName) + u"/");
    QmdeExampleProject project(application, texts);
    // The builder runs only on a project that started soundly, but Finish runs either way, so the
    // checks of the texts still happen.
    if (project.Ok())
        build(project, *entry);
    const bool built = project.Finish();
    // The texts' errors are passed on whether or not the build succeeded.
    errors.insert(errors.end(), texts.Errors().begin(), texts.Errors().end());
    if (!built)
        return false;
    out.Assign(project.Storage());
    // Keep must follow the Assign, because the project's destructor clears its storage unless
    // kept, and that storage is what out now holds.
    project.Keep();
    return true;
}

bool QmdeWriteExample(IZorStnStorage* storage, std::u16string_view fileName, const std::u16string& folder,
                      std::vector<std::string>& errors)
{
    const std::u16string path = folder + u"ZXmpls/" + std::u16string(fileName) + u".zex";
    std::u16string failedFolder;
    // A true result means failure, with failedFolder naming the folder that could not be made.
    if (zor::platform::CreateFolderPath(path, failedFolder)) {
        errors.push_back(zor::platform::Utf16ToUtf8(failedFolder) + ": cannot be made");
        return false;
    }
    // A non-null return code means the write failed; its text becomes part of the error line.
    if (const CZorPtr<IZorRc> rc = ZorUiExpWriteProjectFile(path.c_str(), kQmdeFileVersion, storage)) {
        CZorPtr<IZorString> text;
        rc->ToText(text);
        errors.push_back(zor::platform::Utf16ToUtf8(path) + ": cannot be written (" +
                         zor::platform::Utf16ToUtf8(XZorString::View(text)) + ")");
        return false;
    }
    return true;
}
