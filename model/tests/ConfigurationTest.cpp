/*
 * Checks how CQmcxConfiguration reads the configuration names out of a compiled model's resolution
 * map. The fixture's ReadFrom compiles a model text and hands its resolution map to the one shared
 * configuration_, returning the reading's rc, which is null on success. ReadAll then calls every
 * getter with outputs seeded beforehand, so a test sees each presence flag and whether the getter
 * wrote its output. The cases cover a model without the names, each kind of constant, whole-number
 * counts, a wrong kind that stops the reading in its order, and the entry reading the
 * configuration only under QmcxRunConfiguration.
 */
#include "model/Interface/Configuration.h"

#include "math/ac/Compiler/Error/AccErrors.h"
#include "model/tests/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

namespace {

using namespace qm_model_test;

// Every getter's flag and value at once.
struct Read {
    // One flag per getter, true when the getter reports its name as defined.
    bool start = false, end = false, period = false, global = false, local = false, accuracy = false,
         reoptimization = false;
    int64_t startTime = 0, endTime = 0;
    double periodValue = 0, accuracyValue = 0, reoptimizationValue = 0;
    uint64_t globalValue = 0, localValue = 0;
};

// Every output is seeded before the calls: -1 for the doubles, 99 for the counts, and a date of
// (1, 1) for each date. A value still equal to its seed means the getter left it alone. The
// empty-model test expects 0 and -1, which shows the getters write zero and clear the dates for
// names that are not defined.
Read ReadAll(IQmcxConfiguration* c)
{
    Read r;
    CZorPtr<IZorDate> start = XZorDate::New(1, 1);
    CZorPtr<IZorDate> end = XZorDate::New(1, 1);
    r.periodValue = r.accuracyValue = r.reoptimizationValue = -1;
    r.globalValue = r.localValue = 99;
    r.start = c->HistoricalStartDate(&start);
    r.end = c->HistoricalEndDate(&end);
    r.period = c->HistoricalPeriod(&r.periodValue);
    r.global = c->OptimizationGlobalIterations(&r.globalValue);
    r.local = c->OptimizationLocalIterations(&r.localValue);
    r.accuracy = c->OptimizationAccuracy(&r.accuracyValue);
    r.reoptimization = c->ReoptimizationPeriod(&r.reoptimizationValue);
    // -1 marks a date pointer that the getter reset to null.
    r.startTime = start ? start->GetTime() : -1;
    r.endTime = end ? end->GetTime() : -1;
    return r;
}

class ConfigurationTest : public ModelTest {
protected:
    // The configuration read from a model compiled without reading it.
    CZorPtr<IZorRc> ReadFrom(std::u16string_view text)
    {
        const auto model = Create(text);
        CZorPtr<IZorAcResolutionMap> map;
        // The map is taken from a model compiled without its configuration, so only ReadFromModel
        // does the reading here.
        static_cast<CQmcxInterface*>(model.Get())->GetResolutionMap(map);
        return configuration_->ReadFromModel(map.Get());
    }

