// Where the runtime starts its procedures' threads: through the core, or
// through a starter that a test installs to make the start fail.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/System/Threads/Thread.h"

using QmrtThreadStarter = CZorPtr<IZorRc> (*)(const ZorThreadParams& params, CZorPtr<IZorThread>& out);

// Installs starter for the whole process (null: ZorWinStartThread again) and
// returns the one it replaces. Only tests install one.
QmrtThreadStarter QmrtSetThreadStarter(QmrtThreadStarter starter) noexcept;

// The installed starter's answer; out is cleared first and holds the running
// thread on success.
[[nodiscard]] CZorPtr<IZorRc> QmrtStartThread(const ZorThreadParams& params, CZorPtr<IZorThread>& out);
