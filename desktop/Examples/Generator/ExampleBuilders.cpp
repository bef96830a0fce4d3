#include "desktop/Examples/Generator/ExampleBuilders.h"

#include "core/common/Values/String.h"
#include "desktop/Application/Application.h"
#include "desktop/Examples/Generator/ExampleDownloaded.h"
#include "explorer/Project/ProjectFile.h"
#include "platform/File/FileSystem.h"
#include "platform/Text/CodePage.h"

namespace {

constexpr QmdeExampleBuilderRow kBuilders[] = {
    {u"_New", &QmdeBuildExampleNew},
    {u"SelfTest_Generic", &QmdeBuildExampleSelfTestGeneric},
    // The examples over downloaded series.
    {u"Simple_ConstValue", &QmdeBuildDownloadedExample},
    {u"Simple_StandardModel", &QmdeBuildDownloadedExample},
    {u"Macd_Fixed", &QmdeBuildDownloadedExample},
    {u"Macd_Optimized_Generic", &QmdeBuildDownloadedExample},
    {u"Technical_GenericExtrapolation", &QmdeBuildDownloadedExample},
    {u"Technical_UsingVix", &QmdeBuildDownloadedExample},
    {u"Technical_PeriodicPriceChanges", &QmdeBuildDownloadedExample},
    {u"Fred_InterestRate", &QmdeBuildDownloadedExample},
    {u"Fred_GdpReports", &QmdeBuildDownloadedExample},
};

} // namespace

std::span<const QmdeExampleBuilderRow> QmdeExampleBuilders()
{
    return kBuilders;
}

QmdeExampleBuilder QmdeFindExampleBuilder(std::u16string_view fileName)
{
    for (const QmdeExampleBuilderRow& row : kBuilders)
        if (row.fileName == fileName)
            return row.build;
    return nullptr;
}

bool QmdeGenerateExample(IZorUiExpApplication* application, std::u16string_view fileName,
                         const std::u16string& textsRoot, CZorPtr<IZorStnStorage>& out,
                         std::vector<std::string>& errors)
{
    out = nullptr;
    const QmdeExampleBuilder build = QmdeFindExampleBuilder(fileName);
    const QmdeExampleEntry* entry = QmdeFindExample(fileName);
    if (!build || !entry) {
        errors.push_back(zor::platform::Utf16ToUtf8(fileName) + ": no such example");
        return false;
    }
    QmdeExampleTexts texts(textsRoot + std::u16string(fileName) + u"/");
    QmdeExampleProject project(application, texts);
    if (project.Ok())
        build(project, *entry);
    const bool built = project.Finish();
    errors.insert(errors.end(), texts.Errors().begin(), texts.Errors().end());
    if (!built)
        return false;
    out.Assign(project.Storage());
    project.Keep();
    return true;
}

bool QmdeWriteExample(IZorStnStorage* storage, std::u16string_view fileName, const std::u16string& folder,
                      std::vector<std::string>& errors)
{
    const std::u16string path = folder + u"ZXmpls/" + std::u16string(fileName) + u".zex";
    std::u16string failedFolder;
    if (zor::platform::CreateFolderPath(path, failedFolder)) {
        errors.push_back(zor::platform::Utf16ToUtf8(failedFolder) + ": cannot be made");
        return false;
    }
    if (const CZorPtr<IZorRc> rc = ZorUiExpWriteProjectFile(path.c_str(), kQmdeFileVersion, storage)) {
        CZorPtr<IZorString> text;
        rc->ToText(text);
        errors.push_back(zor::platform::Utf16ToUtf8(path) + ": cannot be written (" +
                         zor::platform::Utf16ToUtf8(XZorString::View(text)) + ")");
        return false;
    }
    return true;
}
