#include "batch/Batch.h"

#include "assignment/FileSteps.h"
#include "assignment/RecordLayout.h"
#include "assignment/RecordWalk.h"
#include "batch/Export.h"
#include "system/FileLookup.h"

#include <charconv>

std::string Plural(long long count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

namespace {
// What the editor would do with the entry's record: refuse it, repair it before the screens, or edit it.
std::string StateOf(const FileImageBytes& image, const DirectoryEntry& entry) {
    if (const auto damage = RecordDamage(image, entry.RecordOffset)) return "damaged: " + *damage;
    const RecordRepair repair = InspectRepairs(image, entry.RecordOffset);
    return repair.Repaired() ? "repair: " + RepairText(repair) : "ok";
}

std::string EntryLine(const FileImageBytes& image, const DirectoryEntry& entry, const std::string& state) {
    std::string departure = "-", destination = "-";
    if (LocateRecord(image, entry.RecordOffset)) {
        const WalkedRecord walked = WalkChosenRecord(image, entry.RecordOffset);
        departure = FileTextAsUtf8(walked.DepartureId);
        destination = FileTextAsUtf8(walked.DestinationId);
    }
    return std::to_string(entry.Index) + '\t' + FileTextAsUtf8(entry.Name) + '\t' +
           (entry.Offered ? "offered" : "hidden") + '\t' + departure + '\t' + destination + '\t' + state;
}

bool AnyOffered(const std::vector<DirectoryEntry>& directory) {
    for (const DirectoryEntry& entry : directory)
        if (entry.Offered) return true;
    return false;
}

// The stop's line for a file without a valid assignment.
void WriteNoValidAssignment(const OpenedFile& state, std::ostream& err) {
    err << "envedit: " << BatchStopText(NoValidAssignmentMessage(TerminalSafe(state.FileName))) << '\n';
}
} // namespace

// A number is a directory index, anything else a name.
std::optional<DirectoryEntry> NamedEntry(const std::vector<DirectoryEntry>& directory,
                                         const std::string& argument, std::ostream& err) {
    const bool number = !argument.empty() && argument.find_first_not_of("0123456789") == std::string::npos;
    if (number) {
        std::size_t index = 0;
        const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), index);
        if (error == std::errc() && index < directory.size() && directory[index].Offered)
            return directory[index];
        err << "envedit: no offered assignment has the index " << argument << '\n';
        return std::nullopt;
    }
    const std::vector<DirectoryEntry> named = OfferedNamed(directory, argument);
    if (named.size() == 1) return named.front();
    if (named.empty()) {
        err << "envedit: no offered assignment is named \"" << TerminalSafe(argument) << "\"\n";
    } else {
        err << "envedit: " << named.size() << " offered assignments are named \"" << TerminalSafe(argument)
            << "\" (indices";
        for (const DirectoryEntry& entry : named)
            err << ' ' << entry.Index;
        err << "): give the index\n";
    }
    return std::nullopt;
}

std::string ReportLine(const std::string& report) {
    return "envedit: " + TerminalSafe(report);
}

std::string BatchStopText(std::string_view message) {
    return StopText(message, " *");
}

EditableRecord LocateEditableRecord(const FileImageBytes& image, std::int32_t offset) {
    if (const auto damage = RecordDamage(image, offset))
        return {std::nullopt, BatchStopText(DamagedRecordMessage) + " (" + *damage + ")"};
    return {WalkChosenRecord(image, offset), {}};
}

std::vector<DirectoryEntry> OfferedNamed(const std::vector<DirectoryEntry>& directory,
                                         const std::string& name) {
    std::string wanted = name;
    wanted.erase(wanted.find_last_not_of(' ') + 1);
    std::vector<DirectoryEntry> named, nearly;
    for (const DirectoryEntry& entry : directory) {
        if (!entry.Offered) continue;
        const std::string shown = FileTextAsUtf8(entry.Name);
        if (shown == wanted) named.push_back(entry);
        if (SameIgnoringCase(shown, wanted)) nearly.push_back(entry);
    }
    return named.empty() ? nearly : named;
}

std::string RepairText(const RecordRepair& repair) {
    std::string text;
    if (repair.RouteRepaired)
        text = "route length stored " + std::to_string(repair.StoredLength) + ", computed " +
               std::to_string(repair.ComputedLength);
    if (repair.AltitudesRepaired > 0) {
        if (!text.empty()) text += "; ";
        text += Plural(repair.AltitudesRepaired, "waypoint altitude", "waypoint altitudes");
    }
    return text;
}

