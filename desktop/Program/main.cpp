#include "desktop/Application/ProgramEntry.h"

int main(int argc, char** argv)
{
    return QmdeRunProgram(argc, argv);
}
