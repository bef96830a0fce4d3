/*
 * Makes a return code at a parse node's location, or with no location when the node is null.
 */
#include "math/ac/Compiler/GenericOperations/GOperation/AccRcAtNode.h"

#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Compiler/GenericOperations/GOperation/AccGOperation.h"

CZorPtr<IZorRc> ZorAccRcAtNode(uint64_t siteId, uint32_t code, IZorAccGOperation* node, const char16_t* name)
{
    CZorPtr<IZorAccLocation> location;
    if (node)
        node->GetLocation(location);
    return ZorAccRcAt(siteId, code, location.Get(), name);
}
