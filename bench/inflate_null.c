/* The floor's reading of a weather file: the least a program does to read it, gzip-compressed or plain
 * (zlib reads a plain file as it is), written with the C library and zlib alone.
 *   inflate_null FILE     FILE's bytes, inflated when compressed, written to /dev/null */

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <zlib.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: inflate_null FILE\n");
        return 2;
    }
    gzFile in = gzopen(argv[1], "rb");
    if (in == NULL) {
        fprintf(stderr, "inflate_null: open %s: %s\n", argv[1], strerror(errno));
        return 1;
    }
    const int out = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (out < 0) {
        fprintf(stderr, "inflate_null: open /dev/null: %s\n", strerror(errno));
        return 1;
    }
    static char buffer[65536];
    for (;;) {
        const int got = gzread(in, buffer, sizeof buffer);
        if (got < 0) {
            int code = 0;
            fprintf(stderr, "inflate_null: read %s: %s\n", argv[1], gzerror(in, &code));
            return 1;
        }
        if (got == 0) break;
        if (write(out, buffer, (size_t)got) != got) {
            fprintf(stderr, "inflate_null: write: %s\n", strerror(errno));
            return 1;
        }
    }
    if (gzclose(in) != Z_OK || close(out) != 0) {
        fprintf(stderr, "inflate_null: close failed\n");
        return 1;
    }
    return 0;
}
