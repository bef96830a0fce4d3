// The build step that makes the example projects:
//
//   qm_examples_generator <texts folder> <output folder> <file name>...
//
// builds each named example from its texts in "<texts folder>/<file name>/"
// and writes it to "<output folder>/ZXmpls/<file name>.zex". Every example
// is built before any is written, so a bad text file stops the build with
// no example file touched. It needs no display.
#include "desktop/Application/Application.h"
#include "desktop/Examples/Generator/ExampleBuilders.h"
#include "platform/Text/CodePage.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::u16string Folder(const char* argument)
{
    std::u16string folder = zor::platform::Utf8ToUtf16(argument);
    if (!folder.ends_with(u"/"))
        folder += u"/";
    return folder;
}

int Run(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <texts folder> <output folder> <file name>...\n", argv[0]);
        return 2;
    }
    const std::u16string texts = Folder(argv[1]);
    const std::u16string output = Folder(argv[2]);
    CZorPtr<IZorUiExpApplication> application;
    CQmdeApplication::Create(application);

    std::vector<std::pair<std::u16string, CZorPtr<IZorStnStorage>>> built;
    std::vector<std::string> errors;
    for (int i = 3; i < argc; ++i) {
        const std::u16string name = zor::platform::Utf8ToUtf16(argv[i]);
        CZorPtr<IZorStnStorage> storage;
        if (QmdeGenerateExample(application.Get(), name, texts, storage, errors))
            built.emplace_back(name, storage);
    }
    if (errors.empty())
        for (const auto& [name, storage] : built)
            if (!QmdeWriteExample(storage.Get(), name, output, errors))
                break;
    for (const auto& [name, storage] : built)
        storage->Clear();
    for (const std::string& error : errors)
        std::fprintf(stderr, "error: %s\n", error.c_str());
    return errors.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    return Run(argc, argv);
}