    // A single object serves every row in a loop. The failing rows expect "not present" and 0 even
    // after an earlier row defined the name, so each reading replaces the earlier results.
    const CZorPtr<CQmcxConfiguration> configuration_ = ZorNew<CQmcxConfiguration>();
};

TEST_F(ConfigurationTest, AModelWithoutTheNamesDefinesNothing)
{
    EXPECT_FALSE(ReadFrom(u"x = 1;"));
    const Read r = ReadAll(configuration_.Get());
    EXPECT_FALSE(r.start || r.end || r.period || r.global || r.local || r.accuracy || r.reoptimization);
    EXPECT_EQ(r.startTime, -1);
    EXPECT_EQ(r.endTime, -1);
    // An undefined name writes zero over the seeded value.
    EXPECT_EQ(r.periodValue, 0);
    EXPECT_EQ(r.globalValue, 0u);
    EXPECT_EQ(r.localValue, 0u);
    EXPECT_EQ(r.accuracyValue, 0);
    EXPECT_EQ(r.reoptimizationValue, 0);
    // A null out pointer asks only for the flag.
    EXPECT_FALSE(configuration_->HistoricalStartDate(nullptr));
    EXPECT_FALSE(configuration_->OptimizationGlobalIterations(nullptr));
}

TEST_F(ConfigurationTest, EveryNameIsReadAsItsKindOfConstant)
{
    EXPECT_FALSE(ReadFrom(u"HistoricalStartDate = Date.Date(Year: 2005, Month: 1, Day: 3);"
                          u"HistoricalEndDate = Date.Date(Year: 2006, Month: 1, Day: 3, Timezone: \"Z\");"
                          u"HistoricalPeriod = Time.Interval(Days: 2);"
                          u"OptimizationGlobalIterations = 2 * 5;"
                          u"OptimizationLocalIterations = 0;"
                          u"OptimizationAccuracy = 0.001;"
                          u"ReoptimizationPeriod = -7.5;"));
    const Read r = ReadAll(configuration_.Get());
    EXPECT_TRUE(r.start && r.end && r.period && r.global && r.local && r.accuracy && r.reoptimization);
    // The start has no zone of its own and takes the environment's "EST".
    EXPECT_EQ(r.startTime, Eastern(2005, 1, 3, 0));
    // The end carries Timezone "Z", so it is midnight UTC on 3 January 2006. That is 19:00 Eastern
    // on the 2nd at the January offset of -5 h.
    EXPECT_EQ(r.endTime, Eastern(2006, 1, 2, 19));
    // A Time.Interval reads as seconds: 2 days × 86400 = 172800.
    EXPECT_EQ(r.periodValue, 172800);
    // The expression 2 * 5 counts as a constant, and it reads as 10.
    EXPECT_EQ(r.globalValue, 10u);
    EXPECT_EQ(r.localValue, 0u);
    EXPECT_EQ(r.accuracyValue, 0.001);
    EXPECT_EQ(r.reoptimizationValue, -7.5);
}

// A site of 0 marks a row that must read `expected`. Any other site marks a row that must fail
// with a type mismatch at that site.
struct IntegerRow {
    const char16_t* value;
    uint64_t expected;  // when site is 0
    uint64_t site;
};

TEST_F(ConfigurationTest, IterationCountsMustBeWholeAndNotNegative)
{
    // Values within a tiny distance of a whole number are accepted: -1e-13 reads 0 and
    // 3.0000000000005 reads 3. Negative values, including minus infinity, share one site.
    // Fractions, infinity, NaN and 2^64 share the other site.
    const IntegerRow rows[] = {
        {u"10", 10, 0},
        {u"-0.0000000000001", 0, 0},
        {u"3.0000000000005", 3, 0},
        {u"18446744073709549568", 18446744073709549568u, 0},  // the largest double below 2^64
        {u"-1", 0, 0xe0dd33d60bafa2e6},
        {u"-1e308 * 10", 0, 0xe0dd33d60bafa2e6},
        {u"2.5", 0, 0x95fdda0e1a0e0230},
        {u"1e308 * 10", 0, 0x95fdda0e1a0e0230},  // infinite: no integer to convert to
        {u"1e308 * 10 - 1e308 * 10", 0, 0x95fdda0e1a0e0230},  // NaN
        {u"18446744073709551616", 0, 0x95fdda0e1a0e0230},  // 2^64
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(zor_ac_test::Narrow(row.value));
        // Each row compiles a fresh text into the same configuration_.
        const auto rc = ReadFrom(u"OptimizationGlobalIterations = " + std::u16string(row.value) + u";");
        uint64_t value = 99;
        const bool present = configuration_->OptimizationGlobalIterations(&value);
        if (row.site == 0) {
            EXPECT_FALSE(rc);
            EXPECT_TRUE(present);
            EXPECT_EQ(value, row.expected);
            continue;
        }
        const auto f = Inspect(rc.Get());
        EXPECT_TRUE(f.acc);
        EXPECT_EQ(f.site, row.site);
        EXPECT_EQ(f.code, ZorAccErrorCode::kTypeMismatch);
        EXPECT_EQ(f.name, u"OptimizationGlobalIterations");
        // A failed reading leaves the name undefined and writes 0 over the 99 passed in.
        EXPECT_FALSE(present);
        EXPECT_EQ(value, 0u);
    }
}

// The names in the order they are read, each defined well.
constexpr const char16_t* kWellDefined[] = {
    u"HistoricalStartDate = Date.Date(Year: 2005);",
    u"HistoricalEndDate = Date.Date(Year: 2006);",
    u"HistoricalPeriod = 86400;",
    u"OptimizationGlobalIterations = 3;",
    u"OptimizationLocalIterations = 4;",
    u"OptimizationAccuracy = 0.5;",
    u"ReoptimizationPeriod = 60;",
};

// Each row replaces one entry of kWellDefined with a text of the wrong kind.
struct KindRow {
    size_t position;  // in the reading order
    const char16_t* text;
    uint64_t site;
    const char16_t* name;
};

TEST_F(ConfigurationTest, ANameOfTheWrongKindFailsAndLeavesTheLaterNamesUndefined)
{
    const KindRow rows[] = {
        {0, u"HistoricalStartDate = 5;", 0xdd3777485e857c33, u"HistoricalStartDate"},
        {1, u"HistoricalEndDate = \"2006-01-03\";", 0xdd3777485e857c33, u"HistoricalEndDate"},
        // Follows the current date, so it is no constant.
        {2, u"HistoricalPeriod = Timestamp.Now( );", 0x9681567c43f649cf, u"HistoricalPeriod"},
        {5, u"OptimizationAccuracy = \"high\";", 0x9681567c43f649cf, u"OptimizationAccuracy"},
        {6, u"ReoptimizationPeriod = Date.Date(Year: 2005);", 0x9681567c43f649cf, u"ReoptimizationPeriod"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(zor_ac_test::Narrow(row.text));
        std::u16string text;
        // The row's text takes the place of the entry at its position. For example, position 2
        // keeps both dates and puts Timestamp.Now in place of the period.
        for (size_t i = 0; i < std::size(kWellDefined); ++i)
            text += i == row.position ? row.text : kWellDefined[i];
        const auto rc = ReadFrom(text);
        const auto f = Inspect(rc.Get());
        EXPECT_TRUE(f.acc);
        EXPECT_EQ(f.site, row.site);
        EXPECT_EQ(f.code, ZorAccErrorCode::kTypeMismatch);
        EXPECT_EQ(f.name, row.name);
        const Read r = ReadAll(configuration_.Get());
        const bool present[] = {r.start, r.end, r.period, r.global, r.local, r.accuracy, r.reoptimization};
        for (size_t i = 0; i < std::size(present); ++i)
            EXPECT_EQ(present[i], i < row.position) << "name " << i;
    }
}

TEST_F(ConfigurationTest, TheEntryReadsTheConfigurationOnlyWithItsFlag)
{
    // The local count of 2.5 is not whole, so reading it fails.
    const auto sources = Sources(u"OptimizationGlobalIterations = 7; OptimizationLocalIterations = 2.5;");
    CZorPtr<IZorRc> rc;
    auto model = Create(sources.Get(), 0, rc);
    ASSERT_FALSE(rc);
    CZorPtr<IQmcxConfiguration> configuration;
    model->GetConfiguration(configuration);
    ASSERT_TRUE(configuration);
    // Without the flag the entry reads no configuration: the valid global count of 7 stays
    // undefined, and the 2.5 causes no failure.
    EXPECT_FALSE(configuration->OptimizationGlobalIterations(nullptr));

    // With the flag the failure of the reading is the entry's, unchanged.
    model = Create(sources.Get(), QmcxRunConfiguration, rc);
    EXPECT_FALSE(model);
    // This is the site that non-whole counts fail with in the integer test, so the entry passes
    // the reading's rc on unchanged.
    EXPECT_EQ(Inspect(rc.Get()).site, 0x95fdda0e1a0e0230u);

    model = Create(Sources(u"OptimizationGlobalIterations = 7;").Get(), QmcxRunConfiguration, rc);
    ASSERT_FALSE(rc);
    model->GetConfiguration(configuration);
    uint64_t value = 0;
    EXPECT_TRUE(configuration->OptimizationGlobalIterations(&value));
    EXPECT_EQ(value, 7u);
}

} // namespace
