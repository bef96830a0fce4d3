/*
 * Tests the quick sort over settable arrays in two ways. A keyed array is sorted through a
 * callback, with counts of compares and swaps and a check on the order of equal keys. Arrays of
 * boxed integers check SortArray with object order and with a comparator, in both directions.
 * SortedPayloads tags each key with a letter by its position, sorts, checks that the keys ascend
 * and returns the letters, so the arrangement of equal keys can be compared with a recorded
 * string. SortArrayTest builds and reads arrays where 0 stands for a null element.
 */
#include "core/common/Sets/Sorting.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayV.h"
#include "core/common/Values/Integers.h"
#include "testing/LeakCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A settable array of (key, payload) pairs that only the callbacks below can
// read; the sort reaches it through the count and Swap alone.
class CKeyedArray final : public CZorBaseImpl<CZorObject, IZorArrayM> {
public:
    explicit CKeyedArray(std::vector<std::pair<int, char>> items) : items_(std::move(items)) {}

    uint64_t GetClassId() override { return 0x5047; }
    uint64_t GetCount() override { return items_.size(); }
    // Get hands back null, and Set and Move do nothing, so the sort has to rearrange through Swap
    // alone; any other route would leave items_ unchanged and fail the order checks.
    void Get(CZorPtr<IZorBase>& out, uint64_t) override { out.Reset(); }
    void Set(uint64_t, IZorBase*) override {}
    void Move(uint64_t, uint64_t) override {}
    void Swap(uint64_t i, uint64_t j) override
    {
        ++swaps;
        // at() throws on an index past the end, so a bad index from the sort fails the test
        // instead of touching memory outside the vector.
        std::swap(items_.at(i), items_.at(j));
    }

    std::string Payloads() const
    {
        std::string text;
        for (const auto& item : items_)
            text += item.second;
        return text;
    }
    int Key(uint64_t i) const { return items_.at(i).first; }

    int swaps = 0;
    int compares = 0;

private:
    std::vector<std::pair<int, char>> items_;
};

// The context is the array itself, checked against the set passed in. The result is the key
// difference, negative when element i belongs first; the test keys are small, so the int
// subtraction cannot overflow.
int64_t ByKey(IZorArrayM* set, uint64_t i, uint64_t j, void* context)
{
    auto* array = static_cast<CKeyedArray*>(context);
    EXPECT_EQ(static_cast<IZorArrayM*>(array), set);
    EXPECT_NE(i, j);  // never an element against itself
    ++array->compares;
    return array->Key(i) - array->Key(j);
}

std::string SortedPayloads(const std::vector<int>& keys)
{
    std::vector<std::pair<int, char>> items;
    for (size_t i = 0; i < keys.size(); ++i)
        items.emplace_back(keys[i], static_cast<char>('a' + i));
    auto array = ZorNew<CKeyedArray>(std::move(items));
    XZorSorting_Quick::Sort(array.Get(), ByKey, array.Get());
    for (uint64_t i = 1; i < array->GetCount(); ++i)
        EXPECT_LE(array->Key(i - 1), array->Key(i));
    return array->Payloads();
}

