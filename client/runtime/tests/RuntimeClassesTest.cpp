/*
 * Checks the class registry that QmrtRegisterClasses fills. Each entry is a class loader keyed by
 * the class id it loads. The runtime adds eight loaders of its own to the core, numerics and
 * error-code registries it joins. Records written with these classes read back through the
 * registry. The fixture builds a fresh registry for each test, and the tests look loaders up by id
 * or walk them with a cursor. A class without a loader fails to read until a copy of the registry
 * is extended with that loader.
 */
#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/Config/PortParams.h"
#include "client/runtime/Input/Config/ProjectConfig.h"
#include "client/runtime/Input/CumulativeData.h"
#include "client/runtime/Input/Project.h"
#include "client/runtime/Input/RuntimeClasses.h"
#include "client/runtime/Port/PortInstruction.h"
#include "client/runtime/tests/RecordSupport.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/System/Times/Date.h"
#include "math/ac/Compiler/Error/AccRcLoaders.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

using namespace qmrt_record_test;

class RuntimeClassesTest : public ZorLeakCheckTest {
protected:
    // Filled in the constructor, so every test starts with a freshly built registry.
    CZorPtr<IZorIntegerMap> registry_;

    RuntimeClassesTest() { QmrtRegisterClasses(registry_); }

    static uint64_t OwnId(const CZorPtr<IZorClassLoader>& loader)
    {
        // Reads the id that the loader object itself carries, which differs from the id it loads
        // as reported by GetLoadedClassId.
        return CZorPtr<IZorClassId>::Query(loader)->GetClassId();
    }

    CZorPtr<IZorClassLoader> LoaderOf(uint64_t classId)
    {
        CZorPtr<IZorBase> value;
        // Passing nullptr skips the found flag; an id without an entry gives an empty loader,
        // which the check for the port instruction relies on.
        registry_->Get(value, classId, nullptr);
        return CZorPtr<IZorClassLoader>::Query(value);
    }
};

TEST_F(RuntimeClassesTest, LoadersSitUnderTheirLoadedIdsWithTheirOwnIdsOffset)
{
    // The runtime's own loaders, in their registration order.
    const std::vector<std::pair<uint64_t, uint64_t>> runtime = {
        {0x1e4e9971174bffd8, 0x1e4e99715dd275c8}, {0x40517b690456e142, 0x40517b694add5732},
        {0x21c1f7c9167d6494, 0x21c1f7c95d03da84}, {0xb9b4c3a0eb8c2b46, 0xb9b4c3a13212a136},
        {0x23c4897aed275e2e, 0x23c4897b33add41e}, {0x36b526c267d1a0ee, 0x36b526c2ae5816de},
        {0xc2e38d6aceb626d1, 0xc2e38d6b153c9cc1}, {0x4262e119e2ea33ac, 0x4262e11a2970a99c},
    };
    // Each pair's own id is its loaded id plus 0x468675F0: for the first pair, 0x174bffd8 +
    // 0x468675f0 = 0x5dd275c8 in the low word, giving 0x1e4e99715dd275c8.
    for (const auto& [loaded, own] : runtime) {
        const auto loader = LoaderOf(loaded);
        ASSERT_TRUE(loader) << std::hex << loaded;
        EXPECT_EQ(loader->GetLoadedClassId(), loaded);
        EXPECT_EQ(OwnId(loader), own) << std::hex << loaded;
    }

    // Every loader the registry holds, joined or its own, stands under the
    // id it loads, and its own id is that id shifted with 64-bit wrap.
    CZorPtr<IZorIntegerMapCursor> cursor;
    registry_->NewCursor(cursor);
    uint64_t count = 0;
    while (cursor->Next()) {
        CZorPtr<IZorBase> value;
        cursor->GetValue(value);
        const auto loader = CZorPtr<IZorClassLoader>::Query(value);
        ASSERT_TRUE(loader) << std::hex << cursor->GetKey();
        const uint64_t key = cursor->GetKey();
        EXPECT_EQ(loader->GetLoadedClassId(), key);
        // A few core classes keep the short form that old stored registries carry.
        const uint64_t id = OwnId(loader);
        // The short form keeps only the low 32 bits of the sum, so its high word is dropped; the
        // full sum wraps modulo 2^64 for keys near the top.
        EXPECT_TRUE(id == key + 0x468675F0 || id == ((key + 0x468675F0) & 0xffffffffu)) << std::hex << key;
        ++count;
    }
    // The cursor must visit exactly as many entries as the registry counts, so no entry is skipped
    // or visited twice.
    EXPECT_EQ(count, registry_->GetCount());

    // A new registry with new loaders on every call.
    CZorPtr<IZorIntegerMap> again;
    QmrtRegisterClasses(again);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetCount(), registry_->GetCount());
    CZorPtr<IZorBase> first;
    CZorPtr<IZorBase> second;
    registry_->Get(first, CQmrtAtomicData::kClassId, nullptr);
    again->Get(second, CQmrtAtomicData::kClassId, nullptr);
    // Distinct addresses for the same class id show that the second call built its own loaders
    // instead of sharing those of the first registry.
    EXPECT_NE(first.Get(), second.Get());
    // The registry answers only as IZorIntegerMap; a query for IZorIntegerMapV on it comes back
    // empty.
    EXPECT_FALSE(CZorPtr<IZorIntegerMapV>::Query(registry_));
}

