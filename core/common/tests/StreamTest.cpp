/*
 * Tests class loaders and object streaming. It checks the class id a loader reports: the sum is
 * kept over all 64 bits, or reduced to 32 bits when the class sets kLoaderIdLow32. It also checks
 * the interfaces a loader answers, and that a loaded object reaches the caller only when Load
 * succeeds, with the out-pointer emptied before Load runs. A null object is written as a single
 * value and reads back without any loader being called. The local structs each give a kClassId and
 * a static Load; BlockIntegerM also sets kLoaderIdLow32.
 */
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Values/String.h"
#include "testing/FakeDataStream.h"
#include "testing/LeakCheck.h"

#include <gtest/gtest.h>

namespace {

using StreamTest = ZorLeakCheckTest;

// Stand-ins for classes whose loaders keep the short id, and one with a
// 64-bit class id.
struct BlockIntegerM {
    static constexpr uint64_t kClassId = 0xeff64524;
    // Makes the loader report the 32-bit form of its id, checked below.
    static constexpr bool kLoaderIdLow32 = true;
    // Returns success without an object; only the ids are under test here.
    static CZorPtr<IZorRc> Load(IZorDataStreamI&, IZorIntegerMap*, CZorPtr<IZorBase>&) { return nullptr; }
};
struct ObjectMap {
    static constexpr uint64_t kClassId = 0x4cae81791287c5bd;
    static CZorPtr<IZorRc> Load(IZorDataStreamI&, IZorIntegerMap*, CZorPtr<IZorBase>&) { return nullptr; }
};

TEST_F(StreamTest, LoaderClassIds)
{
    // The sum is kept whole over 64 bits, also when it passes 32 bits...
    EXPECT_EQ(ZorNew<CZorClassLoader<CZorRcStack>>()->GetClassId(), 0x137ee97c1u);
    EXPECT_EQ(ZorNew<CZorClassLoader<CZorRc>>()->GetClassId(), 0x66eb84a311d5bdd1u);
    EXPECT_EQ(ZorNew<CZorClassLoader<CZorString>>()->GetClassId(), 0xcfc4b3f0u);
    EXPECT_EQ(ZorNew<CZorClassLoader<ObjectMap>>()->GetClassId(), 0x4cae8179590e3badu);
    // ...except where a class asks for the short form.
    EXPECT_EQ(ZorNew<CZorClassLoader<BlockIntegerM>>()->GetClassId(), 0x367cbb14u);
    // ZorClassLoaderId32 is constexpr, so these pairs are checked at compile time.
    static_assert(ZorClassLoaderId32(0xd04c7e57) == 0x16d2f447);
    static_assert(ZorClassLoaderId32(0xc62ce7f3) == 0xcb35de3);
    static_assert(ZorClassLoaderId32(0xd7c5ecd7) == 0x1e4c62c7);
    static_assert(ZorClassLoaderId32(0xd236d17d) == 0x18bd476d);
}

TEST_F(StreamTest, LoaderAnswersItsInterfaceAndLoadedClass)
{
    const auto loader = ZorNew<CZorClassLoader<CZorRcStack>>();
    const auto asLoader = CZorPtr<IZorClassLoader>::Query(loader->AsBase());
    ASSERT_TRUE(asLoader);
    // The loaded class id is reported apart from the loader's own class id checked above.
    EXPECT_EQ(asLoader->GetLoadedClassId(), 0xf16821d1u);
    // A loader answers IZorClassLoader but is not itself streamable.
    EXPECT_EQ(loader->QueryInterface(IZorDataStreamable::kIid), nullptr);
}

// Fills the out-object, then fails, as a body that fails at a late field does.
struct FailsLate {
    static constexpr uint64_t kClassId = 0x1234;
    static CZorPtr<IZorRc> Load(IZorDataStreamI&, IZorIntegerMap*, CZorPtr<IZorBase>& out)
    {
        // Filled before the failure, so the test can see whether the loader still hands it out.
        out = ZorRcNew(1, 1);
        return ZorRcNew(2, ZorErrBadData);
    }
};

// Checks that the out-object arrives empty.
struct ExpectsEmpty {
    static constexpr uint64_t kClassId = 0x5678;
    static inline bool sawEmpty = false;
    static CZorPtr<IZorRc> Load(IZorDataStreamI&, IZorIntegerMap*, CZorPtr<IZorBase>& out)
    {
        // Records whether the loader emptied the out-pointer before calling Load; the test presets
        // it to a non-null code.
        sawEmpty = out.IsNull();
        out = ZorRcNew(3, 3);
        return nullptr;
    }
};

TEST_F(StreamTest, LoaderHandsOutAnObjectOnlyOnSuccess)
{
    const auto stream = ZorNew<CZorFakeDataStream>();
    // A non-null preset shows whether a failing load leaves the old object behind.
    CZorPtr<IZorBase> out = ZorRcNew(9, 9);
    const auto rc = ZorNew<CZorClassLoader<FailsLate>>()->Load(*stream, nullptr, out);
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->GetErrorId(), ZorErrBadData);
    // On failure the out-pointer ends null, even though FailsLate had filled it.
    EXPECT_TRUE(out.IsNull());

    out = ZorRcNew(9, 9);
    EXPECT_FALSE(ZorNew<CZorClassLoader<ExpectsEmpty>>()->Load(*stream, nullptr, out));
    EXPECT_TRUE(ExpectsEmpty::sawEmpty);
    // On success the object made inside Load comes back unchanged.
    EXPECT_EQ(ZorRcText(CZorPtr<IZorRc>::Query(out).Get()), u"Id:3;File:3;");
}

TEST_F(StreamTest, NullObjectReadsBackWithoutALoader)
{
    const auto stream = ZorNew<CZorFakeDataStream>();
    ASSERT_FALSE(stream->WriteObject(nullptr));
    ASSERT_EQ(stream->Values().size(), 1u);
    // The null object is one value with no body after it.
    EXPECT_EQ(stream->Values()[0].bits, 0x5e76983au);

    stream->AddLoaderOf<CZorString>();
    CZorPtr<IZorBase> out = ZorRcNew(9, 9);
    EXPECT_FALSE(stream->ReadObject(nullptr, out));
    EXPECT_TRUE(out.IsNull());
    // No loader runs, although one is registered.
    EXPECT_EQ(stream->LoadCalls(), 0u);
}

} // namespace
