#pragma once
// The batch commands: no terminal and nothing drawn; results on `out`, problems on `err`. Each gives the
// exit status, as diff and cmp do: 0 all well, 1 a finding, 2 trouble (the file not found, too large,
// without a valid assignment, a failed file operation, a usage error).

#include "assignment/FileImage.h"
#include "assignment/FileSteps.h"
#include "assignment/Loading.h"
#include "assignment/RecordWalk.h"
#include "repair/RecordRepair.h"
#include "system/FileLock.h"
#include "system/FileOps.h"
#include "system/ProgramStop.h"
#include "system/TerminalText.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int BatchAllWell = 0, BatchFinding = 1, BatchTrouble = 2;

// "--list": one line per directory entry, fields apart by tabs: its index, its name, "offered" or
// "hidden", the departure and destination identifiers ("-" when the record cannot be located) and its
// state: "ok", "repair: ..." with what the checks would change, or "damaged: ..." with why the editor
// refuses it.
int RunList(const std::string& fileArg, std::ostream& out, std::ostream& err,
            FileOps& files = SystemFileOps());

// "--check": the two checks on every offered assignment, writing nothing; the lines of --list for the
// assignments that need repair or are damaged. 0 when there are none, else 1.
int RunCheck(const std::string& fileArg, std::ostream& out, std::ostream& err,
             FileOps& files = SystemFileOps());

// "--export": the JSON document of every offered assignment, or of the one named by its directory index (a
// number) or its name (trailing blanks ignored). A damaged record is left out and named on `err`, with
// status 1.
int RunExport(const std::string& fileArg, const std::optional<std::string>& assignment, std::ostream& out,
              std::ostream& err, FileOps& files = SystemFileOps());

// ---- Shared by the commands and the import ----

// Whether a command only reads the file, or may write it: only a file that can be written is found for
// writing.
enum class FileUse { Read, Write };

// The file found and loaded as the prompt does it (a link followed to its file), or nothing after its
// problem was written to `err`. With `lock`, the file is locked before it is loaded, as the editor locks
// it, and a file in use by another session is refused. A failed file operation stops with its run-time
// error (ProgramStop).
std::unique_ptr<OpenedFile> OpenBatchFile(const std::string& fileArg, std::ostream& err, FileOps& files,
                                          std::optional<FileLock>* lock = nullptr,
                                          FileUse use = FileUse::Read);

// A file opened for a command on its offered assignments, and its directory.
struct OfferedFile {
    std::unique_ptr<OpenedFile> File;
    std::vector<DirectoryEntry> Directory;
};
// OpenBatchFile and the directory read, or nothing after the problem was written to `err`: a file without
// an offered assignment is refused as the prompt refuses it.
std::optional<OfferedFile> OpenOfferedFile(const std::string& fileArg, std::ostream& err, FileOps& files,
                                           std::optional<FileLock>* lock = nullptr,
                                           FileUse use = FileUse::Read);

// A stop's report as standard error gets it: after the program's name, and with the names in it fit for
// a terminal.
std::string ReportLine(const std::string& report);

// Runs a command, turning a run-time error into its line on `err` and status 2.
template <typename Command>
int WithRuntimeErrors(std::ostream& err, Command command) {
    try {
        return command();
    } catch (const ProgramStop& stop) {
        if (!stop.Report.empty()) err << ReportLine(stop.Report) << '\n';
        return BatchTrouble;
    }
}

// The stop texts as a batch command writes them: without their stars and padding.
std::string BatchStopText(std::string_view message);

// The record of an assignment walked as the editor walks it or, for a record the editor refuses, why, in the
// words of every refusal: "Assignment record damaged - cannot be edited ! (its counts or offsets lead
// outside the file)".
struct EditableRecord {
    std::optional<WalkedRecord> Walked;
    std::string Refusal; // when there is no Walked
};
EditableRecord LocateEditableRecord(const FileImageBytes& image, std::int32_t offset);

// The offered entry that a command line names by its directory index or its name, or nothing after the
// problem was written to `err`.
std::optional<DirectoryEntry> NamedEntry(const std::vector<DirectoryEntry>& directory,
                                         const std::string& argument, std::ostream& err);

// The offered entries whose name, as shown, is `name` with its trailing blanks left off; when none is,
// those whose name is that but for ASCII letter case, as files are found.
std::vector<DirectoryEntry> OfferedNamed(const std::vector<DirectoryEntry>& directory,
                                         const std::string& name);

// "1 assignment", "2 assignments": the count and the word that goes with it.
std::string Plural(long long count, const std::string& one, const std::string& many);

// "route length stored S, computed C; N waypoint altitudes", as far as each applies.
std::string RepairText(const RecordRepair& repair);
