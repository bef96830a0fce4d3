/*
 * Builds the linear model's source text one statement per line from a QmrtLinearModel, then stores
 * that text as the single item of a named standard source collection. Numbers go out in fixed
 * notation, and dates go out as Date.Date calls.
 */
#include "testing/runtime/LinearModelSource.h"

#include "network/TimeSeries/CsvStorage.h"

#include <charconv>

namespace {

// Widens each byte by value, which suits the ASCII that to_chars and to_string produce.
std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// The shortest text that reads back as the value, without an exponent.
std::u16string Number(double value)
{
    // Fixed notation of a double can run past 300 characters, e.g. 1e300 writes 301 digits, so 400
    // holds any value.
    char text[400];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return Wide(std::string(text, written.ptr));
}

std::u16string Number(int64_t value)
{
    return Wide(std::to_string(value));
}

// For 2020-01-02 this gives Date.Date( Year: 2020, Month: 1, Day: 2 ).
std::u16string DateOf(const QmrtCalendarDay& day)
{
    return u"Date.Date( Year: " + Number(day.year) + u", Month: " + Number(static_cast<int64_t>(day.month)) +
           u", Day: " + Number(static_cast<int64_t>(day.day)) + u" )";
}

} // namespace

std::u16string QmrtLinearModelText(const QmrtLinearModel& model)
{
    std::u16string text = u"StockSymbols = set { ";
    // Symbols A and B give set { "A", "B" }; an empty list gives set {  }.
    for (size_t i = 0; i < model.symbols.size(); ++i)
        text += (i ? u", \"" : u"\"") + model.symbols[i] + u"\"";
    text += u" };\n";
    text += u"HistoricalStartDate = " + DateOf(model.start) + u";\n";
    text += u"HistoricalEndDate = " + DateOf(model.end) + u";\n";
    text += u"OptimizationGlobalIterations = " + Number(static_cast<int64_t>(model.globalIterations)) + u";\n";
    text += u"StockPriceTimeSeries( Symbol ) = { Database.Csv( ).Execute( Statement: "
            u"\"Select * from SelfTest/Stock/Price/\" + Symbol ); };\n";
    // With limit 2 this writes a = Optimization.Variable( Id: "a", Min: -2, Max: 2 ).
    text += std::u16string(kQmrtLinearModelReal) + u" = Optimization.Variable( Id: \"" + kQmrtLinearModelReal +
            u"\", Min: " + Number(-model.limit) + u", Max: " + Number(model.limit) + u" );\n";
    text += std::u16string(kQmrtLinearModelGeneric) + u" = Optimization.GenericVariable( Id: \"" +
            kQmrtLinearModelGeneric + u"\", Values: set { ";
    for (size_t i = 0; i < model.genericValues.size(); ++i)
        text += (i ? u", " : u"") + Number(model.genericValues[i]);
    text += u" } );\n";
    text += u"Scale = " + Number(model.scale) + u";\n";
    text += u"Offset = " + Number(model.offset) + u";\n";
    // The forecast uses only a, Scale and Offset; Symbol and g do not enter it.
    text += u"PriceChangeRate( Symbol ) = { Scale * " + std::u16string(kQmrtLinearModelReal) + u" + Offset; };\n";
    return text;
}

CZorPtr<IZorAcStdSourceFactory> QmrtLinearModelSources(const QmrtLinearModel& model, const char16_t* name)
{
    const auto sources = ZorNew<CZorAcStdSourceFactory>(name);
    sources->Add(XZorString::Of(u"item").Get(), XZorString::Of(QmrtLinearModelText(model)).Get());
    return CZorPtr<IZorAcStdSourceFactory>(sources);
}
