/*
 * Edits nine integers, the years, months and days of a period, a start date and an end date, and
 * turns them into up to three formula definitions. The constructor loads them from a settings bag
 * and adds a 10-year default, OnCreate copies the non-zero ones into nine edits, and ReadValues
 * copies the edits back whenever a panel exists. GetSourceText and GetSettings both call
 * ReadValues first, so each reflects what is typed at that moment. Throughout, a value of 0 stands
 * for an unset field.
 */
#include "desktop/Nodes/Special/Kinds/HistoricalDatesTab.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "core/common/Values/String.h"
#include "desktop/Application/FormulaText.h"
#include "desktop/Nodes/Tabs/TemplateItems.h"
#include "desktop/Nodes/Tabs/PanelTemplate.h"

namespace pui = zor::platform::ui;

namespace {

// Index = 3 * group + part, with group period, start, end and part years, months, days; KeyOf and
// the edit ids kFirstEdit + index both rely on this order, and kValueCount equals the nine slots
// of values_.
enum Value : std::size_t { kPeriodYears, kPeriodMonths, kPeriodDays, kStartYear, kStartMonth, kStartDay, kEndYear,
                           kEndMonth, kEndDay, kValueCount };

// Splits the index into group and part, putting groups 8 keys apart: kStartMonth (4) is group 1,
// part 1, so key + 9, and kEndDay (8) is key + 18.
uint64_t KeyOf(std::size_t value)
{
    return kQmdeHistoricalDatesKey + 8 * (value / 3) + value % 3;
}

// Emitted verbatim before each definition; each banner ends in a line break so the name starts its
// own line.
constexpr const char16_t* kPeriodBanner =
    u"/**********************************************************************\r\n *\r\n *\tHistoricalPeriod\r\n *\r\n *\tThis user-defined variable specifies time period for model \r\n *\toptimization and performance calculations.\r\n *\r\n *\tIf this variable and HistoricalStartDate are not defined,\r\n *\tthe default period will be 10 years.\r\n *\r\n **********************************************************************/\r\n";
constexpr const char16_t* kStartBanner =
    u"/**********************************************************************\r\n *\r\n *\tHistoricalStartDate\r\n *\r\n *\tOptional specification of the beginning\r\n *\tof the historical period for optimization and performance calculations\r\n *\r\n **********************************************************************/\r\n";
constexpr const char16_t* kEndBanner =
    u"/**********************************************************************\r\n *\r\n *\tOptional specification of the ending \r\n *\tof the historical period for optimization and performance calculations.\r\n *\tIf this variable is not specified by HistoricalPeriod and HistoricalStartDate,\r\n *\tthe current date will be used.\r\n *\r\n **********************************************************************/\r\n";

// "name = value;" under its banner, a blank line before it unless it is
// the first definition.
void AppendDefinition(XZorString::Builder& b, bool& written, const char16_t* banner, const char16_t* name,
                      const CZorPtr<IZorString>& value)
{
    // Only between definitions: the first one starts the text directly.
    if (written)
        XZorString::Append(b, u"\r\n");
    XZorString::Append(b, banner);
    XZorString::Append(b, name);
    XZorString::Append(b, u" = ");
    const auto view = XZorString::View(value);
    XZorString::AppendLength(b, view.data(), view.size());
    XZorString::Append(b, u";\r\n");
    written = true;
}

} // namespace

// values_ starts all zero, so with a null bag every field is unset and the default below applies.
CQmdeSpecialTabHistoricalDates::CQmdeSpecialTabHistoricalDates(IZorStnKey* key, IZorCompatibleParams* settings)
    : CQmdeSpecialTabBase(key, kClassId, kQmdeSpecialDialogHistoricalDates)
{
    if (settings)
        for (std::size_t i = 0; i < kValueCount; ++i)
            settings->GetInteger(KeyOf(i), &values_[i]);
    // The default applies only with no period and no start year; an end date alone still gets 10
    // years, while a start year alone leaves the period empty.
    if (values_[kPeriodYears] == 0 && values_[kPeriodMonths] == 0 && values_[kPeriodDays] == 0 &&
        values_[kStartYear] == 0)
        values_[kPeriodYears] = 10;
}

