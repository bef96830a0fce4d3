/*
 * Reads a whole table file into one buffer and wraps it in a buffer result set; the Select
 * statement runs both steps. The result-set helper also serves SelectFromBuffer. When the session
 * has a header row, the set is moved past it before the caller sees it.
 */
#include "project/storage/Statements/Select.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/Media/FileInput.h"
#include "project/storage/ResultSet/BufferResultSet.h"
#include "project/storage/Statements/TableBytes.h"

#include <algorithm>

namespace {

// The file stream refuses larger single reads.
constexpr uint64_t kLargestRead = 0xFFFFFFFF;

} // namespace

CZorPtr<IZorRc> ZorDbCsvReadTableFile(const std::u16string& path, CZorPtr<IZorBufferV>& out)
{
    CZorPtr<IZorBinaryStreamI> stream;
    if (auto rc = ZorWinOpenFileForReading(path.c_str(), stream))
        return rc;
    uint64_t size = 0;
    // Without size properties the size stays 0, so nothing is read and the buffer is empty.
    if (const auto properties = CZorPtr<IZorFileStreamProperties>::Query(stream)) {
        if (auto rc = properties->GetSize(size))
            return rc;
    } else {
        ZOR_TRACE();
    }
    auto bytes = CZorDbCsvTableBytes::NewSized(size);
    // Reads in pieces of at most 0xFFFFFFFF bytes; e.g. a 5 GiB file takes two reads.
    for (uint64_t done = 0; done < size;) {
        const uint64_t part = std::min(size - done, kLargestRead);
        if (auto rc = stream->Read(bytes->GetWritableData() + done, part))
            return rc;
        done += part;
    }
    out = std::move(bytes);
    return nullptr;
}

CZorPtr<IZorRc> ZorDbCsvNewResultSet(IZorDbCsvSession* session, IZorBuffer* bytes, CZorPtr<IZorDbResultSet>& out)
{
    auto rows = ZorNew<CZorDbCsvBufferResultSet>(session, bytes);
    if (session->HasHeaderRow()) {
        // Advancing once with a null row moves past the header before the set is handed out.
        if (auto rc = rows->NextRow(nullptr))
            return rc;
    }
    out.Assign(rows.Get());
    return nullptr;
}

CZorPtr<IZorRc> CZorDbCsvStatementSelect::Execute(CZorPtr<IZorDbResultSet>* out)
{
    if (out)
        out->Reset();
    CZorPtr<IZorBufferV> bytes;
    if (auto rc = ZorDbCsvReadTableFile(path_, bytes))
        return rc;
    CZorPtr<IZorDbResultSet> rows;
    if (auto rc = ZorDbCsvNewResultSet(session_.Get(), bytes.Get(), rows))
        return rc;
    if (out)
        *out = std::move(rows);
    return nullptr;
}
