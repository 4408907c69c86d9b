// Following a name that is a symbolic link to the file itself, in its own folder.

#include "AssignmentBuilder.h"
#include "support/TempFolder.h"
#include "system/FileLookup.h"
#include "system/ProgramStop.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
void Link(const std::string& target, const std::string& link) {
    if (::symlink(target.c_str(), link.c_str()) != 0)
        throw std::runtime_error("cannot make the link " + link);
}

// Whether two names lead to the same file.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat first, second;
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
} // namespace

TEST(FollowLinks, GivesTheFileItselfInItsOwnFolder) {
    TempFolder folder;
    std::filesystem::create_directories("work/sub");
    std::filesystem::create_directories("data/deep");
    WriteBytesToFile("data/Real.fal", {1});
    WriteBytesToFile("data/deep/Deep.fal", {2});
    Link("../data/Real.fal", "work/USA.FAL");
    Link("USA.FAL", "work/CHAIN.FAL");
    Link("deep/Deep.fal", "data/DEEP.FAL");
    Link("../../data/DEEP.FAL", "work/sub/TWO.FAL");
    Link(folder / "data/Real.fal", "work/ABS.FAL");
    // A folder that is a link: ".." after it leads from where the folder really is.
    Link("../data/deep", "work/linked");
    Link("../Real.fal", "data/deep/UP.FAL");
    Link("nowhere.fal", "work/DANGLING.FAL");
    ASSERT_EQ(::chdir("work"), 0);
    const struct {
        std::string Name, Followed;
    } cases[] = {
        {"USA.FAL", "../data/Real.fal"},
        {"CHAIN.FAL", "../data/Real.fal"},
        {"sub/TWO.FAL", "sub/../../data/deep/Deep.fal"},
        {"ABS.FAL", folder / "data/Real.fal"},
        {"linked/UP.FAL", "linked/../Real.fal"},
        {"../data/Real.fal", "../data/Real.fal"}, // no link at all
        {"DANGLING.FAL", "nowhere.fal"},
        {"NONE.FAL", "NONE.FAL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string followed = FollowLinks(c.Name);
        EXPECT_EQ(followed, c.Followed);
        if (c.Name != "DANGLING.FAL" && c.Name != "NONE.FAL") {
            EXPECT_TRUE(SameFile(followed, c.Name));
            EXPECT_FALSE(std::filesystem::is_symlink(followed));
        }
    }
    ASSERT_EQ(::chdir(".."), 0);
}

TEST(FollowLinks, ALoopOfLinksIsARunTimeError) {
    TempFolder folder;
    Link("B.FAL", "A.FAL");
    Link("A.FAL", "B.FAL");
    try {
        FollowLinks("A.FAL");
        FAIL() << "no run-time error";
    } catch (const ProgramStop& stop) {
        EXPECT_EQ(stop.ExitCode, ELOOP);
        EXPECT_EQ(stop.Report,
                  "Runtime error 40: follow links from A.FAL: Too many levels of symbolic links");
    }
}

TEST(FollowLinks, ALongTargetIsReadWhole) {
    TempFolder folder;
    std::string deep = "d";
    for (int i = 0; i < 60; ++i)
        deep += "/folder" + std::to_string(i);
    std::filesystem::create_directories(deep);
    WriteBytesToFile(deep + "/Real.fal", {1});
    Link(deep + "/Real.fal", "USA.FAL");
    ASSERT_GT(deep.size(), 256u);
    EXPECT_EQ(FollowLinks("USA.FAL"), deep + "/Real.fal");
}