// Lays out three boxes, each with a label and an edit per part; the edit for group g, part p gets
// id kFirstEdit + 3 * g + p, so the start month (g 1, p 1) is edit 304 at x 124, y 104. The
// explanatory texts sit inside the boxes below the edit row.
void CQmdeSpecialTabHistoricalDates::AddResources(pui::HINSTANCE instance)
{
    struct Group {
        const char16_t* title;
        int top;
        int height;
        const char16_t* labels[3];
    };
    const Group groups[3] = {{u"HistoricalPeriod", 4, 76, {u"Years:", u"Months:", u"Days:"}},
                             {u"HistoricalStartDate", 92, 56, {u"Year:", u"Month:", u"Day:"}},
                             {u"HistoricalEndDate", 160, 76, {u"Year:", u"Month:", u"Day:"}}};
    // Per-part columns shared by all three groups, each label placed right-aligned before its
    // edit.
    constexpr int kLabelX[3] = {8, 88, 156};
    constexpr int kLabelWidth[3] = {28, 32, 32};
    constexpr int kEditX[3] = {40, 124, 192};
    constexpr int kEditWidth[3] = {39, 24, 24};
    std::vector<pui::DialogItemTemplate> items;
    for (int g = 0; g < 3; ++g) {
        const Group& group = groups[g];
        items.push_back(QmdeGroupBox(group.title, 4, group.top, 252, group.height));
        for (int p = 0; p < 3; ++p) {
            items.push_back(QmdeRightText(group.labels[p], kLabelX[p], group.top + 14, kLabelWidth[p], 8));
            items.push_back(QmdeEditField(kFirstEdit + 3 * g + p, kEditX[p], group.top + 12, kEditWidth[p], 13));
        }
    }
    items.push_back(QmdeStaticText(
        u"Specifies historical time period for model optimization and performance calculations.", 12, 32, 240, 20));
    items.push_back(QmdeStaticText(
        u"If this variable and HistoricalStartDate are not defined, the default period will be 10 years.", 12, 53,
        240, 23));
    items.push_back(QmdeStaticText(u"Optional specification of the beginning of the historical period for "
                               u"optimization and performance calculations.",
                               12, 120, 240, 24));
    items.push_back(QmdeStaticText(u"Optional specification of the ending of the historical period for optimization "
                               u"and performance calculations.",
                               12, 188, 240, 20));
    items.push_back(QmdeStaticText(u"If this variable is not specified implicitly by HistoricalPeriod and "
                               u"HistoricalStartDate, the current date will be used.",
                               12, 209, 240, 23));
    items.push_back(QmdeStaticText(u"All fields are optional", 8, 240, 240, 20));
    QmdeAddPanelTemplate(instance, kQmdeSpecialDialogHistoricalDates, 284, 280, std::move(items));
}

void CQmdeSpecialTabHistoricalDates::OnCreate()
{
    for (std::size_t i = 0; i < kValueCount; ++i) {
        // Zeros stay empty, so an untouched edit reads back as 0.
        if (values_[i] == 0)
            continue;
        if (const auto edit = Edit(kFirstEdit + i))
            edit->SetInteger(values_[i]);
        else
            ZOR_TRACE();
    }
}

void CQmdeSpecialTabHistoricalDates::ReadValues()
{
    // Without a panel the values from the constructor or the last read stay as they are.
    if (!HasPanel())
        return;
    for (std::size_t i = 0; i < kValueCount; ++i) {
        const auto edit = Edit(kFirstEdit + i);
        if (!edit) {
            ZOR_TRACE();
            continue;
        }
        int64_t value = 0;
        // A failed parse or a negative number becomes 0, so it counts as unset in both the text
        // and the bag.
        if (!edit->GetInteger(&value) || value < 0)
            value = 0;
        values_[i] = value;
    }
}

void CQmdeSpecialTabHistoricalDates::GetDefaultName(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"HistoricalDates");
}

// Emits the period, start and end in that order, each only when it is set, with one trailing blank
// line after the last; with nothing set nothing is appended.
void CQmdeSpecialTabHistoricalDates::GetSourceText(CZorPtr<IZorString>& out)
{
    ReadValues();
    const auto& v = values_;
    XZorString::Builder b;
    XZorString::New(b);
    bool written = false;
    // Any non-zero part sets the period; the formatter gets all three parts, zeros included.
    if (v[kPeriodYears] != 0 || v[kPeriodMonths] != 0 || v[kPeriodDays] != 0)
        AppendDefinition(b, written, kPeriodBanner, u"HistoricalPeriod",
                         QmdeFormatTimeIntervalText(v[kPeriodYears], v[kPeriodMonths], v[kPeriodDays]));
    // A month and day mean nothing without their year.
    if (v[kStartYear] != 0)
        AppendDefinition(b, written, kStartBanner, u"HistoricalStartDate",
                         QmdeFormatDateText(v[kStartYear], v[kStartMonth], v[kStartDay]));
    // Like the start date, keyed on the year alone.
    if (v[kEndYear] != 0)
        AppendDefinition(b, written, kEndBanner, u"HistoricalEndDate",
                         QmdeFormatDateText(v[kEndYear], v[kEndMonth], v[kEndDay]));
    if (written)
        XZorString::Append(b, u"\r\n");
    XZorString::Freeze(b, out);
}

// Only non-zero values are stored, so a missing key and a 0 load alike; a tab saved with no period
// and no start year therefore reloads with the 10-year period.
void CQmdeSpecialTabHistoricalDates::GetSettings(CZorPtr<IZorCompatibleParams>& out)
{
    ReadValues();
    XZorCompatibleParams bag;
    for (std::size_t i = 0; i < kValueCount; ++i)
        if (values_[i] != 0)
            bag.SetInteger(KeyOf(i), values_[i]);
    bag.Build(out);
}
