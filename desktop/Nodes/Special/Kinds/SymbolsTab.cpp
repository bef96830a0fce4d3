/*
 * Edits a list of stock symbols and writes it as the set StockSymbols. The array symbols_ comes
 * from the settings bag or a one-symbol default, OnCreate copies its first four strings into the
 * edits, and ReadSymbols rebuilds it from the edits while a panel exists. GetSourceText and
 * GetSettings both go through ReadSymbols, so the text and the bag come from the same list.
 */
#include "desktop/Nodes/Special/Kinds/SymbolsTab.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Tabs/TemplateItems.h"
#include "desktop/Nodes/Tabs/PanelTemplate.h"

namespace pui = zor::platform::ui;

namespace {

constexpr const char16_t* kBanner =
    u"/**********************************************************************\r\n *\r\n *\tStockSymbols\r\n *\r\n *\tThis user defined variable defines the list of stock symbols for:\r\n *\t - running model optimization on,\r\n *\t - performance back-testing on historical data.\r\n *\r\n *\tWhen included in the Realtime Trading folder, this variable also\r\n *\tdefines the list of stock symbols to calculate realtime \r\n *\tportfolio management instructions for.\r\n *\r\n *\tYou can specify multiple symbols by separating them with ',' like:\r\n *\r\n *\t\tStockSymbols = set { \"AA\", \"IBM\", \"XOM\" };\r\n *\r\n *\tThe syntax of individual stock symbols is defined by the \r\n *\thistorical stock prices provider. For example, with Yahoo Finance\r\n *\tservices, the symol \"^GSPC\" is used for SNP500 index.\r\n *\r\n **********************************************************************/\r\n";

// Fetches an element only for an index within a non-null array, then queries it as a string;
// otherwise the query runs on an empty pointer.
CZorPtr<IZorString> StringAt(IZorArray* array, uint64_t index)
{
    CZorPtr<IZorBase> element;
    if (array && index < array->GetCount())
        array->Get(element, index);
    return CZorPtr<IZorString>::Query(element);
}

} // namespace

CQmdeSpecialTabSymbols::CQmdeSpecialTabSymbols(IZorStnKey* key, IZorCompatibleParams* settings)
    : CQmdeSpecialTabBase(key, kClassId, kQmdeSpecialDialogSymbols)
{
    CZorPtr<IZorBase> stored;
    if (settings)
        settings->GetObject(kQmdeSymbolsKey, &stored);
    // Only when this leaves symbols_ empty is the default built.
    symbols_.QueryFrom(stored);
    if (symbols_)
        return;
    const auto symbol = XZorString::Of(u"^GSPC");
    XZorArray::Builder b;
    XZorArray::New(b);
    XZorArray::Append(b, symbol.Get());
    XZorArray::Freeze(b, symbols_);
}

void CQmdeSpecialTabSymbols::AddResources(pui::HINSTANCE instance)
{
    // The box at y 30, 100 high, encloses the four rows at y 48 to 108.
    std::vector<pui::DialogItemTemplate> items{QmdeGroupBox(u"Symbols", 7, 30, 136, 100)};
    const char16_t* const labels[kEditCount] = {u"Symbol 1:", u"Symbol 2:", u"Symbol 3:", u"Symbol 4:"};
    for (uint64_t i = 0; i < kEditCount; ++i) {
        // Row i sits 20 units below row i - 1, and each edit starts 2 units above its label.
        const int step = 20 * static_cast<int>(i);
        items.push_back(QmdeStaticText(labels[i], 15, 48 + step, 47, 8));
        items.push_back(QmdeEditField(kFirstEdit + i, 64, 46 + step, 67, 13));
    }
    items.push_back(QmdeStaticText(u"The list of stock symbols for running model optimization and performance "
                               u"back-testing on historical data.",
                               7, 4, 223, 27));
    items.push_back(QmdeStaticText(u"When included in the Realtime Trading folder, this variable defines the list of "
                               u"stock symbols to calculate realtime portfolio management instructions for.",
                               7, 137, 223, 33));
    items.push_back(QmdeStaticText(
        u"The syntax of individual stock symbols is defined by the historical stock prices provider.", 7, 171, 223,
        25));
    items.push_back(QmdeStaticText(
        u"To include more than 4 variables, use source code editor directly instead of this node.", 7, 197, 223, 25));
    QmdeAddPanelTemplate(instance, kQmdeSpecialDialogSymbols, 237, 252, std::move(items));
}

void CQmdeSpecialTabSymbols::OnCreate()
{
    for (uint64_t i = 0; i < kEditCount; ++i) {
        // Edits past the array's end get the empty pointer from StringAt; with the default array
        // edit 301 shows ^GSPC and 302 to 304 are given no string.
        const auto symbol = StringAt(symbols_.Get(), i);
        if (!SetControlText(kFirstEdit + i, symbol.Get()))
            ZOR_TRACE();
    }
}

CZorPtr<IZorArray> CQmdeSpecialTabSymbols::ReadSymbols()
{
    // Without a panel the kept array is returned, and a missing one is traced.
    if (!HasPanel()) {
        if (!symbols_)
            ZOR_TRACE();
        return symbols_;
    }
    XZorArray::Builder b;
    XZorArray::New(b);
    // A new array from the non-empty edits in order: AA, empty, IBM, empty gives [AA, IBM]; it
    // replaces symbols_, so later calls without a panel return it.
    for (uint64_t i = 0; i < kEditCount; ++i) {
        const auto edit = Edit(kFirstEdit + i);
        if (!edit)
            continue;
        CZorPtr<IZorString> text;
        edit->GetText(text);
        // Taken as typed: the compiler judges the text it lands in.
        if (!XZorString::View(text).empty())
            XZorArray::Append(b, text.Get());
    }
    XZorArray::Freeze(b, symbols_);
    return symbols_;
}

void CQmdeSpecialTabSymbols::GetDefaultName(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"StockSymbols");
}

// For [AA, IBM] the text after the banner is StockSymbols = set { "AA", "IBM" }, each symbol on
// its own tabbed line and a comma after all but the last; an empty list gives an empty set.
void CQmdeSpecialTabSymbols::GetSourceText(CZorPtr<IZorString>& out)
{
    XZorString::Builder b;
    XZorString::FromText(b, kBanner);
    XZorString::Append(b, u"StockSymbols =\r\n\tset\r\n\t{");
    const auto symbols = ReadSymbols();
    // A null array counts as no symbols.
    const uint64_t count = symbols ? symbols->GetCount() : 0;
    bool written = false;
    for (uint64_t i = 0; i < count; ++i) {
        const auto symbol = StringAt(symbols.Get(), i);
        if (XZorString::View(symbol).empty())
            continue;
        // A comma between symbols only, whatever empty elements a bag holds.
        if (written)
            XZorString::Append(b, u",");
        XZorString::Append(b, u"\r\n\t\t\"");
        const auto view = XZorString::View(symbol);
        XZorString::AppendLength(b, view.data(), view.size());
        XZorString::Append(b, u"\"");
        written = true;
    }
    XZorString::Append(b, u"\r\n\t};\r\n\r\n");
    XZorString::Freeze(b, out);
}

void CQmdeSpecialTabSymbols::GetSettings(CZorPtr<IZorCompatibleParams>& out)
{
    const auto symbols = ReadSymbols();
    XZorCompatibleParams bag;
    // The array is stored as one object under kQmdeSymbolsKey, the key the constructor reads back.
    bag.Objects()->Set(kQmdeSymbolsKey, symbols.Get());
    bag.Build(out);
}
