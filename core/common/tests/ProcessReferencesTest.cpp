// The process-wide references: the missing-value code is there before main
// and stays one object, a slot owns one reference to what it holds, and at
// exit the filled slots are released from the last down to the first.
#include "core/common/Object/Comparable.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/System/ProcessReferences.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <unistd.h>

namespace {

// Asked for during static initialization, before main runs.
IZorRc* const gUnknownBeforeMain = ZorAcUnknownValueRc().Get();

TEST(ProcessReferences, MissingValueCodeExistsBeforeMainAndStaysOneObject)
{
    ASSERT_NE(gUnknownBeforeMain, nullptr);
    EXPECT_TRUE(ZorAcIsUnknownValueRc(gUnknownBeforeMain));
    EXPECT_TRUE(ZorComparable::IsSame(gUnknownBeforeMain, ZorAcUnknownValueRc().Get()));
    EXPECT_TRUE(ZorComparable::IsSame(gUnknownBeforeMain, ZorProcessReferenceGet(ZorProcessReference::UnknownValueRc)));
}

class Counted final : public CZorBaseImpl<CZorObject> {};

class ProcessReferenceSlot : public ZorLeakCheckTest {};

TEST_F(ProcessReferenceSlot, HoldsOneReferenceAndReleasesItWhenReplaced)
{
    // The tree image list's slot: nothing in the core fills it.
    constexpr auto kSlot = ZorProcessReference::TreeImageList;
    ASSERT_EQ(ZorProcessReferenceGet(kSlot), nullptr);
    // Counted has no class id of its own, so its last release traces.
    ZorTraceCapture traces;
    const auto first = ZorNew<Counted>();
    const auto second = ZorNew<Counted>();
    ZorProcessReferenceSet(kSlot, first->AsBase());
    EXPECT_EQ(first->CountWord(), 2);
    EXPECT_TRUE(ZorComparable::IsSame(ZorProcessReferenceGet(kSlot), first->AsBase()));
    ZorProcessReferenceSet(kSlot, second->AsBase());
    EXPECT_EQ(first->CountWord(), 1);
    EXPECT_EQ(second->CountWord(), 2);
    ZorProcessReferenceSet(kSlot, nullptr);
    EXPECT_EQ(second->CountWord(), 1);
    EXPECT_EQ(ZorProcessReferenceGet(kSlot), nullptr);
}

// Writes its slot number when released, with "+" while the missing-value
// code is still held and "-" once it is gone.
class ExitProbe final : public CZorBaseImpl<CZorObject> {
public:
    explicit ExitProbe(uint32_t slot) noexcept : slot_(slot) {}

private:
    ~ExitProbe() override
    {
        const bool unknownHeld = ZorProcessReferenceGet(ZorProcessReference::UnknownValueRc) != nullptr;
        const std::string line = "released " + std::to_string(slot_) + (unknownHeld ? "+" : "-") + "\n";
        (void)::write(STDERR_FILENO, line.data(), line.size());
    }

    uint32_t slot_;
};

// Fills the slots, leaving the missing-value code in its own, and exits.
[[noreturn]] void FillAndExit(std::initializer_list<uint32_t> slots)
{
    for (const uint32_t slot : slots) {
        const auto probe = ZorNew<ExitProbe>(slot);
        ZorProcessReferenceSet(static_cast<ZorProcessReference>(slot), probe->AsBase());
    }
    std::exit(0);
}

struct ExitCase {
    const char* what;
    std::initializer_list<uint32_t> filled;
    const char* released;
};

TEST(ProcessReferencesDeathTest, FilledSlotsAreReleasedAtExitFromTheLastDownToTheFirst)
{
    const ExitCase cases[] = {
        {"every slot", {1, 2, 3, 4, 5, 6, 7, 9, 10},
         "^released 10\\+\nreleased 9\\+\nreleased 7-\nreleased 6-\nreleased 5-\nreleased 4-\n"
         "released 3-\nreleased 2-\nreleased 1-\n$"},
        {"no data-cache holder filled", {1, 4, 9},
         "^released 9\\+\nreleased 4-\nreleased 1-\n$"},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(FillAndExit(c.filled), ::testing::ExitedWithCode(0), c.released);
    }
}

} // namespace
