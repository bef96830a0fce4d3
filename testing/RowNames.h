// Readable names for the rows of a parameterized test, so that a failing row
// reports what it is ("Corpus/37_a_1_b_a_1") and not only its number.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

// The row's index (which keeps names unique), then the description with
// every run of other characters than letters and digits made one "_",
// cut short enough to stay readable in a list of tests.
inline std::string ZorRowName(std::string_view description, size_t index)
{
    constexpr size_t kLongest = 60;
    std::string name = std::to_string(index);
    bool gap = true;
    for (const char c : description) {
        if (name.size() >= kLongest)
            break;
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (word) {
            if (gap)
                name += '_';
            name += c;
        }
        gap = !word;
    }
    return name;
}

// A name generator for INSTANTIATE_TEST_SUITE_P from a function that
// describes one parameter as text.
template <class Describe>
auto ZorRowNamer(Describe describe)
{
    return [describe](const auto& info) { return ZorRowName(describe(info.param), info.index); };
}
