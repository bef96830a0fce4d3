/*
 * Tests ZorLabRegisterClasses, which builds an integer map from class id to class loader. The test
 * checks each loader's loaded class id and its own class id, then round-trips a symmetric matrix
 * through the loader found in the map.
 */
#include "numerics/Registry.h"

#include "core/common/Serialization/ClassLoader.h"
#include "numerics/Algebra/LinearAlgebra/SymmetricMatrix.h"
#include "numerics/tests/MatrixSupport.h"
#include "testing/FakeDataStream.h"
#include "testing/LeakCheck.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RegistryTest : public ZorLeakCheckTest {};

// Looks the id up in the map, fails the test if it is absent, and returns the value queried as a
// loader. The result is null when the entry is missing or is not a loader.
CZorPtr<IZorClassLoader> LoaderFor(IZorIntegerMap* map, uint64_t classId)
{
    CZorPtr<IZorBase> value;
    bool found = false;
    map->Get(value, classId, &found);
    EXPECT_TRUE(found) << std::hex << classId;
    return CZorPtr<IZorClassLoader>::Query(value);
}

TEST_F(RegistryTest, HoldsTheMatrixAndRestartPointLoadersUnderTheirClassIds)
{
    CZorPtr<IZorIntegerMap> map;
    ZorLabRegisterClasses(map);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->GetCount(), 3u);

    struct Entry {
        uint64_t classId;
        uint64_t loaderClassId;
    };
    // Each pair is the class a loader reads and the loader's own class id.
    for (const Entry& e : {Entry{0xadb53385, 0xf43ba975}, Entry{0x88ab462e, 0xcf31bc1e},
                           Entry{0xd8c16b922f861d8c, 0xd8c16b92760c937c}}) {
        const auto loader = LoaderFor(map.Get(), e.classId);
        ASSERT_TRUE(loader);
        EXPECT_EQ(loader->GetLoadedClassId(), e.classId);
        EXPECT_EQ(CZorPtr<IZorClassId>::Query(loader)->GetClassId(), e.loaderClassId);
    }

    // A registered loader reads what the class wrote.
    const auto symmetric = ZorNew<CZorLabSymmetricMatrix>(2);
    symmetric->Set(0, 1, 3);
    const auto stream = ZorNew<CZorFakeDataStream>();
    // Serialize and Load return an error code, so false means success.
    ASSERT_FALSE(CZorPtr<IZorDataStreamable>::Query(static_cast<IZorLabMatrix*>(symmetric.Get()))->Serialize(*stream));
    CZorPtr<IZorBase> read;
    ASSERT_FALSE(LoaderFor(map.Get(), 0x88ab462e)->Load(*stream, map.Get(), read));
    const auto matrix = CZorPtr<IZorLabMatrix>::Query(read);
    ASSERT_TRUE(matrix);
    // Row-major elements: the single stored off-diagonal 3 appears on both sides of the diagonal.
    EXPECT_EQ(ZorTestElements(matrix.Get()), (std::vector<double>{0, 3, 3, 0}));
}

} // namespace
