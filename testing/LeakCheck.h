// Fixtures that fail a test which ends with more or fewer live objects than
// it started with. Objects made before main (the shared missing-value code)
// are part of the starting count. The count is taken before and checked
// after every member of a derived fixture, so fixtures may hold objects.
#pragma once

#include "core/common/Object/Object.h"

#include <gtest/gtest.h>

#include <cstdint>

template <class Base = ::testing::Test>
class ZorLeakChecked : public Base {
protected:
    ~ZorLeakChecked() override
    {
        EXPECT_EQ(ZorLiveObjectCount(), liveAtStart_) << "objects leaked or freed twice";
    }

private:
    const int64_t liveAtStart_ = ZorLiveObjectCount();
};

using ZorLeakCheckTest = ZorLeakChecked<>;

template <class Row>
using ZorLeakCheckParamTest = ZorLeakChecked<::testing::TestWithParam<Row>>;