std::unique_ptr<OpenedFile> OpenBatchFile(const std::string& fileArg, std::ostream& err, FileOps& files,
                                          std::optional<FileLock>* lock, FileUse use) {
    auto state = std::make_unique<OpenedFile>();
    state->Files = &files;
    NameAssignmentFile(*state, fileArg, fileArg);
    const auto refuse = [&](std::string_view message) {
        err << "envedit: " << TerminalSafe(MessageFileName(*state)) << ": " << BatchStopText(message) << '\n';
        return nullptr;
    };
    const FileProbe probe = FindAssignmentFile(*state);
    if (probe.Access == FileAccess::None) return refuse(NotFoundMessage);
    if (probe.Access == FileAccess::ReadOnly && use == FileUse::Write) {
        err << "envedit: " << TerminalSafe(MessageFileName(*state)) << ": " << ReadOnlyReason(probe) << '\n';
        return nullptr;
    }
    if (lock) {
        lock->emplace(FileLock::Take(files, state->DiskName));
        if ((*lock)->Result() == LockResult::InUse) return refuse(FileInUseMessage);
    }
    if (AssignmentFileTooLarge(*state)) return refuse(TooLargeMessage);
    LoadAssignment(*state);
    return state;
}

std::optional<OfferedFile> OpenOfferedFile(const std::string& fileArg, std::ostream& err, FileOps& files,
                                           std::optional<FileLock>* lock, FileUse use) {
    auto state = OpenBatchFile(fileArg, err, files, lock, use);
    if (!state) return std::nullopt;
    std::vector<DirectoryEntry> directory = ReadDirectory(state->FileImage);
    if (!AnyOffered(directory)) {
        WriteNoValidAssignment(*state, err);
        return std::nullopt;
    }
    return OfferedFile{std::move(state), std::move(directory)};
}

int RunList(const std::string& fileArg, std::ostream& out, std::ostream& err, FileOps& files) {
    return WithRuntimeErrors(err, [&] {
        const auto state = OpenBatchFile(fileArg, err, files);
        if (!state) return BatchTrouble;
        const std::vector<DirectoryEntry> directory = ReadDirectory(state->FileImage);
        for (const DirectoryEntry& entry : directory)
            out << EntryLine(state->FileImage, entry, StateOf(state->FileImage, entry)) << '\n';
        if (AnyOffered(directory)) return BatchAllWell;
        WriteNoValidAssignment(*state, err);
        return BatchTrouble;
    });
}

int RunCheck(const std::string& fileArg, std::ostream& out, std::ostream& err, FileOps& files) {
    return WithRuntimeErrors(err, [&] {
        const auto opened = OpenOfferedFile(fileArg, err, files);
        if (!opened) return BatchTrouble;
        const OpenedFile& state = *opened->File;
        const std::vector<DirectoryEntry>& directory = opened->Directory;
        int status = BatchAllWell;
        for (const DirectoryEntry& entry : directory) {
            if (!entry.Offered) continue;
            const std::string entryState = StateOf(state.FileImage, entry);
            if (entryState == "ok") continue;
            out << EntryLine(state.FileImage, entry, entryState) << '\n';
            status = BatchFinding;
        }
        return status;
    });
}

int RunExport(const std::string& fileArg, const std::optional<std::string>& assignment, std::ostream& out,
              std::ostream& err, FileOps& files) {
    return WithRuntimeErrors(err, [&] {
        const auto opened = OpenOfferedFile(fileArg, err, files);
        if (!opened) return BatchTrouble;
        const OpenedFile& state = *opened->File;
        const std::vector<DirectoryEntry>& directory = opened->Directory;
        std::vector<DirectoryEntry> chosen;
        if (assignment) {
            const auto entry = NamedEntry(directory, *assignment, err);
            if (!entry) return BatchTrouble;
            chosen.push_back(*entry);
        } else {
            for (const DirectoryEntry& entry : directory)
                if (entry.Offered) chosen.push_back(entry);
        }
        int status = BatchAllWell;
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const DirectoryEntry& entry : chosen) {
            if (const EditableRecord located = LocateEditableRecord(state.FileImage, entry.RecordOffset);
                !located.Walked) {
                err << "envedit: assignment " << entry.Index << " (" << FileTextAsUtf8(entry.Name)
                    << ") left out: " << located.Refusal << "\n";
                status = BatchFinding;
                continue;
            }
            list.push_back(ExportAssignmentInOrder(state.FileImage, entry));
        }
        const nlohmann::ordered_json document{{"file", DocumentFileName(state.FileName)},
                                              {"assignments", std::move(list)}};
        // Every text in it is UTF-8: the file's texts as the screens show them, the file's name as
        // DocumentFileName gives it.
        out << document.dump(2) << '\n';
        return status;
    });
}
