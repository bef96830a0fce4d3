// Where the project input of a run is built from. The stored value is the
// 32-bit kind the project callback's input builder takes.
#pragma once

#include <cstdint>
#include <optional>

enum class QmdeRunInputKind : uint32_t {
    // The project tree itself; no background copy is made.
    ProjectTree = 1,
    // A fresh background copy of the project tree, which results then reach.
    BackgroundCopy = 2,
};

constexpr uint32_t QmdeRunInputKindValue(QmdeRunInputKind kind)
{
    return static_cast<uint32_t>(kind);
}

// None for a value that names no kind.
constexpr std::optional<QmdeRunInputKind> QmdeRunInputKindOf(uint32_t value)
{
    switch (value) {
    case QmdeRunInputKindValue(QmdeRunInputKind::ProjectTree):
        return QmdeRunInputKind::ProjectTree;
    case QmdeRunInputKindValue(QmdeRunInputKind::BackgroundCopy):
        return QmdeRunInputKind::BackgroundCopy;
    default:
        return std::nullopt;
    }
}
