/*
 * Boxes a double in two classes that share value, comparison, hashing and stream form, and rounds
 * doubles by decimals or significant digits. CZorReal refuses the settable interface to queries,
 * while CZorRealV answers it, and both loaders hand their box out as IZorReal. SignificantDigits
 * calls RoundToSignificant, which divides by a power of ten near the magnitude and calls
 * RoundToDecimals, which rounds only the fraction.
 */
#include "core/common/Values/Reals.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"

#include <bit>
#include <cmath>

namespace {

// 2^64: the first magnitude an unsigned 64-bit integer part cannot hold.
constexpr double kTwoTo64 = 18446744073709551616.0;

// 10^k by squaring over the bits of |k|, lowest first; the reciprocal for k < 0.
double PowerOfTen(int32_t k) noexcept
{
    // Subtracting from 0u gives |k| even for INT32_MIN. For k = 5 (binary 101) the product takes
    // 10 and then 10^4, giving 10^5.
    uint32_t bits = k < 0 ? 0u - static_cast<uint32_t>(k) : static_cast<uint32_t>(k);
    double base = 10.0;
    double product = 1.0;
    while (bits != 0) {
        if (bits & 1u)
            product *= base;
        base *= base;
        bits >>= 1;
    }
    return k < 0 ? 1.0 / product : product;
}

template <class T>
CZorPtr<IZorRc> LoadReal(IZorDataStreamI& in, CZorPtr<IZorBase>& out)
{
    double value = 0;
    if (CZorPtr<IZorRc> rc = in.ReadReal(value))
        return rc;
    const CZorPtr<T> box = ZorNew<T>(value);
    out.Assign(static_cast<IZorReal*>(box.Get()));
    return nullptr;
}

} // namespace

void* CZorReal::QueryInterface(uint64_t iid)
{
    // It is refused although the class derives from it, so only holders of the class itself can
    // call SetValue.
    if (iid == IZorRealV::kIid)
        return nullptr;
    return CZorBaseImpl::QueryInterface(iid);
}

int64_t CZorReal::Compare(IZorClassId* other)
{
    const auto real = CZorPtr<IZorReal>::Query(other);
    if (!real) {
        ZOR_TRACE();
        return ZorComparable::CompareClassIds(static_cast<IZorReal*>(this), other);
    }
    const double theirs = real->GetValue();
    if (value_ > theirs)
        return 1;
    if (value_ < theirs)
        return -1;
    return 0;
}

uint64_t CZorReal::Hash()
{
    return std::bit_cast<uint64_t>(value_);
}

CZorPtr<IZorRc> CZorReal::Serialize(IZorDataStreamO& out)
{
    return out.WriteReal(value_);
}

CZorPtr<IZorRc> CZorReal::Load(IZorDataStreamI& in, IZorIntegerMap*, CZorPtr<IZorBase>& out)
{
    return LoadReal<CZorReal>(in, out);
}

double CZorReal::RoundToDecimals(double x, int32_t n) noexcept
{
    const double sign = x >= 0 ? 1.0 : -1.0;
    const double magnitude = sign * x;
    if (!(magnitude >= 0))
        ZOR_TRACE();
    // NaN also fails this test, because its sign is taken as -1 and the magnitude stays NaN.
    if (!(magnitude < kTwoTo64)) {
        // The integer part does not fit (or x is NaN).
        ZOR_TRACE();
        return x;
    }
    const double whole = static_cast<double>(static_cast<uint64_t>(magnitude));
    if (!(std::fabs(whole - magnitude) < 1.8))
        ZOR_TRACE();
    double fraction = magnitude - whole;
    if (fraction < 0) {
        ZOR_TRACE();
        fraction = 0;
    }
    const double scale = PowerOfTen(n);
    // Adding 0.5 before truncating rounds half up: x = -2.375 with n = 2 gives fraction 0.375,
    // scaled 38 and result -2.38. For n below 0 the scaled value stays under 1, so only the
    // integer part comes back.
    const double scaled = scale * fraction + 0.5;
    // An infinite scale also lands here, and so does 0 times infinity, which gives NaN.
    if (!(scaled >= 0 && scaled < kTwoTo64)) {
        // More decimals than an integer can count: nothing left to round.
        ZOR_TRACE();
        return x;
    }
    const double rounded = static_cast<double>(static_cast<uint64_t>(scaled));
    const double result = (rounded / scale + whole) * sign;
    if (!(std::fabs(result - x) < 3 / scale))
        ZOR_TRACE();
    return result;
}

double CZorReal::RoundToSignificant(double x, int32_t n) noexcept
{
    const double magnitude = (x >= 0 ? 1.0 : -1.0) * x;
    if (!(magnitude >= 0))
        ZOR_TRACE();
    const double logarithm = std::log10(magnitude);
    if (!std::isfinite(logarithm)) {
        // Zero, infinity or NaN: there is no exponent to scale by.
        ZOR_TRACE();
        return magnitude;
    }
    // Finite doubles keep |log10| below 400, well inside 32 bits.
    int32_t exponent = static_cast<int32_t>(logarithm);
    // The cast truncates toward zero, so negatives step down once. When log10 returns an exact
    // negative integer, the quotient reaches 1.0, which RoundToDecimals keeps as the integer part.
    if (logarithm < 0)
        --exponent;
    const double step = PowerOfTen(exponent);
    // Example: 1234.5 with n = 2 gives exponent 3 and 1234.5 / 1000 / 10 = 0.12345, which rounds
    // to 0.12, and times 10000 that is about 1200.
    return RoundToDecimals(magnitude / step / 10, n) * 10 * step;
}

uint64_t CZorReal::SignificantDigits(double x, double tolerance) noexcept
{
    const double magnitude = std::fabs(x);
    if (magnitude == 0)
        return 0;
    double allowed = std::fabs(magnitude * tolerance);
    // Example: with x = 1250 and tolerance 0.01, 1000 misses 12.5 and 1300 misses 1.25, but 1250
    // lies within 0.125, so the result is 3.
    for (uint64_t digits = 1; digits <= 15; ++digits) {
        const double rounded = RoundToSignificant(magnitude, static_cast<int32_t>(digits));
        if (std::fabs(magnitude - rounded) <= allowed)
            return digits;
        allowed /= 10;
    }
    return 16;
}

void* CZorRealV::QueryInterface(uint64_t iid)
{
    if (iid == IZorRealV::kIid)
        return static_cast<IZorRealV*>(this);
    return CZorReal::QueryInterface(iid);
}

CZorPtr<IZorRc> CZorRealV::Load(IZorDataStreamI& in, IZorIntegerMap*, CZorPtr<IZorBase>& out)
{
    return LoadReal<CZorRealV>(in, out);
}
