/*
 * Turns the rows of a result set into a frozen map of settings. Each row is read cell by cell by a
 * RowReader: cell 0 is the key, then a kind letter, then the value's cells. An array carries a
 * count and then either one shared kind letter or a letter before each element, and is read
 * recursively up to ZorDbCsvConfigurationMaxNesting. A failure anywhere in a row drops that row
 * alone, and the map is frozen once reading ends.
 */
#include "project/storage/Configuration/ConfigurationRows.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"

namespace {

enum class Kind { Integer, Real, Text, Date, Array, Mixed, None };

// Only a single letter, in either case, names a kind. An element written as "null" or "ClassId=…"
// gives None, and that makes its whole row unreadable.
Kind KindOfCell(std::u16string_view cell) noexcept
{
    if (cell.size() != 1)
        return Kind::None;
    switch (cell[0]) {
    case u'i': case u'I': return Kind::Integer;
    case u'r': case u'R': return Kind::Real;
    case u't': case u'T': return Kind::Text;
    case u'd': case u'D': return Kind::Date;
    case u'a': case u'A': return Kind::Array;
    case u's': case u'S': return Kind::Mixed;
    default: return Kind::None;
    }
}

// Converts through interface I, so the IZorBase pointer handed back is the one reached by way of
// I.
template <class I, class C>
CZorPtr<IZorBase> AsBase(const CZorPtr<C>& object)
{
    return CZorPtr<IZorBase>(static_cast<I*>(object.Get()));
}

// One row's cells after the key, consumed one by one.
class RowReader {
public:
    // cellCount is the row's column count.
    RowReader(IZorDbResultSet& rows, uint64_t cellCount) noexcept : rows_(rows), count_(cellCount) {}

    [[nodiscard]] CZorPtr<IZorRc> ReadKind(Kind& kind);
    [[nodiscard]] CZorPtr<IZorRc> ReadValue(Kind kind, unsigned depth, CZorPtr<IZorBase>& out);

private:
    [[nodiscard]] CZorPtr<IZorRc> ReadCount(uint64_t failSite, uint64_t& count);
    [[nodiscard]] CZorPtr<IZorRc> ReadElements(Kind common, uint64_t count, unsigned depth, CZorPtr<IZorBase>& out);

    // Reads advance next_ even past count_, and this guard keeps the difference from wrapping
    // below zero.
    uint64_t Remaining() const noexcept { return next_ < count_ ? count_ - next_ : 0; }

