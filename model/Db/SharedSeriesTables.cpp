#include "model/Db/SharedSeriesTables.h"

#include "core/common/Values/Blocks/BlockBuilders.h"
#include "numerics/Geometry/GraphicalFunction/TableFunction.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The price tables of a large strategy's symbols; past it the store starts
// again rather than grow without bound (a 20-year table keeps some 200 KB).
constexpr size_t kMaxKept = 128;

// Plain values, not objects: the store outlives every run, and the live
// object count of a run must come back to where it started.
struct Kept {
    std::mutex mutex;
    std::vector<unsigned char> bytes;
    std::vector<double> points;
    bool valid = false;
};

struct Store {
    std::mutex mutex;
    std::unordered_map<std::u16string, std::shared_ptr<Kept>> kept;
};

Store& TheStore()
{
    static Store store;
    return store;
}

std::shared_ptr<Kept> KeptFor(const std::u16string& key)
{
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    auto found = store.kept.find(key);
    if (found != store.kept.end())
        return found->second;
    if (store.kept.size() >= kMaxKept)
        store.kept.clear();
    return store.kept.emplace(key, std::make_shared<Kept>()).first->second;
}

bool SameBytes(const Kept& kept, IZorBuffer& bytes)
{
    const uint64_t size = bytes.GetSize();
    return kept.bytes.size() == size && (size == 0 || std::equal(kept.bytes.begin(), kept.bytes.end(), bytes.GetData()));
}

void TableOf(const std::vector<double>& points, CZorPtr<IZorLabTableFunction>& out)
{
    XZorBlockRealV::Builder block = ZorNew<CZorBlockRealV>(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        block->Set(i, points[i]);
    CZorLabTableFunctionV::Freeze(block, out);
}

void Keep(Kept& kept, std::vector<unsigned char> bytes, IZorLabTableFunction& table)
{
    const uint64_t count = table.GetCount();
    kept.points.resize(2 * count);
    for (uint64_t i = 0; i < count; ++i)
        table.GetPoint(i, &kept.points[2 * i], &kept.points[2 * i + 1]);
    kept.bytes = std::move(bytes);
    kept.valid = true;
}

} // namespace

CZorPtr<IZorRc> QmcxSharedSeries(const std::u16string& key, IZorBuffer& bytes, const QmcxSeriesParse& parse,
                                 CZorPtr<IZorLabTableFunction>& out)
{
    out.Reset();
    const std::shared_ptr<Kept> kept = KeptFor(key);
    std::lock_guard lock(kept->mutex);
    if (kept->valid && SameBytes(*kept, bytes)) {
        TableOf(kept->points, out);
        return nullptr;
    }
    kept->valid = false;
    // Copied first: the parse splits its rows in place.
    std::vector<unsigned char> original(bytes.GetData(), bytes.GetData() + bytes.GetSize());
    CZorPtr<IZorLabTableFunction> parsed;
    if (CZorPtr<IZorRc> rc = parse(parsed))
        return rc;
    if (parsed && parsed->GetCount() > 0)
        Keep(*kept, std::move(original), *parsed);
    out = std::move(parsed);
    return nullptr;
}

void QmcxForgetSharedSeries()
{
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.kept.clear();
}
