/*
 * Tests the core registry filled by ZorCoreRegisterClasses, an integer map from class id to class
 * loader. CoreClasses lists each core class with its class id, the class id of its loader and a
 * factory for a sample object with content. The tests check that the registry holds a loader for
 * each listed class and no more entries, that two registrations joined by AddAll keep one entry
 * per class id with the later loader, that a modifiable string has no loader, and that each
 * sample, once stored, read through the registry and stored again, gives the same bytes.
 */
#include "core/common/Serialization/CoreClasses.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Sets/Arrays/ArrayV.h"
#include "core/common/System/Times/Date.h"
#include "core/common/Values/Blocks/BlockBool.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "core/common/Values/Bools.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "core/common/Values/Reals.h"
#include "testing/BinStdTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>

namespace {

using namespace zor_binstd_test;

template <class T>
CZorPtr<IZorBase> AsBase(const CZorPtr<T>& object)
{
    // Queries the base interface so that every sample factory returns the same type.
    return CZorPtr<IZorBase>::Query(object.Get());
}

CZorPtr<IZorBase> Integer(int64_t value)
{
    return AsBase(ZorNew<CZorInteger>(value));
}

// Samples with content, and with nested objects where the class holds them,
// so that a loader that drops or reorders anything changes the bytes.
CZorPtr<IZorBase> SampleObjectMap(bool settable)
{
    XZorObjectMap::Builder b;
    // settable picks the settable map variant; either kind of map gets the same entries.
    settable ? XZorObjectMapV::New(b) : XZorObjectMap::New(b);
    b->Set(XZorString::Of(u"key").Get(), Integer(1).Get());
    // An integer key with a null value sits beside a string key, so mixed key classes and null
    // values are both stored.
    b->Set(Integer(2).Get(), nullptr);
    return AsBase(b);
}

CZorPtr<IZorBase> SampleIntegerMap(bool settable)
{
    XZorIntegerMap::Builder b;
    settable ? XZorIntegerMapV::New(b) : XZorIntegerMap::New(b);
    b->Set(5, XZorString::Of(u"five").Get());
    // The largest key and a null value test the edge of the key range.
    b->Set(0xffffffffffffffff, nullptr);
    b->Set(38, Integer(-38).Get());
    return AsBase(b);
}

template <class Block>
CZorPtr<IZorBase> SampleIntegers(CZorPtr<Block> block)
{
    block->Set(0, -1);
    // Index 1 of the three is left untouched, between the two extremes that are set.
    block->Set(2, 0x7fffffffffffffff);
    return AsBase(block);
}

template <class Block>
CZorPtr<IZorBase> SampleBools(CZorPtr<Block> block)
{
    block->Set(0, true);
    // Index 66 lies past the first 64 of the 70 entries, as well as index 0.
    block->Set(66, true);
    return AsBase(block);
}

template <class Block>
CZorPtr<IZorBase> SampleReals(CZorPtr<Block> block)
{
    block->Set(0, -0.5);
    // A negative fraction and a value near the top of the double range.
    block->Set(1, 1e300);
    return AsBase(block);
}

CZorPtr<IZorBase> SampleArray(CZorPtr<CZorArray> b)
{
    b->Set(0, XZorString::Of(u"first").Get());
    // Index 1 is left unset, so the array holds a string, an empty slot and an integer.
    b->Set(2, Integer(3).Get());
    return AsBase(b);
}

CZorPtr<IZorBase> SampleArrayV()
{
    const auto array = ZorNew<CZorArrayV>();
    array->Append(Integer(1).Get());
    // The null appended in the middle must survive the round trip in place.
    array->Append(nullptr);
    array->Append(XZorString::Of(u"x").Get());
    return AsBase(array);
}

CZorPtr<IZorBase> SampleBag()
{
    XZorCompatibleParams params;
    params.SetBool(1, true);
    params.SetInteger(2, -2);
    params.SetUnsigned(3, 3);
    params.SetReal(4, 4.5);
    params.SetString(5, XZorString::Of(u"five").Get());
    params.Objects()->Set(6, Integer(6).Get());
    params.Objects()->Set(7, nullptr);
    CZorPtr<IZorCompatibleParams> bag;
    params.Build(bag);
    return CZorPtr<IZorBase>(bag.Get());
}

CZorPtr<IZorBase> SampleBuffer()
{
    const auto buffer = CZorBufferV::NewSized(5);
    // Five bytes given by their values, among them zero, 0xff and the 0x7f/0x80 pair.
    std::memcpy(buffer->GetWritableData(), "\x01\x00\xff\x7f\x80", 5);
    return AsBase(buffer);
}

CZorPtr<IZorBase> SampleRc()
{
    return AsBase(ZorNew<CZorRc>(0x1234, ZorErrFileIo, 32, u"/tmp/a file"));
}

// One row of the table: the name is used only in failure messages.
struct CoreClass {
    const char* name;
    uint64_t classId;
    uint64_t loaderId;
    std::function<CZorPtr<IZorBase>()> sample;
};

const std::vector<CoreClass>& CoreClasses()
{
    // The table must name each registered class once, since its size is checked against
    // ZorCoreClassCount and each row's class id is looked up in the registry.
    static const std::vector<CoreClass> classes{
        {"CZorObjectMap", 0x4cae81791287c5bd, 0x4cae8179590e3bad, [] { return SampleObjectMap(false); }},
        {"CZorObjectMapV", 0xae77164c, 0xf4fd8c3c, [] { return SampleObjectMap(true); }},
        {"CZorIntegerMap", 0xb7270b2141ff7af7, 0xb7270b218885f0e7, [] { return SampleIntegerMap(false); }},
        {"CZorIntegerMapV", 0x297f4a82654fb434, 0x297f4a82abd62a24, [] { return SampleIntegerMap(true); }},
        {"CZorString", 0x893e3e00, 0xcfc4b3f0, [] { return AsBase(XZorString::Of(u"Zähler \u20ac")); }},
        {"CZorInteger", 0x42c76a05, 0x894ddff5, [] { return Integer(-5); }},
        {"CZorIntegerV", 0x1c7237c7, 0x62f8adb7, [] { return AsBase(ZorNew<CZorIntegerV>(7)); }},
        {"CZorBlockInteger", 0x76356a85, 0xbcbbe075, [] { return SampleIntegers(CZorBlockInteger::New(3)); }},
        {"CZorBlockIntegerM", 0xeff64524, 0x367cbb14, [] { return SampleIntegers(CZorBlockIntegerM::New(3)); }},
        {"CZorBlockIntegerV", 0x97f3244d, 0xde799a3d, [] { return SampleIntegers(ZorNew<CZorBlockIntegerV>(3)); }},
        {"CZorBool", 0x8c1a06308e1c7323, 0x8c1a0630d4a2e913, [] { return AsBase(ZorNew<CZorBool>(true)); }},
        {"CZorBlockBool", 0x6db14cfe, 0xb437c2ee, [] { return SampleBools(CZorBlockBool::New(70)); }},
        {"CZorBlockBoolM", 0xd04c7e57, 0x16d2f447, [] { return SampleBools(CZorBlockBoolM::New(70)); }},
        {"CZorBlockBoolV", 0xc62ce7f3, 0xcb35de3, [] { return SampleBools(ZorNew<CZorBlockBoolV>(70)); }},
        {"CZorReal", 0xb3b4d939, 0xfa3b4f29, [] { return AsBase(ZorNew<CZorReal>(1.5)); }},
        {"CZorRealV", 0xd7c5ecd7, 0x1e4c62c7, [] { return AsBase(ZorNew<CZorRealV>(-2.25)); }},
        {"CZorBlockReal", 0x2251dc4e, 0x68d8523e, [] { return SampleReals(CZorBlockReal::New(2)); }},
        {"CZorBlockRealM", 0xd236d17d, 0x18bd476d, [] { return SampleReals(CZorBlockRealM::New(2)); }},
        {"CZorBlockRealV", 0x157d926d, 0x5c04085d, [] { return SampleReals(ZorNew<CZorBlockRealV>(2)); }},
        {"CZorTimestamp", 0x14556f57, 0x5adbe547, [] { return AsBase(ZorNew<CZorTimestamp>(789012345678000)); }},
        {"CZorArray", 0x75ce196eb50b726e, 0x75ce196efb91e85e, [] { return SampleArray(CZorArray::NewPlain(3)); }},
        {"CZorArrayM", 0x3a91929c, 0x8118088c, [] { return SampleArray(CZorArrayM::NewSettable(3)); }},
        {"CZorArrayV", 0x442da42b5c8fb622, 0x442da42ba3162c12, SampleArrayV},
        {"CZorCompatibleParams", 0x98538ef1e5237ae4, 0x98538ef22ba9f0d4, SampleBag},
        {"CZorDate", 0xb2fe573cea5ac2c3, 0xb2fe573d30e138b3,
         [] { return AsBase(ZorNew<CZorDate>(789012345678000, -5 * 3600000000LL)); }},
        {"CZorBufferV", 0x6459747858d87b08, 0x645974789f5ef0f8, SampleBuffer},
        {"CZorRc", 0x66eb84a2cb4f47e1, 0x66eb84a311d5bdd1, SampleRc},
        {"CZorRcStack", 0xf16821d1, 0x137ee97c1,
         [] { return AsBase(ZorNew<CZorRcStack>(0x5678, SampleRc().Get())); }},
    };
    return classes;
}

class CoreRegistryTest : public ZorLeakCheckTest {
protected:
    static std::set<uint64_t> KeysOf(IZorIntegerMap* map)
    {
        std::set<uint64_t> keys;
        CZorPtr<IZorIntegerMapCursor> cursor;
        // The keys are gathered into a set, so iteration order does not affect the comparison.
        map->NewCursor(cursor);
        while (cursor->Next())
            keys.insert(cursor->GetKey());
        return keys;
    }

