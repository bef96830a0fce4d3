// The host-address chooser: records per pair, smoothed scores and draws in
// proportion to them.
#include "network/Addressing/HostStatistics.h"
#include "network/tests/NetTestSupport.h"

#include "core/common/Object/Tracer.h"
#include "core/common/System/Synchronization/SocketHandle.h"
#include "platform/ErrorNumbers.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using zor_net_test::FieldsOf;
using zor_net_test::MakeAddress;
using zor_net_test::NetTest;
using zor_net_test::TextOf;

class ScHostStatistics : public NetTest {
protected:
    ScHostStatistics()
    {
        CZorPtr<IZorScInterface> sockets;
        EXPECT_FALSE(ZorScGetIPv4Interface(sockets));
        EXPECT_FALSE(sockets->CreateHostStatistics(20, chooser_));
    }

    // Casts to the concrete class to reach GetRecordCount, which the interface lacks, so this
    // assumes CreateHostStatistics hands back a CZorScHostStatisticalAddress.
    uint64_t RecordCount() { return static_cast<CZorScHostStatisticalAddress*>(chooser_.Get())->GetRecordCount(); }

    // How often each remote address was drawn, by its text.
    std::map<std::string, int> Draw(int times)
    {
        std::map<std::string, int> drawn;
        for (int k = 0; k < times; ++k) {
            CZorPtr<IZorScAddress> local;
            CZorPtr<IZorScAddress> remote;
            // Success is a null result here, which is why each call is wrapped in EXPECT_FALSE.
            EXPECT_FALSE(chooser_->Choose(local, remote));
            // Every pair in these tests is added with local_, so every draw must hand back the
            // unspecified local address.
            EXPECT_EQ(TextOf(local.Get()), "0.0.0.0:0");
            ++drawn[TextOf(remote.Get())];
        }
        return drawn;
    }

    void AddThreeRemotes()
    {
        for (uint8_t last = 1; last <= 3; ++last)
            chooser_->AddPair(local_.Get(), MakeAddress({10, 0, 0, last}, 80).Get());
    }

    const CZorPtr<IZorScAddress> local_ = MakeAddress({0, 0, 0, 0}, 0);
    CZorPtr<IZorScHostStatisticalAddress> chooser_;
};

TEST_F(ScHostStatistics, UnmeasuredPairsAreDrawnEvenly)
{
    AddThreeRemotes();
    ASSERT_EQ(RecordCount(), 3u);
    const auto drawn = Draw(3000);
    ASSERT_EQ(drawn.size(), 3u);
    // 1000 expected, with a standard deviation of about 26.
    for (const auto& [remote, times] : drawn) {
        // With a standard deviation near 26, the 200-draw margin is about 7.7 deviations, so a
        // fair draw practically never falls outside it.
        EXPECT_GE(times, 800) << remote;
        EXPECT_LE(times, 1200) << remote;
    }
}

