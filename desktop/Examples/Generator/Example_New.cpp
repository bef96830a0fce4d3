#include "desktop/Examples/Generator/ExampleBuilders.h"

// The tree of "New Empty Project" as it stands; only the model's source
// holds a skeleton to start from.
void QmdeBuildExampleNew(QmdeExampleProject& project)
{
    project.SetSource(project.Source(), {u"Source1"});
}
