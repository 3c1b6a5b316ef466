/*
 * Passes the process arguments to RunProgram through EntryWrapper and returns the wrapper's
 * result.
 */
#include "Program.h"

#include "base/OsUtil/EntryWrapper.h"

int main(int argc, char** argv)
{
    return Zelmar::Core::EntryWrapper(
        [](int count, char** arguments) { return Zelmar::Ostrel::RunProgram(count, arguments); }, argc, argv);
}