    static CZorPtr<IZorBase> EntryOf(IZorIntegerMap* registry, uint64_t classId)
    {
        CZorPtr<IZorBase> entry;
        registry->Get(entry, classId, nullptr);
        return entry;
    }

    static ByteVector Stored(IZorBase* object)
    {
        Writer writer;
        const CZorPtr<IZorRc> rc = writer.Out().WriteObject(object);
        // A failed write is reported with the rc text, but the bytes written so far are still
        // returned.
        EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
        return writer.Bytes();
    }
};

TEST_F(CoreRegistryTest, HoldsTheLoaderOfEveryCoreClassUnderItsClassId)
{
    CZorPtr<IZorIntegerMap> registry;
    ZorCoreRegisterClasses(registry);
    ASSERT_TRUE(registry);
    // The two counts together catch a class registered but missing from the table, or listed but
    // not registered.
    EXPECT_EQ(registry->GetCount(), ZorCoreClassCount);
    ASSERT_EQ(CoreClasses().size(), ZorCoreClassCount);
    for (const CoreClass& c : CoreClasses()) {
        const auto loader = CZorPtr<IZorClassLoader>::Query(EntryOf(registry.Get(), c.classId));
        ASSERT_TRUE(loader) << c.name;
        // A loader reports the class id it loads and, through its own class id interface, the
        // loader id from the table.
        EXPECT_EQ(loader->GetLoadedClassId(), c.classId) << c.name;
        const auto id = CZorPtr<IZorClassId>::Query(loader);
        EXPECT_EQ(id->GetClassId(), c.loaderId) << c.name;
    }

    CZorPtr<IZorIntegerMap> another;
    ZorCoreRegisterClasses(another);
    // Registering twice gives distinct loader objects, which the join test needs to tell which one
    // was kept.
    EXPECT_FALSE(ZorComparable::IsSame(EntryOf(registry.Get(), CZorString::kClassId).Get(),
                                       EntryOf(another.Get(), CZorString::kClassId).Get()))
        << "each call makes its own loaders";
}

TEST_F(CoreRegistryTest, JoiningKeepsOneEntryPerClassIdAndTheLaterLoader)
{
    CZorPtr<IZorIntegerMap> first;
    CZorPtr<IZorIntegerMap> second;
    ZorCoreRegisterClasses(first);
    ZorCoreRegisterClasses(second);
    XZorIntegerMap::Builder b;
    XZorIntegerMap::New(b);
    // The second AddAll overwrites every key of the first, so the joined map has the same keys and
    // holds the second set of loaders.
    XZorIntegerMap::AddAll(b, first.Get());
    XZorIntegerMap::AddAll(b, second.Get());
    CZorPtr<IZorIntegerMap> joined;
    XZorIntegerMap::Freeze(b, joined);

    EXPECT_EQ(KeysOf(joined.Get()), KeysOf(first.Get()));
    for (const CoreClass& c : CoreClasses()) {
        EXPECT_TRUE(ZorComparable::IsSame(EntryOf(joined.Get(), c.classId).Get(),
                                          EntryOf(second.Get(), c.classId).Get()))
            << c.name;
    }
}

TEST_F(CoreRegistryTest, AModifiableStringIsNotReadable)
{
    const auto text = ZorNew<CZorStringV>();
    // Inserts "abc" at position 0 of the empty string.
    text->Replace(0, 0, u"abc", 3);
    const ByteVector bytes = Stored(CZorPtr<IZorBase>::Query(text.Get()).Get());
    CZorPtr<IZorIntegerMap> registry;
    ZorCoreRegisterClasses(registry);
    // The output starts non-null, so the failed read must empty it.
    CZorPtr<IZorBase> out = Integer(1);
    // A class id without a loader in the registry is traced.
    ZorTraceCapture traces;
    const CZorPtr<IZorRc> rc = ReaderOver(bytes)->ReadObject(registry.Get(), out);
    EXPECT_EQ(traces.Count(), 1u);
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->GetErrorId(), ZorErrBadData);
    const auto ex = CZorPtr<IZorRcEx>::Query(rc);
    ASSERT_TRUE(ex);
    // The extended code carries the class id that had no loader.
    EXPECT_EQ(ex->GetExtCode(), CZorStringV::kClassId);
    EXPECT_FALSE(out);
}

