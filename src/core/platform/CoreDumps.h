#pragma once
// Keeping the key out of crash dumps. A program that holds a key text or key bytes in its memory calls
// this before the key arrives: a crash must not write that memory into a file that others may read or
// that outlives the program.
namespace kestravon {

// On Linux the process becomes non-dumpable (no core file, and other processes of the same user may not
// read its memory), and its core file size limit becomes 0 for systems that still dump such processes.
// On Windows a crash ends the program at once, without Windows Error Reporting, which is what writes
// crash dumps there; a debugger or a dump taken by hand is not stopped. For the rest of the program's
// life: freed memory may still hold the key.
void keepCrashDumpsFree();

}  // namespace kestravon
