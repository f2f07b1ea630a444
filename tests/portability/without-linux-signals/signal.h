// <signal.h> as macOS and the BSDs have it, near enough for a compile
// check: the system's own, without the signals that Linux has and one of
// them lacks.  FreeBSD, OpenBSD and NetBSD have no SIGPOLL (macOS has it
// only in a strictly POSIX compile), none of them SIGSTKFLT, most not
// SIGPWR, and macOS and OpenBSD no real-time signals.
#include_next <signal.h>

#undef SIGPOLL
#undef SIGSTKFLT
#undef SIGPWR
#undef SIGUNUSED
#undef SIGRTMIN
#undef SIGRTMAX
