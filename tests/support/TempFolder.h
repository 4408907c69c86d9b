#pragma once
// A fresh folder for one test, made the current folder while the test runs and removed afterwards, so
// that tests running in parallel processes never share a file.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::string previous_;
};

// Every file of a folder by name with its bytes: compared before and after, it shows any file written,
// added or removed.
std::map<std::string, std::vector<std::uint8_t>> FolderContents(const std::string& path);
