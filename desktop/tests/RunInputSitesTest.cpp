// The run inputs the desktop hands the runtime are written only: where a
// write failing at each value reports, field by field in stored order, and
// the bytes they write, element by element.

#include "client/runtime/Input/Config/PortParams.h"
#include "client/runtime/Input/Config/ProjectConfig.h"
#include "client/runtime/Input/Config/TradingConfig.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Model/AtomicConfig.h"
#include "desktop/Nodes/Model/AtomicInput.h"
#include "desktop/Nodes/Modelling/Input/ProjectInput.h"
#include "desktop/Nodes/Trading/Input/TradingInput.h"
#include "desktop/tests/NodeRecords.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"
#include "testing/BinStdTestSupport.h"
#include "testing/RecordFailureSites.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using zor_binstd_test::ByteVector;
using zor_binstd_test::WriteFailureSites;
using zor_binstd_test::Writer;

// Serialize returns false on a clean write, so this demands one and returns the bytes for
// comparison.
ByteVector InputBody(IZorDataStreamable* record)
{
    Writer w;
    EXPECT_FALSE(record->Serialize(w.Out()));
    return w.Bytes();
}

// The objects, then a mode flag unless none is given, then an empty bag.
ByteVector StoredElements(const std::vector<IZorBase*>& objects, const bool* mode = nullptr)
{
    Writer w;
    for (IZorBase* object : objects)
        EXPECT_FALSE(w.Out().WriteObject(object));
    // With no mode, as for the trading input, no flag is written between the objects and the bag.
    if (mode) {
        EXPECT_FALSE(w.Out().WriteBool(*mode));
    }
    // The empty bag is written last, so every expected body ends with an empty compatible-params
    // block.
    XZorCompatibleParams bag;
    EXPECT_FALSE(bag.Write(w.Out()));
    return w.Bytes();
}

TEST(RunInputSites, EachFieldFailsAtItsOwnSiteInStoredOrder)
{
    const auto key = qmde_test::IdBlock({1, 2, 3, 4, 5, 6, 7, 8});
    const auto identity = qmde_test::IdBlock({9, 9});
    const auto config = ZorNew<CQmdeAtomicConfig>(100);
    const auto sources = ZorNew<CZorAcStdSourceFactory>(u"Model1");
    const auto projectConfig = ZorNew<CQmrtProjectConfig>(4, ZorNew<CQmrtPortParams>()->AsBase(), 0);
    const auto name = XZorString::Of(u"S");
    const auto inputs = XZorArray::NewEmpty();
    const auto tradingConfig = ZorNew<CQmrtTradingConfig>(0.1, nullptr);

    // Only whether mode is nonzero is stored: mode 0 gives false and mode 2 gives true.
    for (const uint8_t mode : {uint8_t{0}, uint8_t{2}}) {
        SCOPED_TRACE(mode);
        const bool flag = mode != 0;
        const auto atomic = ZorNew<CQmdeAtomicInput>(key.Get(), config->AsBase(), sources->AsBase(), nullptr,
                                                     identity.Get(), mode);
        // Seven sites, one per write: five objects, the flag and the bag.
        EXPECT_EQ(WriteFailureSites(atomic.Get()),
                  (std::vector<uint64_t>{0x312d4a570b9014, 0x383e54602603d9cb, 0x96cb92782ea510e5,
                                         0x31f3982b50291a2d, 0xab6219fd227efeeb, 0xbd6b59348ab1808e,
                                         0xdf6aba920e4d9a37}));
        // The atomic input stores its objects in constructor order, with the null source as its
        // own element.
        EXPECT_EQ(InputBody(atomic.Get()),
                  StoredElements({key.Get(), config->AsBase(), sources->AsBase(), nullptr, identity.Get()}, &flag));

        const auto project = ZorNew<CQmdeProjectInput>(name.Get(), projectConfig->AsBase(), inputs.Get(),
                                                       identity.Get(), nullptr, mode);
        EXPECT_EQ(WriteFailureSites(project.Get()),
                  (std::vector<uint64_t>{0xf774ce28765bc328, 0x777d3d2e99a9cdba, 0xeb5b63d583d8c97d,
                                         0x601a1589b601f267, 0xdc18f050efe7f04e, 0x8d4b1fa0f4a6fc0c,
                                         0x0c29f0286d90a2ec}));
        // The project input stores the name fourth, after the identity, though the constructor
        // takes it first.
        EXPECT_EQ(InputBody(project.Get()),
                  StoredElements({projectConfig->AsBase(), inputs.Get(), identity.Get(), name.Get(), nullptr}, &flag));
    }

    // A project with mode 1, nested inside the trading input as one object.
    const auto project = ZorNew<CQmdeProjectInput>(name.Get(), projectConfig->AsBase(), inputs.Get(),
                                                   identity.Get(), nullptr, 1);
    const auto trading =
        ZorNew<CQmdeTradingInput>(tradingConfig->AsBase(), project->AsBase(), sources->AsBase(), inputs.Get());
    // Five sites: four objects and the bag, with no flag, because the trading input stores no
    // mode.
    EXPECT_EQ(WriteFailureSites(trading.Get()),
              (std::vector<uint64_t>{0x0e9ea0130aebba2d, 0xdb9fc704c7934267, 0x6bab41cdeca1c023,
                                     0xb37884a1ea28d0c1, 0x96f095d9d5e9420e}));
    // The sources are stored before the project, the reverse of their order in the constructor.
    EXPECT_EQ(InputBody(trading.Get()),
              StoredElements({tradingConfig->AsBase(), sources->AsBase(), project->AsBase(), inputs.Get()}));
}

} // namespace
