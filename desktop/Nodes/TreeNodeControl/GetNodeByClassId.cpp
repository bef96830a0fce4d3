/*
 * Checks the class id of each visited key's object against the one sought.
 */
#include "desktop/Nodes/TreeNodeControl/GetNodeByClassId.h"

#include "core/common/Object/Tracer.h"

bool XQmdeTncGetNodeByClassId::Visit(IZorStnKey* key)
{
    CZorPtr<IZorBase> object;
    // Reading a key's object never fails.
    if (key)
        (void)key->GetObject(object);
    auto classId = CZorPtr<IZorClassId>::Query(object);
    if (!classId) {
        ZOR_TRACE();
        // An object with no class id is traced and passed over, and the walk goes on.
        return true;
    }
    if (classId->GetClassId() != classId_)
        return true;
    found_.Assign(key);
    // Returning false ends the walk at this first match.
    return false;
}
