// renameat2(2) with RENAME_NOREPLACE, where the C library has it.
//
// Emscripten's musl has no renameat2, and its in-memory file systems have no
// hard links to fall back on either. A page is one process on its own file
// system, so there "is the target free, then rename" cannot race with anyone
// and gives the same result. The desktop's glibc call is used as it is.
#pragma once
#include <cstdio>
#if defined(__EMSCRIPTEN__)
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1u << 0)
#endif
inline int renameat2(int oldDir, const char* from, int newDir, const char* to, unsigned flags) {
    if (flags & RENAME_NOREPLACE) {
        struct stat st {};
        if (::fstatat(newDir, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            errno = EEXIST;
            return -1;
        }
    }
    return ::renameat(oldDir, from, newDir, to);
}
#endif
