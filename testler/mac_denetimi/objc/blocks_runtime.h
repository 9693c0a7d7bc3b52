// For the syntax check of the macOS files on Debian only: GNUstep's headers ask for the blocks
// runtime of libobjc2 when blocks are on; the check compiles nothing that needs it.
#pragma once