    IZorDbResultSet& rows_;
    const uint64_t count_;
    // Cell 0 is the key.
    uint64_t next_ = 1;
};

// Checks the bound itself, because a kind cell may be the last one a row lacks.
CZorPtr<IZorRc> RowReader::ReadKind(Kind& kind)
{
    if (next_ >= count_)
        return ZorRcNew(0x98319d1f278b9069, ZorErrBadData);
    bool ok = false;
    CZorPtr<IZorString> cell;
    if (auto rc = rows_.GetString(next_++, ok, &cell); rc || !ok)
        return ZorRcNew(0xd796bf251fdb0f75, ZorErrBadData);
    kind = KindOfCell(XZorString::View(cell));
    if (kind == Kind::None)
        return ZorRcNew(0x7b76fa90b1072f34, ZorErrBadData);
    return nullptr;
}

// failSite lets "a" and "s" counts fail at separate sites. Unlike ReadKind, there is no bound
// check here: a missing cell makes GetInteger fail instead.
CZorPtr<IZorRc> RowReader::ReadCount(uint64_t failSite, uint64_t& count)
{
    bool ok = false;
    int64_t value = 0;
    if (auto rc = rows_.GetInteger(next_++, ok, value); rc || !ok)
        return ZorRcNew(failSite, ZorErrBadData);
    // A negative count reads as a huge one, which no row can hold.
    count = static_cast<uint64_t>(value);
    return nullptr;
}

// common is None for mixed arrays, so each element then reads its own kind cell. Example: for the
// row "k,a,2,i,5,7", cells 1–3 give Array, count 2 and kind i. next_ is then 4 and Remaining() is
// 6−4=2, so both integers are read.
CZorPtr<IZorRc> RowReader::ReadElements(Kind common, uint64_t count, unsigned depth, CZorPtr<IZorBase>& out)
{
    // Every element takes at least one cell, so a count beyond the row's
    // cells fails before anything is allocated for it.
    if (count > Remaining())
        return ZorRcNew(ZOR_SITE("ConfigurationRowsRead.cpp:CountBeyondRow"), ZorErrBadData, count);
    XZorArray::Builder b;
    XZorArray::NewSized(b, count);
    for (uint64_t i = 0; i < count; ++i) {
        Kind kind = common;
        if (common == Kind::None) {
            if (auto rc = ReadKind(kind))
                return rc;
        }
        CZorPtr<IZorBase> element;
        // depth+1 makes each nested array count toward the nesting limit.
        if (auto rc = ReadValue(kind, depth + 1, element))
            return rc;
        b->Set(i, element.Get());
    }
    CZorPtr<IZorArray> array;
    XZorArray::Freeze(b, array);
    out = CZorPtr<IZorBase>(array.Get());
    return nullptr;
}

// Each scalar kind consumes exactly one cell. An array consumes its count cell, possibly a kind
// cell, and its elements.
CZorPtr<IZorRc> RowReader::ReadValue(Kind kind, unsigned depth, CZorPtr<IZorBase>& out)
{
    bool ok = false;
    switch (kind) {
    case Kind::Integer: {
        int64_t value = 0;
        if (auto rc = rows_.GetInteger(next_++, ok, value); rc || !ok)
            return ZorRcNew(0x17a61b1907c3e15e, ZorErrBadData);
        out = AsBase<IZorInteger>(ZorNew<CZorInteger>(value));
        return nullptr;
    }
    case Kind::Real: {
        double value = 0;
        if (auto rc = rows_.GetReal(next_++, ok, value); rc || !ok)
            return ZorRcNew(0xb7569c04651ecbd8, ZorErrBadData);
        out = AsBase<IZorReal>(ZorNew<CZorReal>(value));
        return nullptr;
    }
    case Kind::Text: {
        CZorPtr<IZorString> text;
        if (auto rc = rows_.GetString(next_++, ok, &text); rc || !ok)
            return ZorRcNew(0x7f6086ffe9ac4246, ZorErrBadData);
        out = CZorPtr<IZorBase>(text.Get());
        return nullptr;
    }
    case Kind::Date: {
        CZorPtr<IZorDate> date;
        // A cell that reads as ok but yields no date is rejected as well.
        if (auto rc = rows_.GetDate(next_++, ok, date, nullptr); rc || !ok || !date)
            return ZorRcNew(0xe8ea183aff8dc938, ZorErrBadData);
        out = CZorPtr<IZorBase>(date.Get());
        return nullptr;
    }
    case Kind::Array:
    case Kind::Mixed: {
        // The top value has depth 0, so arrays nest at most 256 deep (depths 0–255) before the row
        // fails.
        if (depth >= ZorDbCsvConfigurationMaxNesting)
            return ZorRcNew(ZOR_SITE("ConfigurationRowsRead.cpp:NestedTooDeep"), ZorErrBadData);
        uint64_t count = 0;
        if (auto rc = ReadCount(kind == Kind::Array ? 0xbb214242132a90a7 : 0xcd3aec789e8ab2ab, count))
            return rc;
        Kind common = Kind::None;
        // An empty "a" array has no kind cell: "k,a,0" reads as an empty array.
        if (kind == Kind::Array && count != 0) {
            if (auto rc = ReadKind(common))
                return rc;
        }
        return ReadElements(common, count, depth, out);
    }
    case Kind::None: break;
    }
    return ZorRcNew(0x766a080031ec03c9, ZorErrBadData);
}

} // namespace

// Cells left over after the value are never checked and are ignored.
void ZorDbCsvReadConfigurationRows(IZorDbResultSet& rows, CZorPtr<IZorObjectMap>& out)
{
    XZorObjectMap::Builder settings;
    XZorObjectMap::New(settings);
    bool hasRow = false;
    // A failing NextRow ends reading just as the end of the rows does.
    while (!rows.NextRow(&hasRow) && hasRow) {
        uint64_t count = 0;
        if (rows.GetColumnCount(count))
            break;
        if (count == 0) {
            ZOR_TRACE();
            continue;
        }
        // A key with no kind cell is dropped without a trace.
        if (count == 1)
            continue;
        bool ok = false;
        CZorPtr<IZorString> key;
        // A key that is null or empty is never stored.
        if (rows.GetString(0, ok, &key) || !ok || !key || key->GetLength() == 0)
            continue;
        RowReader reader(rows, count);
        Kind kind = Kind::None;
        CZorPtr<IZorBase> value;
        // A row that fails is dropped with its failure: reading goes on.
        if (reader.ReadKind(kind) || reader.ReadValue(kind, 0, value))
            continue;
        // Set on a key that is already present leaves the later row's value.
        settings->Set(key.Get(), value.Get());
    }
    // Freezing also follows a break, so the rows read before a failure are kept.
    XZorObjectMap::Freeze(settings, out);
}
