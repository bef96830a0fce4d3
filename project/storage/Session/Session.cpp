/*
 * Builds the immutable session from its parameters and turns the date order code into three
 * component roles once, at construction, so GetDateOrder only copies them.
 */
#include "project/storage/Session/Session.h"

#include "core/common/Object/Tracer.h"

CZorDbCsvSession::CZorDbCsvSession(const ZorDbCsvSessionParams& params, std::u16string_view folder)
    : timeZone_(params.timeZone), separator_(params.separator), roles_{}, headerRow_(params.headerRow)
{
    folder_ = XZorString::Of(folder);
    RolesOfDateOrder(params.dateOrder, roles_);
}

void CZorDbCsvSession::GetDateOrder(int32_t* roles)
{
    if (!roles)
        return;
    for (int i = 0; i < 3; ++i)
        roles[i] = roles_[i];
}

void CZorDbCsvSession::RolesOfDateOrder(int32_t dateOrder, int32_t* roles) noexcept
{
    static constexpr int32_t kRoles[4][3] = {
        {ZorDbCsvRoleUnknown, ZorDbCsvRoleUnknown, ZorDbCsvRoleUnknown},
        {ZorDbCsvRoleYear, ZorDbCsvRoleMonth, ZorDbCsvRoleDay},
        {ZorDbCsvRoleMonth, ZorDbCsvRoleDay, ZorDbCsvRoleYear},
        {ZorDbCsvRoleDay, ZorDbCsvRoleMonth, ZorDbCsvRoleYear},
    };
    // A code outside 0 to 3 would index past kRoles; it is traced and read as row 0, which gives
    // three unknown roles.
    if (dateOrder < 0 || dateOrder > 3) {
        ZOR_TRACE();
        dateOrder = ZorDbCsvDateOrderDetect;
    }
    for (int i = 0; i < 3; ++i)
        roles[i] = kRoles[dateOrder][i];
}
