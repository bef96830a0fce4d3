// Plain decimal text (digits, at most one point, no exponent) to the double
// nearest it, for the price cells of CSV tables: bit for bit what
// std::from_chars gives, or no answer at all, which leaves the text to
// std::from_chars. Short significands take one exact quotient, long ones
// (up to 19 significant digits and 27 decimals) a 192-bit product with a
// reciprocal of a power of five rounded down, answered when the product's
// error cannot change the rounding, or when the power of five divides the
// significand, which makes the quotient exact.
#pragma once

#include <cstddef>

// Reads the number at the start of `text` (`length` bytes, a digit first
// after at most a minus sign, whatever follows the number ignored, as
// std::from_chars ignores it). True with value set when the answer is
// certain; false, value untouched, for text with an exponent, too many
// significant digits or decimals, or a product too close to a rounding
// boundary to tell its side.
bool ZorDbCsvExactDecimal(const char* text, std::size_t length, double& value) noexcept;
