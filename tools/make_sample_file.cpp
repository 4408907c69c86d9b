// Writes the sample assignment file USA.FAL into a folder (the current one by default).
// Usage: make_sample_file [--force] [FOLDER]

#include "SampleFile.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    bool force = false;
    std::string folder;
    bool folderGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--force") {
            force = true;
        } else if (!argument.empty() && argument[0] != '-' && !folderGiven) {
            folder = argument;
            folderGiven = true;
        } else {
            std::fputs("usage: make_sample_file [--force] [FOLDER]\n", stderr);
            return 2;
        }
    }
    std::string message;
    const int code = WriteSampleFile(folderGiven ? folder : ".", force, message);
    std::fprintf(code == 0 ? stdout : stderr, "make_sample_file: %s\n", message.c_str());
    return code;
}