TEST(SortingTest, OrderOfEqualElementsIsFixed)
{
    struct Case {
        std::vector<int> keys;
        std::string payloads;
    };
    // Each payload string records the exact arrangement the sort gives, including for equal keys.
    // For {1, 0, 1}, 'a' ends after 'c', so equal keys are not kept in input order.
    const Case cases[] = {
        {{2, 1, 2, 1, 2, 1, 2, 1, 2, 1}, "fbhdjgciae"},  // partition path
        {{1, 0, 1}, "bca"},                               // the first of equal maxima goes last
        {{5, 5, 5, 5, 5, 5, 5, 5, 5}, "abcdefghi"},
        {{3, 1, 2}, "bca"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SortedPayloads(c.keys), c.payloads);
}

TEST(SortingTest, SortsLargeInputs)
{
    // Ascending, descending, sawtooth and a pseudo-random mix, past the short range.
    std::vector<std::vector<int>> inputs(4);
    // A linear congruential sequence with a fixed seed, so the mixed input is the same on every
    // run. The shift keeps at most 16 bits, so the cast stays non-negative and the keys fall in 0
    // to 499.
    uint32_t seed = 12345;
    for (int i = 0; i < 1000; ++i) {
        inputs[0].push_back(i);
        inputs[1].push_back(1000 - i);
        inputs[2].push_back(i % 7);
        seed = seed * 1103515245 + 12345;
        inputs[3].push_back(static_cast<int>(seed >> 16) % 500);
    }
    for (const auto& keys : inputs)
        SortedPayloads(keys);  // checks the order of the keys
}

TEST(SortingTest, FewerThanTwoElementsAreNotTouched)
{
    // An empty array and a single-element array.
    for (auto items : {std::vector<std::pair<int, char>>{}, std::vector<std::pair<int, char>>{{1, 'a'}}}) {
        auto array = ZorNew<CKeyedArray>(items);
        XZorSorting_Quick::Sort(array.Get(), ByKey, array.Get());
        // The counters stay at zero only if neither entry point compares or swaps when there are
        // fewer than two elements.
        XZorSorting_Quick::SortArray({}, array.Get());
        EXPECT_EQ(array->compares, 0);
        EXPECT_EQ(array->swaps, 0);
    }
}

// Orders integer boxes by their value modulo 10, counting its calls.
class CLastDigitOrder final : public CZorBaseImpl<CZorObject, IZorComparator> {
public:
    uint64_t GetClassId() override { return 0x5048; }
    int64_t Compare(IZorBase* a, IZorBase* b) override
    {
        ++calls;
        return Digit(a) - Digit(b);
    }
    int calls = 0;

private:
    // Last digits as used below: 21 gives 1, 12 gives 2, 40 gives 0 and 3 gives 3.
    static int64_t Digit(IZorBase* box) { return CZorPtr<IZorInteger>::Query(box)->GetValue() % 10; }
};

class SortArrayTest : public ZorLeakCheckTest {
protected:
    // Value 0 stands for a null element.
    static CZorPtr<CZorArrayV> Make(const std::vector<int64_t>& values)
    {
        auto array = ZorNew<CZorArrayV>();
        for (const int64_t v : values)
            array->Append(v ? static_cast<IZorInteger*>(ZorNew<CZorInteger>(v).Get()) : nullptr);
        return array;
    }
    static std::vector<int64_t> Values(IZorArray* array)
    {
        std::vector<int64_t> values;
        for (uint64_t i = 0; i < array->GetCount(); ++i) {
            const auto box = ZorArrayGetAs<IZorInteger>(array, i);
            // A null element reads back as 0, mirroring Make.
            values.push_back(box ? box->GetValue() : 0);
        }
        return values;
    }
};

TEST_F(SortArrayTest, ByObjectOrderPutsNullFirstAscendingAndLastDescending)
{
    const auto array = Make({3, 0, -1, 12, 0, 2});
    // Default options use the objects' own order: both nulls come before every value, negative
    // ones included.
    XZorSorting_Quick::SortArray({}, array.Get());
    EXPECT_EQ(Values(array.Get()), (std::vector<int64_t>{0, 0, -1, 2, 3, 12}));
    // No comparator and descending set: the order reverses, and the nulls move to the end.
    XZorSorting_Quick::SortArray({nullptr, true}, array.Get());
    EXPECT_EQ(Values(array.Get()), (std::vector<int64_t>{12, 3, 2, -1, 0, 0}));
}

TEST_F(SortArrayTest, ByComparatorInBothDirections)
{
    const auto order = ZorNew<CLastDigitOrder>();
    XZorSorting_Quick::SortOptions options;
    options.comparator.Assign(order.Get());

    const auto array = Make({21, 3, 12, 40});
    XZorSorting_Quick::SortArray(options, array.Get());
    // Ascending by last digit 0, 1, 2, 3, whatever the full values are.
    EXPECT_EQ(Values(array.Get()), (std::vector<int64_t>{40, 21, 12, 3}));
    EXPECT_GT(order->calls, 0);

    options.descending = true;
    XZorSorting_Quick::SortArray(options, array.Get());
    EXPECT_EQ(Values(array.Get()), (std::vector<int64_t>{3, 12, 21, 40}));
}

} // namespace
