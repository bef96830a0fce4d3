/*
 * Records the executable's path and prepares the heap before the program's entry runs.
 */
#include "desktop/Application/ProgramEntry.h"
#include "platform/System/Executable.h"
#include "platform/System/HeapSettings.h"

int main(int argc, char** argv)
{
    zor::platform::TakeExecutablePath();
    zor::platform::PrepareHeapForWorkers();
    return QmdeRunProgram(argc, argv);
}
