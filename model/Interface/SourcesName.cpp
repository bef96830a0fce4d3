/*
 * Gives a source collection's name when it is a standard collection with a non-empty name, else
 * null.
 */
#include "model/Interface/SourcesName.h"

CZorPtr<IZorString> QmcxSourcesName(IZorAcSourceFactory* sources)
{
    const auto standard = CZorPtr<IZorAcStdSourceFactory>::Query(sources);
    CZorPtr<IZorString> name;
    if (standard)
        standard->GetName(name);
    if (name && name->GetLength() == 0)
        name.Reset();
    return name;
}
