#pragma once

namespace forms::qt {

// What keeps the process from hanging, crashing or leaving things behind
// before and around the window system's start: the resource limits it runs
// under, the signals and library errors that would end it without a word,
// and a session bus that does not answer. Each failure ends the program with
// one line on standard error and status 1.

// Sets the process up before Qt starts: NAME starts each line of the
// program's own on standard error from here on.
void guardProcess(const char* name);

// Ends the program with "NAME: REASON" on standard error (the address-space
// limit named after it, where there is one) and status 1. It allocates
// nothing, and may run in a signal handler or in any thread.
[[noreturn]] void endWith(const char* reason);

// Whether the address space is limited (ulimit -v): memory may then run out
// anywhere.
bool addressSpaceIsLimited();

// Where the address space is limited, a stage that does not end within 30
// seconds ends the program with the line LATE; nullptr: the stage is over.
void watchStage(const char* late);

// Where so few file descriptors are left that a library cannot be loaded,
// text for a line that says so; otherwise null.
const char* descriptorShortage();

// Where XDG_RUNTIME_DIR is not set (ssh, cron), Qt would warn at every start
// and make a folder of its own for it, left behind (/tmp/runtime-USER): it
// looks there only as it starts, for a sandbox's marker file. It is lent an
// empty private folder of the program's for that while instead, removed when
// it is returned, or when the program ends before.
void lendRuntimeFolder();
void returnRuntimeFolder();

} // namespace forms::qt
