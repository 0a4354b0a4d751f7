// Keeps a process that may hold a secret out of core files.
#pragma once

namespace velmar {

// Marks this process as not dumpable: a crash leaves no core file (nor a dump to a
// core_pattern handler) that could hold a master key, a derived seed or a secure code, and
// another process of the same user cannot read its memory through ptrace or /proc/PID/mem.
// velmar and the window program call it first thing in main, before any secret is read:
// any command may be given a secure code or a key file, and a mark set per command could
// be missed by the next one. Threads started later share the mark.
void forbidCoreDumps();

}  // namespace velmar
