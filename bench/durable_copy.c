/* The floor of the batch commands: the least a program must do to replace a file durably, written with
 * nothing but the C library, so that its start costs what any program's start costs.
 *   durable_copy FILE         read FILE, write it to FILE.NEW, fsync that, rename it to FILE.COPY
 *   durable_copy --save FILE  the least a save with a backup does: read FILE, write FILE.NEW with FILE's
 *                             permission bits, fsync it, rename FILE to FILE.OLD and FILE.NEW to FILE,
 *                             fsync the folder (FILE must lie in the current folder) */

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static void Fail(const char* what, const char* name) {
    fprintf(stderr, "durable_copy: %s %s: %s\n", what, name, strerror(errno));
    exit(1);
}

int main(int argc, char** argv) {
    const int save = argc == 3 && strcmp(argv[1], "--save") == 0;
    if (argc != 2 && !save) {
        fprintf(stderr, "usage: durable_copy [--save] FILE\n");
        return 2;
    }
    const char* file = argv[argc - 1];
    char temp[4096], other[4096];
    if (snprintf(temp, sizeof temp, "%s.NEW", file) >= (int)sizeof temp ||
        snprintf(other, sizeof other, "%s.%s", file, save ? "OLD" : "COPY") >= (int)sizeof other) {
        fprintf(stderr, "durable_copy: name too long\n");
        return 2;
    }
    static char buffer[65536];
    const int in = open(file, O_RDONLY | O_CLOEXEC);
    if (in < 0) Fail("open", file);
    struct stat status;
    if (fstat(in, &status) != 0) Fail("fstat", file);
    const ssize_t size = read(in, buffer, sizeof buffer);
    if (size < 0 || close(in) != 0) Fail("read", file);
    const int out = open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, save ? 0600 : 0644);
    if (out < 0) Fail("create", temp);
    if (write(out, buffer, (size_t)size) != size) Fail("write", temp);
    if (save && fchmod(out, status.st_mode & 07777) != 0) Fail("fchmod", temp);
    if (fsync(out) != 0 || close(out) != 0) Fail("fsync", temp);
    if (!save) {
        if (rename(temp, other) != 0) Fail("rename", temp);
        return 0;
    }
    if (rename(file, other) != 0) Fail("rename", file);
    if (rename(temp, file) != 0) Fail("rename", temp);
    const int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || fsync(folder) != 0 || close(folder) != 0) Fail("fsync", ".");
    return 0;
}
