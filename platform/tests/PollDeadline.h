// The deadline of a wait that only looks: it has passed when the wait begins.
#pragma once

#include "platform/Sync/Deadline.h"

namespace zor::platform {

inline const Deadline kPoll = Deadline::AfterMicroseconds(0);

}
