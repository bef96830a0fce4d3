// The example projects shipped in "ZXmpls/" beside the program: for each, its
// file name, the wizard's id for it, the series its models read and the span
// of history they use. The generator builds the files from this table, and
// the tests fill their offline download cache from it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// Where an example's models take their daily prices from.
enum class QmdeExamplePrices {
    // The example reads no prices (the new-project template).
    None,
    // Downloaded price and volume tables, one per symbol.
    Downloaded,
    // The tables the model's self test generates; nothing is downloaded.
    SelfTest,
};

struct QmdeExampleEntry {
    std::u16string_view fileName;
    // The radio button that chooses it in the examples wizard, or the
    // new-project template's id.
    uint64_t wizardId;
    QmdeExamplePrices prices;
    // The symbols whose daily prices the models read.
    std::span<const std::u16string_view> symbols;
    // The economic series the models read ("DGS3MO", "GDP", ...).
    std::span<const std::u16string_view> economicSeries;
    // How far back from now the models' history reaches, in years.
    uint32_t historyYears;
};

// Every example the program ships, the new-project template first.
std::span<const QmdeExampleEntry> QmdeExampleCatalogue();

// The entry of that file name, or null.
const QmdeExampleEntry* QmdeFindExample(std::u16string_view fileName);