TEST_F(RuntimeClassesTest, HoldsTheJoinedRegistriesAndTheRuntimeRecords)
{
    CZorPtr<IZorIntegerMap> core;
    ZorCoreRegisterClasses(core);
    CZorPtr<IZorIntegerMap> numerics;
    ZorLabRegisterClasses(numerics);
    const auto rcs = ZorAccRegisterRcLoaders();
    uint64_t joined = 0;
    // Every key of each source registry must be found in the joined one; the map returned by
    // ZorAccRegisterRcLoaders is checked the same way as the two filled through out-parameters.
    for (IZorIntegerMap* part : {core.Get(), numerics.Get(), rcs.Get()}) {
        ASSERT_TRUE(part);
        CZorPtr<IZorIntegerMapCursor> cursor;
        part->NewCursor(cursor);
        while (cursor->Next()) {
            bool found = false;
            CZorPtr<IZorBase> value;
            registry_->Get(value, cursor->GetKey(), &found);
            EXPECT_TRUE(found) << std::hex << cursor->GetKey();
            ++joined;
        }
    }
    // The expected total is the core class count, plus the numerics registry's own count, plus two
    // entries from the rc loaders.
    EXPECT_EQ(joined, ZorCoreClassCount + numerics->GetCount() + 2);
    // No class id is shared between the parts, so nothing was replaced.
    EXPECT_EQ(registry_->GetCount(), joined + 8);
    // The port instruction class has no loader in the runtime registry, and the next test depends
    // on this.
    EXPECT_FALSE(LoaderOf(CQmrtPortInstruction::kClassId));
}

TEST_F(RuntimeClassesTest, ReadsParametersAndRefusesBrokerInstructions)
{
    const auto params = ZorNew<CQmrtPortParams>(1.5, 0.5, 0.3, 0.25);
    CZorPtr<IZorBase> read;
    // ReadBack returns an empty return code on success, so ASSERT_FALSE means the round trip
    // worked; the third constructor argument, 0.3, must come back from GetExposure.
    ASSERT_FALSE(ReadBack(Written(params->AsBase()), registry_.Get(), read));
    const auto back = CZorPtr<IQmrtPortParams>::Query(read);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetExposure(), 0.3);

    const auto instruction = ZorNew<CQmrtPortInstruction>(XZorString::Of(u"AAA").Get(), 1, 0, 10, -100.0,
                                                          ZorNew<CZorDate>(int64_t{1'000'000}, int64_t{0})->AsBase());
    // Held in an optional so that reset can end the capture right after the read and before the
    // assertions.
    std::optional<ZorTraceCapture> traces(std::in_place);  // the class without a loader is traced
    const auto rc = ReadBack(Written(instruction->AsBase()), registry_.Get(), read);
    EXPECT_EQ(traces->Count(), 1u);
    traces.reset();
    ASSERT_TRUE(rc);
    // The failure carries ZorErrBadData and leaves read empty rather than partly filled.
    EXPECT_EQ(rc->GetErrorId(), ZorErrBadData);
    EXPECT_FALSE(read);

    // With the instruction's loader added, as the desktop does, it reads.
    XZorIntegerMap::Builder b;
    // The builder copies every entry of registry_ and adds the instruction loader; Freeze yields a
    // separate map, so registry_ itself still lacks that loader.
    XZorIntegerMap::New(b);
    XZorIntegerMap::AddAll(b, registry_.Get());
    AddLoader<CQmrtPortInstruction>(b);
    CZorPtr<IZorIntegerMap> desktop;
    XZorIntegerMap::Freeze(b, desktop);
    // The same written record now reads back as an IQmrtPortInstruction.
    EXPECT_FALSE(ReadBack(Written(instruction->AsBase()), desktop.Get(), read));
    EXPECT_TRUE(CZorPtr<IQmrtPortInstruction>::Query(read));
}

} // namespace
