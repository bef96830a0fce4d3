/*
 * A process-wide registry of resources keyed by module handle value, kind and id, guarded by one
 * mutex so any thread may add or look up. Entries are shared pointers to const data and are never
 * removed; each lookup hands out shared ownership.
 */
#include "platform/ui/Resource.h"

#include "platform/ui/Internal/UiState.h"

#include <map>
#include <mutex>
#include <tuple>

namespace zor::platform::ui {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::tuple<std::uint64_t, std::uint16_t, std::uint32_t>, std::shared_ptr<const ResourceData>> resources;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

} // namespace

HMODULE GetModuleHandleW(const char16_t* moduleName)
{
    // One program, one module: the value is fixed for the process's life.
    static const HMODULE program = internal::NewHandle<HMODULE>();
    // The handle is made on first call. Any non-null name answers null.
    return moduleName ? nullptr : program;
}

bool AddResource(HINSTANCE instance, ResourceKind kind, std::uint32_t id, std::shared_ptr<const ResourceData> data)
{
    if (!instance || !data)
        return false;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // emplace keeps the first entry for a key; adding the same key again answers false and drops
    // `data`.
    return registry.resources
        .emplace(std::make_tuple(internal::HandleValue(instance), static_cast<std::uint16_t>(kind), id), std::move(data))
        .second;
}

std::shared_ptr<const ResourceData> FindResourceData(HINSTANCE instance, ResourceKind kind, std::uint32_t id)
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const auto found =
        registry.resources.find(std::make_tuple(internal::HandleValue(instance), static_cast<std::uint16_t>(kind), id));
    // Answers null for an unknown key.
    return found == registry.resources.end() ? nullptr : found->second;
}

} // namespace zor::platform::ui
