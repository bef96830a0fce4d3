// The evaluation context: the one return-code slot that the caller of a
// top-level Evaluate owns and every node of the tree shares.
//
// A node reads Failed() after each operand and, when it is set, returns its
// safe value (0, false, null) at once without evaluating more. A node that
// fails by itself replaces the slot's code with its own (Fail or SetError).
// After the top-level call a set slot means the value is meaningless. A
// caller that reuses a context for another evaluation clears it first.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"

#include <cstdint>
#include <utility>

class ZorAcEvaluationContext {
public:
    ZorAcEvaluationContext() noexcept = default;
    ZorAcEvaluationContext(const ZorAcEvaluationContext&) = delete;
    ZorAcEvaluationContext& operator=(const ZorAcEvaluationContext&) = delete;

    bool Failed() const noexcept { return static_cast<bool>(rc_); }
    IZorRc* Error() const noexcept { return rc_.Get(); }

    // Replaces whatever the slot holds; null empties it. Only the nodes whose
    // contract says so store null over a code they did not make.
    void SetError(IZorRc* rc) noexcept { rc_.Assign(rc); }
    void SetError(CZorPtr<IZorRc>&& rc) noexcept { rc_ = std::move(rc); }

    // Stores a new evaluation failure: error id ZorErrAcEvaluation, the
    // formula error code as extended code, the function's name as note.
    // The only place evaluation allocates, and only when it fails.
    void Fail(uint64_t siteId, uint32_t code, const char16_t* functionName);

    // Hands the code to the caller and empties the slot.
    [[nodiscard]] CZorPtr<IZorRc> TakeError() noexcept { return std::move(rc_); }
    void Clear() noexcept { rc_.Reset(); }

private:
    CZorPtr<IZorRc> rc_;
};
