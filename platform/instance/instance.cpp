// Single instance through flock in the per-user folder.
#include "platform/instance/instance.h"

#include "platform/user/userdir.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr size_t PATH_SIZE = 4096;
constexpr size_t NAME_SIZE = 64;

struct InstanceState {
    int fd = -1;
    pid_t holder = 0; // a forked copy inherits the record, not the instance
    char request[PATH_SIZE] = "";
};
InstanceState g_instance;

// The application name may be a program path: only letters, digits, '-'
// and '_' reach the file name, so it stays one plain name inside the folder.
void filename(const char *name, char *out)
{
    size_t length = 0;
    for (const char *p = name ? name : ""; *p && length < NAME_SIZE - 1; p++) {
        char c = *p;
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_';
        out[length++] = plain ? c : '_';
    }
    if (length == 0)
        out[length++] = '_';
    out[length] = 0;
}

bool path(const char *name, const char *suffix, char *out)
{
    char folder[PATH_SIZE];
    if (!USERDIR_get(folder, sizeof folder))
        return false;
    char file[NAME_SIZE];
    filename(name, file);
    int length = std::snprintf(out, PATH_SIZE, "%s/%s%s", folder, file, suffix);
    return length > 0 && (size_t)length < PATH_SIZE;
}

bool held()
{
    return g_instance.fd >= 0 && g_instance.holder == getpid();
}

} // namespace

int INSTANCE_claim(const char *name)
{
    if (held())
        return 1;
    char lockpath[PATH_SIZE];
    if (!path(name, ".lock", lockpath) || !path(name, ".raise", g_instance.request))
        return -1;
    int fd = open(lockpath, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        g_instance.request[0] = 0;
        return 0;
    }
    // The holder's process id, for a person looking at the folder.
    char text[32];
    int length = std::snprintf(text, sizeof text, "%d\n", (int)getpid());
    if (ftruncate(fd, 0) == 0 && write(fd, text, (size_t)length) < 0) {
        // Only informative: the lock is what counts.
    }
    unlink(g_instance.request);
    g_instance.fd = fd;
    g_instance.holder = getpid();
    return 1;
}

int INSTANCE_notify(const char *name)
{
    char request[PATH_SIZE];
    if (!path(name, ".raise", request))
        return 0;
    int fd = open(request, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return 0;
    close(fd);
    return 1;
}

int INSTANCE_takerequest()
{
    if (!held() || !g_instance.request[0])
        return 0;
    return unlink(g_instance.request) == 0 ? 1 : 0;
}

void INSTANCE_release()
{
    if (!held())
        return;
    flock(g_instance.fd, LOCK_UN);
    close(g_instance.fd);
    g_instance.fd = -1;
    g_instance.request[0] = 0;
}
