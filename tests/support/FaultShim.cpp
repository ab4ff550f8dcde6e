// A preloadable library that makes the file calls of a process fail on
// demand, to show what a save does when the disk fails under it.
//
//   VREL_FAULT_OP    read | write | fdatasync | fsync | close: the call that fails
//   VREL_FAULT_PATH  the call fails only on a descriptor whose path (as
//                    /proc/self/fd shows it) contains this text
//   VREL_FAULT_KILL  when set, the process kills itself at that call instead
//                    (a save interrupted by the system)
//
// Without VREL_FAULT_OP and VREL_FAULT_PATH every call goes through unchanged.
// A failing close still closes the descriptor, as the system does.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

template <typename Fn>
Fn next(const char *name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

bool shouldFail(const char *op, int fd)
{
    const char *wanted = std::getenv("VREL_FAULT_OP");
    const char *pattern = std::getenv("VREL_FAULT_PATH");
    if (!wanted || !pattern || !*pattern || std::strcmp(wanted, op) != 0)
        return false;
    char link[64];
    char path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const int saved = errno;
    const ssize_t n = readlink(link, path, sizeof path - 1);
    errno = saved;
    if (n <= 0)
        return false;
    path[n] = '\0';
    if (!std::strstr(path, pattern))
        return false;
    if (std::getenv("VREL_FAULT_KILL"))
        raise(SIGKILL);
    return true;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) ssize_t read(int fd, void *data, size_t size)
{
    static const auto real = next<ssize_t (*)(int, void *, size_t)>("read");
    if (shouldFail("read", fd)) {
        errno = EIO;
        return -1;
    }
    return real(fd, data, size);
}

__attribute__((visibility("default"))) ssize_t write(int fd, const void *data, size_t size)
{
    static const auto real = next<ssize_t (*)(int, const void *, size_t)>("write");
    if (shouldFail("write", fd)) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, data, size);
}

__attribute__((visibility("default"))) int fdatasync(int fd)
{
    static const auto real = next<int (*)(int)>("fdatasync");
    if (shouldFail("fdatasync", fd)) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

__attribute__((visibility("default"))) int fsync(int fd)
{
    static const auto real = next<int (*)(int)>("fsync");
    if (shouldFail("fsync", fd)) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

__attribute__((visibility("default"))) int close(int fd)
{
    static const auto real = next<int (*)(int)>("close");
    const bool failing = shouldFail("close", fd);
    const int result = real(fd);
    if (failing) {
        errno = EIO;
        return -1;
    }
    return result;
}

} // extern "C"
