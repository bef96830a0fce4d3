// The process's store of parsed series: a kept series goes only to a reader
// with the same key and the same bytes, and a parse that changes its bytes or
// fails leaves nothing wrong behind.
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Values/Buffers/BufferV.h"
#include "model/Db/SharedSeriesTables.h"
#include "numerics/Geometry/GraphicalFunction/TableFunction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace qm_model_test {
namespace {

using Points = std::vector<std::pair<double, double>>;

CZorPtr<IZorBufferV> BytesOf(const std::string& text)
{
    auto bytes = CZorBufferV::NewSized(text.size());
    std::memcpy(bytes->GetWritableData(), text.data(), text.size());
    return bytes;
}

Points PointsOf(IZorLabTableFunction* table)
{
    Points points;
    for (uint64_t i = 0; table && i < table->GetCount(); ++i) {
        double x = 0;
        double y = 0;
        table->GetPoint(i, &x, &y);
        points.emplace_back(x, y);
    }
    return points;
}

// A parse that counts its calls, gives one point per byte (the byte's value)
// and, like the CSV reader, overwrites the bytes it split.
class CountingParse {
public:
    explicit CountingParse(IZorBufferV& bytes) : bytes_(bytes) {}

    QmcxSeriesParse operator()()
    {
        return [this](CZorPtr<IZorLabTableFunction>& out) -> CZorPtr<IZorRc> {
            ++calls;
            if (fail)
                return ZorRcNew(0x5e71e5000000001, ZorErrBadData);
            const auto table = ZorNew<CZorLabTableFunctionV>();
            for (uint64_t i = 0; i < bytes_.GetSize(); ++i) {
                table->Append(static_cast<double>(i), static_cast<double>(bytes_.GetData()[i]));
                bytes_.GetWritableData()[i] = 0;
            }
            out.Assign(static_cast<IZorLabTableFunction*>(table.Get()));
            return nullptr;
        };
    }

    int calls = 0;
    bool fail = false;

private:
    IZorBufferV& bytes_;
};

class SharedSeriesTables : public ::testing::Test {
protected:
    void SetUp() override { QmcxForgetSharedSeries(); }
    void TearDown() override { QmcxForgetSharedSeries(); }

    // One read of text under key; the calls its parse made.
    static int Read(const std::u16string& key, const std::string& text, Points& points, bool fail = false)
    {
        const auto bytes = BytesOf(text);
        CountingParse parse(*bytes);
        parse.fail = fail;
        CZorPtr<IZorLabTableFunction> table;
        const CZorPtr<IZorRc> rc = QmcxSharedSeries(key, *bytes, parse(), table);
        EXPECT_EQ(static_cast<bool>(rc), fail);
        points = PointsOf(table.Get());
        return parse.calls;
    }
};

TEST_F(SharedSeriesTables, ASeriesIsParsedAgainOnlyForOtherBytesOrAnotherKey)
{
    const Points ab = {{0, 'a'}, {1, 'b'}};
    const Points ac = {{0, 'a'}, {1, 'c'}};
    struct ReadCase {
        const char* what;
        std::u16string key;
        std::string text;
        int parses;
        Points points;
    };
    const ReadCase reads[] = {
        {"the first read", u"k", "ab", 1, ab},
        {"the same bytes, which its parse overwrote", u"k", "ab", 0, ab},
        {"as many bytes, one of them other", u"k", "ac", 1, ac},
        {"the first bytes again", u"k", "ab", 1, ab},
        {"the same bytes under another key", u"other", "ab", 1, ab},
        {"the first key still holds its bytes", u"k", "ab", 0, ab},
    };
    for (const ReadCase& read : reads) {
        SCOPED_TRACE(read.what);
        Points points;
        EXPECT_EQ(Read(read.key, read.text, points), read.parses);
        EXPECT_EQ(points, read.points);
    }
}

TEST_F(SharedSeriesTables, AFailedParseIsHandedOnAndForgotten)
{
    Points points;
    EXPECT_EQ(Read(u"k", "ab", points), 1);
    EXPECT_EQ(Read(u"k", "ab!", points, true), 1);
    EXPECT_TRUE(points.empty());
    // The failure dropped what was kept: the next read parses again.
    EXPECT_EQ(Read(u"k", "ab", points), 1);
    EXPECT_EQ(Read(u"k", "ab", points), 0);
}

TEST_F(SharedSeriesTables, EachReaderGetsATableOfItsOwn)
{
    std::vector<CZorPtr<IZorLabTableFunction>> tables;
    for (int reader = 0; reader < 2; ++reader) {
        const auto bytes = BytesOf("xy");
        CountingParse parse(*bytes);
        CZorPtr<IZorLabTableFunction> table;
        ASSERT_FALSE(QmcxSharedSeries(u"k", *bytes, parse(), table));
        ASSERT_TRUE(table);
        tables.push_back(table);
    }
    EXPECT_NE(tables[0].Get(), tables[1].Get());
    EXPECT_EQ(PointsOf(tables[0].Get()), PointsOf(tables[1].Get()));
}

} // namespace
} // namespace qm_model_test
