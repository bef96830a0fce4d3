// The examples the generator knows: a builder function per file name, and
// building and writing one example.
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/Examples/ExampleCatalogue.h"
#include "desktop/Examples/Generator/ExampleProject.h"
#include "explorer/MainWindow/MainWindowInterfaces.h"
#include "project/storage/Storage/StorageInterfaces.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// Makes the example's tree out of the default tree of a new project; the
// entry is the example's row of the catalogue (its symbols, series and span
// of history).
using QmdeExampleBuilder = void (*)(QmdeExampleProject& project, const QmdeExampleEntry& entry);

void QmdeBuildExampleNew(QmdeExampleProject& project, const QmdeExampleEntry& entry);
void QmdeBuildExampleSelfTestGeneric(QmdeExampleProject& project, const QmdeExampleEntry& entry);

struct QmdeExampleBuilderRow {
    std::u16string_view fileName;
    QmdeExampleBuilder build;
};

// One row per example file the generator makes.
std::span<const QmdeExampleBuilderRow> QmdeExampleBuilders();

// The builder of that file name, or null.
QmdeExampleBuilder QmdeFindExampleBuilder(std::u16string_view fileName);

// Builds the example from the texts in textsRoot + file name + "/" (textsRoot
// ends with "/"). On success out holds the project's storage, which the
// caller clears once done with it (its nodes link each other's keys); otherwise
// errors holds one line per failure, each naming the file at fault, and out
// is null.
bool QmdeGenerateExample(IZorUiExpApplication* application, std::u16string_view fileName,
                         const std::u16string& textsRoot, CZorPtr<IZorStnStorage>& out,
                         std::vector<std::string>& errors);

// Writes the storage as the project file "<folder>ZXmpls/<file name>.zex"
// through a temporary file, so that a failure leaves the old file whole;
// false with an error line when the folder or the file cannot be written.
bool QmdeWriteExample(IZorStnStorage* storage, std::u16string_view fileName, const std::u16string& folder,
                      std::vector<std::string>& errors);