// The stored form of each core class, read through the registry and written
// again, gives the same bytes.
TEST_F(CoreRegistryTest, EveryCoreClassRoundTripsToTheSameBytes)
{
    CZorPtr<IZorIntegerMap> registry;
    ZorCoreRegisterClasses(registry);
    for (const CoreClass& c : CoreClasses()) {
        const CZorPtr<IZorBase> sample = c.sample();
        const auto sampleId = CZorPtr<IZorClassId>::Query(sample);
        ASSERT_TRUE(sampleId) << c.name;
        // Stops at a table row whose sample is of another class, which would make the round trip
        // test the wrong loader.
        ASSERT_EQ(sampleId->GetClassId(), c.classId) << c.name << ": the sample is of another class";

        const ByteVector bytes = Stored(sample.Get());
        const auto in = ReaderOver(bytes);
        CZorPtr<IZorBase> loaded;
        const CZorPtr<IZorRc> rc = in->ReadObject(registry.Get(), loaded);
        ASSERT_FALSE(rc) << c.name << ": " << ZorRcTextUtf8(rc);
        // The loader must consume the whole stored form, leaving no bytes behind.
        EXPECT_EQ(in->GetRemaining(), 0u) << c.name;
        const auto loadedId = CZorPtr<IZorClassId>::Query(loaded);
        ASSERT_TRUE(loadedId) << c.name;
        EXPECT_EQ(loadedId->GetClassId(), c.classId) << c.name;
        // Writing the loaded object again must reproduce the stored bytes exactly, so dropped or
        // reordered content fails here.
        EXPECT_EQ(Stored(loaded.Get()), bytes) << c.name;
    }
}

} // namespace
