/*
 * Checks the class registry that QmdeBuildClassFactory fills: each desktop node class must map, by
 * its class id, to a loader that reports loading that class and has its own id, and the registry
 * must hold every core and runtime class id with exactly seventeen more beside them. The
 * handed-out map must also refuse the writable map interface. The application test checks that
 * CQmdeApplication gives the same map on every request, and that InitNewProject lays out an empty
 * storage once and traces a second attempt on the same storage. KeysOf and LoaderOf read the map
 * through its cursor and its lookup.
 */
#include "desktop/Application/ClassFactory.h"

#include "desktop/Application/Application.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/tests/ApplicationDoubles.h"
#include "project/storage/Storage/Storage.h"

#include "client/runtime/Input/RuntimeClasses.h"
#include "core/common/Serialization/CoreClasses.h"
#include "core/common/Serialization/Stream.h"

#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace {

class ClassFactoryTest : public ZorLeakCheckTest {};

class ApplicationFactoryTest : public ZorLeakChecked<qmde_test::SeriesLockMade> {
protected:
    ApplicationFactoryTest() { CQmdeApplication::Create(app_); }

    CZorPtr<IZorUiExpApplication> app_;
};

// The cursor is reset before the first Next, and Next returns false once the keys run out; the set
// keeps each key once.
std::set<uint64_t> KeysOf(IZorIntegerMap* map)
{
    std::set<uint64_t> keys;
    CZorPtr<IZorIntegerMapCursor> cursor;
    map->NewCursor(cursor);
    cursor->Reset();
    while (cursor->Next())
        keys.insert(cursor->GetKey());
    return keys;
}

// The found flag is not read; callers test the returned pointer, which is null when the entry is
// missing or is no class loader.
CZorPtr<IZorClassLoader> LoaderOf(IZorIntegerMap* map, uint64_t classId)
{
    CZorPtr<IZorBase> value;
    bool found = false;
    map->Get(value, classId, &found);
    return CZorPtr<IZorClassLoader>::Query(value);
}

} // namespace

TEST_F(ClassFactoryTest, EachDesktopClassHasItsLoaderUnderItsClassId)
{
    struct Row {
        const char* what;
        uint64_t classId;
        uint64_t loaderId;
    };
    // The loader's own id is the class id plus 0x468675F0, carried into the
    // upper half where the lower one overflows.
    const Row rows[] = {
        {"project", 0xa13a9bc55388f437, 0xa13a9bc59a0f6a27},
        {"source", 0xf31469c88fb2b92a, 0xf31469c8d6392f1a},
        {"folder", 0xd35f661e5a0841bd, 0xd35f661ea08eb7ad},
        {"link", 0xcdaace5ba465b790, 0xcdaace5beaec2d80},
        {"model", 0x1042552637f22b4d, 0x104255267e78a13d},
        {"configuration", 0x738760013e1bb866, 0x7387600184a22e56},
        {"project settings", 0xc1ac93a437034f8f, 0xc1ac93a47d89c57f},
        {"strategy", 0x3433bb9ea727e771, 0x3433bb9eedae5d61},
        {"realtime trading", 0xafd7b7f6450dfbc8, 0xafd7b7f68b9471b8},
        {"portfolio", 0x09ea94454a45558d, 0x09ea944590cbcb7d},
        {"stock", 0x7f594fa0f5a3e080, 0x7f594fa13c2a5670},
        {"cash", 0x53f0c9417b398af2, 0x53f0c941c1c000e2},
        {"broker", 0xd3e0208f1534bf5a, 0xd3e0208f5bbb354a},
        {"broker parameters", 0xa1053783f2ac1273, 0xa105378439328863},
        {"manual instruction", 0x2a97917b9ea2fa1e, 0x2a97917be529700e},
        {"port instruction", 0x803384f159aeb073, 0x803384f1a0352663},
        {"special source", 0x1ed01a5afae5bc61, 0x1ed01a5b416c3251},
    };
    CZorPtr<IZorIntegerMap> factory;
    QmdeBuildClassFactory(factory);
    ASSERT_TRUE(factory);
    // Each row needs a loader, that loader must load the row's class, and its own class id must
    // equal the row's loader id.
    for (const Row& row : rows) {
        const auto loader = LoaderOf(factory.Get(), row.classId);
        ASSERT_TRUE(loader) << row.what;
        EXPECT_EQ(loader->GetLoadedClassId(), row.classId) << row.what;
        EXPECT_EQ(CZorPtr<IZorClassId>::Query(loader)->GetClassId(), row.loaderId) << row.what;
    }
}

TEST_F(ClassFactoryTest, HoldsTheCoreAndRuntimeRegistriesBesideTheDesktopLoaders)
{
    CZorPtr<IZorIntegerMap> core;
    ZorCoreRegisterClasses(core);
    CZorPtr<IZorIntegerMap> runtime;
    QmrtRegisterClasses(runtime);
    ASSERT_TRUE(core && runtime);
    // The union of the two library registries; an id in both is counted once.
    std::set<uint64_t> libraries = KeysOf(core.Get());
    libraries.merge(KeysOf(runtime.Get()));

    CZorPtr<IZorIntegerMap> factory;
    QmdeBuildClassFactory(factory);
    const std::set<uint64_t> all = KeysOf(factory.Get());
    for (const uint64_t id : libraries)
        EXPECT_TRUE(all.contains(id)) << std::hex << id;
    // No desktop class shadows a library class.
    EXPECT_EQ(all.size(), libraries.size() + 17);
    // Frozen: nobody can change the registry once it is handed out.
    EXPECT_FALSE(factory->QueryInterface(IZorIntegerMapV::kIid));
}

TEST_F(ApplicationFactoryTest, TheApplicationBuildsItsRegistryOnceAndLaysOutNewProjects)
{
    CZorPtr<IZorIntegerMap> first;
    app_->GetClassFactory(first);
    CZorPtr<IZorIntegerMap> second;
    app_->GetClassFactory(second);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Get(), second.Get());
    // The class id looked up here is the "project settings" row's.
    EXPECT_TRUE(LoaderOf(first.Get(), 0xc1ac93a437034f8f));

    CZorPtr<IZorStnStorage> storage;
    ZorStnCreateStorage(storage);
    EXPECT_TRUE(app_->InitNewProject(storage.Get(), u"Project1"));
    EXPECT_EQ(XQmdeStorageRoot::GetProjectTop(storage.Get())->GetId(), 15u);
    {
        const ZorTraceCapture traces; // a root already laid out is traced
        EXPECT_FALSE(app_->InitNewProject(storage.Get(), u"Project1"));
        EXPECT_NE(traces.Count(), 0u);
    }
    // Clearing the storage lets go of the laid-out nodes before the leak check runs.
    storage->Clear();
}
