// The JSON document decoder fuzzed alone: the input is read as an import's document and its edits applied
// to the sample file, as a dry run. A document that cannot be read is refused in one line; the edits of
// one that can, written out as --print writes them, read and decode to the same edits again; applying
// them leaves the file as it was when they hold a problem, changes every typed value it lists but the
// altimeter setting's only to one its member's range takes, and applying them again to what they made changes
// nothing more.

#include "CodecFuzz.h"
#include "SampleFile.h"
#include "assignment/AssignmentEdit.h"
#include "assignment/Loading.h"
#include "batch/EditCodec.h"
#include "batch/Import.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {
constexpr const char* Target = "json_fuzz";

struct Sample {
    FileImageBytes Image{};
    std::vector<DirectoryEntry> Directory;
};

const Sample& TheSample() {
    static const Sample sample = [] {
        Sample made;
        const BuiltFile built = BuildAssignmentFile(SampleFileSpec());
        made.Image.fill(0xFF);
        std::copy(built.Bytes.begin(), built.Bytes.end(), made.Image.begin());
        made.Directory = ReadDirectory(made.Image);
        return made;
    }();
    return sample;
}

// The kind of the weather member a dry run's path ends in: "departure.weather.clouds[1].top_ft".
std::optional<EditKind> WeatherKind(const std::string& path) {
    if (path.find(std::string(".") + WeatherName + ".") == std::string::npos) return std::nullopt;
    const std::string name = path.substr(path.rfind('.') + 1);
    for (const auto& member : WeatherMembers)
        if (name == member.Name) return member.Kind;
    for (const auto& member : CloudMembers)
        if (name == member.Name) return member.Kind;
    for (const auto& member : WindMembers)
        if (name == member.Name) return member.Kind;
    return std::nullopt;
}

void CheckChangesTaken(const ImportOutcome& outcome) {
    for (const ValueChange& change : outcome.Changes) {
        const auto kind = WeatherKind(change.Path);
        // A setting typed above the word's wrap (34.92 and up) shows back below 28.00, as the screen
        // shows it: the altimeter's range is of what is typed, not of what is shown.
        if (!kind || *kind == EditKind::Altimeter) continue;
        char* end = nullptr;
        const double value = std::strtod(change.New.c_str(), &end);
        if (end != change.New.c_str() + change.New.size())
            Finding(Target, change.Path + " changed to " + change.New + ", not a number");
        const TypedRange range = RangeOf(*kind);
        if (value < static_cast<double>(range.Lowest) || value > static_cast<double>(range.Highest))
            Finding(Target, change.Path + " changed to " + change.New + ", beyond " + RangeText(*kind));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::ostringstream err;
    const auto document = ReadDocument(text, "doc", err);
    if (!document) {
        const std::string said = err.str();
        if (!said.starts_with("envedit: doc ") || std::count(said.begin(), said.end(), '\n') != 1 ||
            !said.ends_with("\n"))
            Finding(Target, "a refusal that is not one line: " + said);
        return 0;
    }
    if (!err.str().empty()) Finding(Target, "a document read with a message: " + err.str());

    const FileEdit edits = DecodeDocument(*document);
    const std::string written = EditsAsJson(edits).dump();
    std::ostringstream again;
    const auto reread = ReadDocument(written, "written", again);
    if (!reread) Finding(Target, "the written edits cannot be read: " + again.str());
    const std::string rewritten = EditsAsJson(DecodeDocument(*reread)).dump();
    if (rewritten != written) Finding(Target, "written twice otherwise:\n  " + written + "\n  " + rewritten);

    const Sample& sample = TheSample();
    FileImageBytes image = sample.Image;
    const ImportOutcome first = ApplyEdits(image, sample.Directory, "USA.FAL", edits, ImportMode::DryRun);
    if (!first.Problems.empty()) {
        if (image != sample.Image) Finding(Target, "refused edits changed the file: " + first.Problems[0]);
        return 0;
    }
    CheckChangesTaken(first);
    const FileImageBytes made = image;
    const ImportOutcome second = ApplyEdits(image, sample.Directory, "USA.FAL", edits, ImportMode::DryRun);
    if (!second.Problems.empty())
        Finding(Target, "edits taken once are refused the second time: " + second.Problems[0]);
    if (second.ChangedAssignments != 0 || image != made)
        Finding(Target, "edits applied again change " + std::to_string(second.ChangedAssignments) +
                            " assignments more");
    return 0;
}
