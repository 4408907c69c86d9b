#pragma once
// A weather file read as a stream of lines: plain or compressed with gzip, bzip2 or xz (told apart by its
// first bytes), "-" for standard input. It is read in chunks through the file seam and never held whole, so
// an archive of hundreds of megabytes costs no more memory than a cycle file.

#include "system/FileOps.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

// The name of the compression a file's first bytes show, when it is one this program does not read (zstd,
// zip, lzma); none for gzip, bzip2, xz and text.
const char* OtherCompression(std::string_view start);

// A weather file that cannot be opened or read, or is in no form this program knows; what() names the
// file and says why.
struct WeatherFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class WeatherInput {
public:
    // Opens name ("-" is standard input) through ops. Throws WeatherFileError.
    explicit WeatherInput(const std::string& name, FileOps& ops = SystemFileOps());
    ~WeatherInput();
    WeatherInput(const WeatherInput&) = delete;
    WeatherInput& operator=(const WeatherInput&) = delete;

    // The next line, without its LF or CR LF, or its CR in a file whose first line ends with CR alone (and
    // without a UTF-8 byte order mark on the first); false at the end. The view holds until the next call.
    // Throws WeatherFileError.
    bool NextLine(std::string_view& line) {
        // Most lines are whole in the buffer, after the first: those are found here without a call.
        if (unread_ || lineNumber_ == 0 || textPos_ == textEnd_) return NextLineAssembled(line);
        const unsigned char* start = text_.data() + textPos_;
        const void* end = std::memchr(start, lineEnd_, textEnd_ - textPos_);
        if (end == nullptr) return NextLineAssembled(line);
        const auto length = static_cast<std::size_t>(static_cast<const unsigned char*>(end) - start);
        textPos_ += length + 1;
        line_ = std::string_view(reinterpret_cast<const char*>(start), length);
        ++lineNumber_;
        if (line_.ends_with('\r')) line_.remove_suffix(1);
        line = line_;
        return true;
    }
    // The next line that is not empty: a run of empty lines is passed over a byte at a time, not a call a
    // line, so that a file of a gigabyte of line ends costs about what finding them costs.
    bool NextNonEmptyLine(std::string_view& line) {
        while (NextLine(line)) {
            if (!line.empty()) return true;
            while (!unread_ && textPos_ < textEnd_ && text_[textPos_] == lineEnd_) {
                ++textPos_;
                ++lineNumber_;
            }
        }
        return false;
    }
    // The line last given is given once more by the next NextLine: a reader that looked at a line to know
    // the file's form hands it on to the reader of that form.
    void Unread();
    // For a file that is no lines of text (a JSON document may be one line of megabytes): the decoded bytes
    // as they come, before any line is read. PeekBytes gives the first of them (a buffer full, or the whole
    // file when it is shorter) and leaves them to be read;
    // NextBytes gives the bytes not yet given, a buffer at a time, false at the end. Neither may follow
    // NextLine. Throws WeatherFileError.
    std::string_view PeekBytes();
    bool NextBytes(std::string_view& bytes);
    // The number (from 1) of the line last given.
    std::size_t LineNumber() const { return lineNumber_; }
    // The line end that is not the file's (a carriage return, or a line feed in a file whose lines end in
    // carriage returns alone), which may stand inside a line. Told at the first line.
    char OtherLineEnd() const { return lineEnd_ == '\n' ? '\r' : '\n'; }
    // The name for messages: the file name as given, "standard input" for "-".
    const std::string& Name() const { return name_; }
    bool Compressed() const { return inflater_ != nullptr; }
    // Closes the file, checking that it closed; the destructor closes it too when this was not reached.
    void Close();

    // A line longer than this is refused: no weather file has one, and it bounds the memory a file
    // without line ends could take.
    static constexpr std::size_t MaxLineBytes = 1 << 20;

    // The decoder of a compressed file (gzip, bzip2, xz).
    struct Inflater;

private:
    bool NextLineAssembled(std::string_view& line);
    void ChooseLineEnd();
    // Passes over zero bytes after a gzip member; true when they run to the end of the file.
    bool SkipZeroPadding();
    static constexpr std::size_t MagicBytes = 6;
    std::size_t ReadRaw(unsigned char* into, std::size_t count);
    void ChooseDecoder();
    bool Fill();
    std::size_t Decoded(std::size_t at);
    [[noreturn]] void Fail(const std::string& why) const;

    FileOps& ops_;
    std::string name_;
    int fd_ = -1;
    bool ownsFd_ = false;
    bool rawEnd_ = false;
    std::unique_ptr<Inflater> inflater_;
    static constexpr std::size_t ChunkBytes = 1 << 16;
    static_assert(ChunkBytes <= MaxLineBytes, "a line whole in the buffer is never too long");
    std::array<unsigned char, ChunkBytes> text_{}; // decoded bytes, textPos_..textEnd_ not yet given
    std::size_t textPos_ = 0, textEnd_ = 0;
    std::string assembled_; // a line that crossed the end of text_
    std::string_view line_;
    bool unread_ = false;
    char lineEnd_ = '\n';
    bool lineEndChosen_ = false;
    std::size_t lineNumber_ = 0;
};
