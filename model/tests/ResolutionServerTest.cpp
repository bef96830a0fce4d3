/*
 * Checks that the resolution server hands out the date it was built with and the environment's
 * time zone, and that without an environment or a date value it answers with null and traces each
 * gap.
 */
#include "model/Resolution/ResolutionServer.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "math/ac/Functions/Structures/Date/DatePrimitives/DateProxy/AcDateProxy.h"
#include "model/tests/ModelTestSupport.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace qm_model_test;

using ResolutionServerTest = ModelTest;

TEST_F(ResolutionServerTest, HandsOutTheCurrentDateAndTheEnvironmentsZone)
{
    const auto date = ZorNew<CZorAcDateProxy>();
    // date->AsBase() is both the server's date and the expected answer, so IsSame checks that the
    // very object comes back.
    const auto server = ZorNew<CQmcxResolutionServer>(environment_.Get(), date->AsBase());
    CZorPtr<IZorAcDateValue> current;
    EXPECT_TRUE(server->GetCurrentDate(&current));
    EXPECT_TRUE(ZorComparable::IsSame(current.Get(), date->AsBase()));
    CZorPtr<IZorTimeZone> zone;
    EXPECT_TRUE(server->GetTimeZone(&zone));
    CZorPtr<IZorTimeZone> expected;
    environment_->GetTimeZone(expected);
    EXPECT_TRUE(ZorComparable::IsSame(zone.Get(), expected.Get()));
    // A null out pointer asks nothing.
    EXPECT_TRUE(server->GetCurrentDate(nullptr));
    EXPECT_TRUE(server->GetTimeZone(nullptr));
}

TEST_F(ResolutionServerTest, WhatItLacksIsTracedAndAnsweredWithNull)
{
    ZorTraceCapture traces;
    // A string where a date belongs and no environment: construction traces once, each query below
    // adds one trace, and the preset values are overwritten with null.
    const auto server = ZorNew<CQmcxResolutionServer>(nullptr, XZorString::Of(u"no date").Get());
    EXPECT_EQ(traces.Count(), 1u);
    CZorPtr<IZorAcDateValue> current = ZorNew<CZorAcDateProxy>();
    EXPECT_TRUE(server->GetCurrentDate(&current));
    EXPECT_FALSE(current);
    CZorPtr<IZorTimeZone> zone = XZorTimeZone::NewUtc();
    EXPECT_TRUE(server->GetTimeZone(&zone));
    EXPECT_FALSE(zone);
    EXPECT_EQ(traces.Count(), 3u);
}

} // namespace