TEST_F(ScHostStatistics, MeasuredPairGivesWayToUnmeasuredOnes)
{
    AddThreeRemotes();
    // 100,000 microseconds is 0.1 s, so one connection over 0.1 s gives a score of 1 / 0.1 = 10.
    chooser_->AddSample(local_.Get(), MakeAddress({10, 0, 0, 2}, 80).Get(), 100'000);
    // Its score is 10 against 10,000,000 for each of the others.
    const auto drawn = Draw(1000);
    const auto measured = drawn.find("10.0.0.2:80");
    // The expected count is about 1000 * 10 / 20,000,010, close to 0. The find covers the pair
    // never being drawn, since Draw only keys addresses it saw.
    EXPECT_LE(measured == drawn.end() ? 0 : measured->second, 2);
    // A sample for a pair already added creates no new record.
    EXPECT_EQ(RecordCount(), 3u);
}

TEST_F(ScHostStatistics, EqualPairsShareOneRecord)
{
    chooser_->AddPair(local_.Get(), MakeAddress({10, 0, 0, 1}, 80).Get());
    // A second address object with the same value must not add a record.
    chooser_->AddPair(MakeAddress({0, 0, 0, 0}, 0).Get(), MakeAddress({10, 0, 0, 1}, 80).Get());
    chooser_->AddSample(local_.Get(), MakeAddress({10, 0, 0, 1}, 80).Get(), 5000);
    EXPECT_EQ(RecordCount(), 1u);
    // A different port makes a different pair, and AddSample alone is enough to create its record.
    chooser_->AddSample(local_.Get(), MakeAddress({10, 0, 0, 1}, 81).Get(), 5000);
    EXPECT_EQ(RecordCount(), 2u);

    ZorTraceCapture capture;
    // A null local or remote address is traced once and changes nothing, which the count of 2 and
    // the unchanged record count check.
    chooser_->AddPair(nullptr, MakeAddress({10, 0, 0, 1}, 80).Get());
    chooser_->AddSample(local_.Get(), nullptr, 5000);
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_EQ(RecordCount(), 2u);
}

TEST_F(ScHostStatistics, ChooseWithoutPairsFails)
{
    // The out-parameters start non-null so the test can see Choose clear both of them when it
    // fails.
    CZorPtr<IZorScAddress> local = MakeAddress({1, 1, 1, 1}, 1);
    CZorPtr<IZorScAddress> remote = MakeAddress({1, 1, 1, 1}, 1);
    const auto fields = FieldsOf(chooser_->Choose(local, remote));
    EXPECT_EQ(fields.error, ZorScErrConnectionReset);
    EXPECT_EQ(fields.ext, 0u);
    EXPECT_FALSE(local);
    EXPECT_FALSE(remote);
}

TEST_F(ScHostStatistics, AddHostPairsTheLocalAddressWithTheHostsAddresses)
{
    // A literal address resolves to exactly one host address, so exactly one record appears.
    ASSERT_FALSE(chooser_->AddHost(local_.Get(), u"127.0.0.1", 8080));
    EXPECT_EQ(RecordCount(), 1u);
    EXPECT_EQ(Draw(1), (std::map<std::string, int>{{"127.0.0.1:8080", 1}}));

    // A failed lookup is handed back unchanged and adds nothing.
    const auto fields = FieldsOf(chooser_->AddHost(local_.Get(), u"bad..name", 80));
    EXPECT_EQ(fields.error, ZorScErrSocketFailed);
    // The platform's error number travels in ext and the host text in note.
    EXPECT_EQ(fields.ext, zor::platform::kErrHostNotFound);
    EXPECT_EQ(fields.note, "bad..name");
    EXPECT_EQ(RecordCount(), 1u);
}

TEST_F(ScHostStatistics, ScoreIsTheSmoothedRateOfConnections)
{
    struct Row {
        std::vector<int64_t> samples;
        double score;
    };
    // With weight 20 each sample keeps 20/21 of the history:
    // count = f count + 1, seconds = f seconds + d / 1e6.
    const Row rows[] = {
        {{}, 10'000'000},
        {{100'000}, 10},
        {{50'000}, 20},
        // count 41/21, seconds (0.1 * 20 + 0.05 * 21) / 21.
        {{100'000, 50'000}, 41 / 3.05},
        {std::vector<int64_t>(300, 50'000), 20},
        // A duration of 0 leaves seconds at 0: still unmeasured.
        {{0}, 10'000'000},
    };
    for (const Row& row : rows) {
        // Records are built directly, with local_ on both sides and the fixture's weight of 20, so
        // the worked numbers in the rows hold.
        const auto record = ZorNew<CZorScHsaRecord>(local_.Get(), local_.Get(), 20.0);
        for (const int64_t sample : row.samples)
            record->AddSample(&sample);
        // The tolerance is relative, 1e-12 of the expected score, and the row's sample count
        // labels a failure. With 300 samples of 0.05 s, seconds stays exactly 0.05 * count after
        // every step, so the score stays at 20.
        EXPECT_NEAR(record->GetScore(), row.score, row.score * 1e-12) << row.samples.size();
    }
}

TEST_F(ScHostStatistics, ManySamplesDriftTowardTheirRate)
{
    const auto record = ZorNew<CZorScHsaRecord>(local_.Get(), local_.Get(), 20.0);
    const int64_t slow = 1'000'000;
    // A single one-second sample gives count 1 and seconds 1, so the score starts at 1.
    record->AddSample(&slow);
    const int64_t fast = 50'000;
    double previous = record->GetScore();
    for (int k = 0; k < 200; ++k) {
        record->AddSample(&fast);
        EXPECT_GT(record->GetScore(), previous);
        previous = record->GetScore();
    }
    // After 200 fast samples, f^200 is about 6e-5, count is about 21 and seconds about 1.05, so
    // the score is about 19.999.
    EXPECT_NEAR(previous, 20.0, 0.01);
}

} // namespace
