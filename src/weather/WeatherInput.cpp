#include "weather/WeatherInput.h"

#include "system/ErrorText.h"

#include <bzlib.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <lzma.h>
#include <zlib.h>

// The compressed side: the file's bytes not yet decoded, and the decoder of one stream (a gzip member, a
// bzip2 or xz stream) at a time; a file may hold several one after another, as their tools write them.
struct WeatherInput::Inflater {
    std::array<unsigned char, ChunkBytes> Raw{};
    const unsigned char* In = nullptr;
    std::size_t InLeft = 0;
    bool MemberEnded = false;
    virtual ~Inflater() = default;
    // Decodes from In into out, moving In on: the bytes written. Sets MemberEnded at a stream's end; an
    // error is said in error, and nothing more is decoded.
    virtual std::size_t Decode(unsigned char* out, std::size_t size, std::string& error) = 0;
    // Starts the next stream; false when the decoder cannot be made.
    virtual bool Restart() = 0;
};

namespace {
struct GzipInflater : WeatherInput::Inflater {
    z_stream Stream{};
    bool Started = false;
    // 15 + 32: the largest window, and the header read as gzip (or zlib) by its own bytes.
    bool Restart() override {
        Started = Started ? inflateReset(&Stream) == Z_OK : inflateInit2(&Stream, 15 + 32) == Z_OK;
        return Started;
    }
    ~GzipInflater() override {
        if (Started) inflateEnd(&Stream);
    }
    std::size_t Decode(unsigned char* out, std::size_t size, std::string& error) override {
        Stream.next_in = const_cast<unsigned char*>(In);
        Stream.avail_in = static_cast<uInt>(InLeft);
        Stream.next_out = out;
        Stream.avail_out = static_cast<uInt>(size);
        const int result = inflate(&Stream, Z_NO_FLUSH);
        In = Stream.next_in;
        InLeft = Stream.avail_in;
        if (result == Z_STREAM_END)
            MemberEnded = true;
        else if (result != Z_OK && result != Z_BUF_ERROR)
            error = Stream.msg != nullptr ? Stream.msg : "corrupt data";
        return size - Stream.avail_out;
    }
};

struct Bzip2Inflater : WeatherInput::Inflater {
    bz_stream Stream{};
    bool Started = false;
    bool Restart() override {
        if (Started) BZ2_bzDecompressEnd(&Stream);
        Stream = bz_stream{};
        Started = BZ2_bzDecompressInit(&Stream, 0, 0) == BZ_OK;
        return Started;
    }
    ~Bzip2Inflater() override {
        if (Started) BZ2_bzDecompressEnd(&Stream);
    }
    std::size_t Decode(unsigned char* out, std::size_t size, std::string& error) override {
        Stream.next_in = reinterpret_cast<char*>(const_cast<unsigned char*>(In));
        Stream.avail_in = static_cast<unsigned>(InLeft);
        Stream.next_out = reinterpret_cast<char*>(out);
        Stream.avail_out = static_cast<unsigned>(size);
        const int result = BZ2_bzDecompress(&Stream);
        In = reinterpret_cast<const unsigned char*>(Stream.next_in);
        InLeft = Stream.avail_in;
        if (result == BZ_STREAM_END)
            MemberEnded = true;
        else if (result != BZ_OK)
            error = result == BZ_MEM_ERROR ? "out of memory" : "corrupt bzip2 data";
        return size - Stream.avail_out;
    }
};

struct XzInflater : WeatherInput::Inflater {
    lzma_stream Stream = LZMA_STREAM_INIT;
    // The most a stream may ask for: what xz -9 needs to decompress, with room; a file that declares a
    // larger dictionary is refused rather than given the memory.
    static constexpr std::uint64_t MemoryLimit = 100u << 20;
    bool Restart() override { return lzma_stream_decoder(&Stream, MemoryLimit, 0) == LZMA_OK; }
    ~XzInflater() override { lzma_end(&Stream); }
    std::size_t Decode(unsigned char* out, std::size_t size, std::string& error) override {
        Stream.next_in = In;
        Stream.avail_in = InLeft;
        Stream.next_out = out;
        Stream.avail_out = size;
        const lzma_ret result = lzma_code(&Stream, LZMA_RUN);
        In = Stream.next_in;
        InLeft = Stream.avail_in;
        if (result == LZMA_STREAM_END)
            MemberEnded = true;
        else if (result == LZMA_MEMLIMIT_ERROR)
            error = "it would need more than 100 MiB of memory";
        else if (result != LZMA_OK && result != LZMA_BUF_ERROR)
            error = result == LZMA_MEM_ERROR ? "out of memory" : "corrupt xz data";
        return size - Stream.avail_out;
    }
};

constexpr std::string_view XzMagic("\xFD"
                                   "7zXZ\0",
                                   6);

// "BZh" and a block size digit: a text may begin "BZh" too.
bool IsBzip2(std::string_view start) {
    return start.size() >= 4 && start.starts_with("BZh") && start[3] >= '1' && start[3] <= '9';
}
} // namespace

WeatherInput::WeatherInput(const std::string& name, FileOps& ops)
    : ops_(ops), name_(name == "-" ? "standard input" : name) {
    if (name == "-") {
        fd_ = 0;
    } else {
        fd_ = ops_.Open(name, O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) Fail(std::string("cannot be opened: ") + ErrorText(errno));
        ownsFd_ = true;
    }
    // A constructor that throws runs no destructor: the file is closed here.
    try {
        ChooseDecoder();
    } catch (...) {
        if (ownsFd_) (void)ops_.Close(fd_);
        throw;
    }
}

void WeatherInput::ChooseDecoder() {
    // The first bytes tell gzip from text and from the other compressions; a pipe may hand them over one
    // at a time.
    while (textEnd_ < MagicBytes && !rawEnd_) {
        const std::size_t n = ReadRaw(text_.data() + textEnd_, text_.size() - textEnd_);
        if (n == 0) rawEnd_ = true;
        textEnd_ += n;
    }
    const std::string_view start(reinterpret_cast<const char*>(text_.data()), textEnd_);
    if (const char* other = OtherCompression(start))
        Fail(std::string("is compressed with ") + other + "; only gzip, bzip2 and xz are read");
    if (start.starts_with("\x1f\x8b"))
        inflater_ = std::make_unique<GzipInflater>();
    else if (IsBzip2(start))
        inflater_ = std::make_unique<Bzip2Inflater>();
    else if (start.starts_with(XzMagic))
        inflater_ = std::make_unique<XzInflater>();
    if (inflater_) {
        if (!inflater_->Restart()) {
            inflater_.reset();
            Fail("cannot be decompressed: the decoder could not start");
        }
        std::memcpy(inflater_->Raw.data(), text_.data(), textEnd_);
        inflater_->In = inflater_->Raw.data();
        inflater_->InLeft = textEnd_;
        textEnd_ = 0;
    }
}

WeatherInput::~WeatherInput() {
    // Reached with the file open only while an error unwinds; that error is the one to report, and a
    // descriptor opened for reading loses nothing when its close fails.
    if (ownsFd_ && fd_ >= 0) (void)ops_.Close(fd_);
}

void WeatherInput::Close() {
    if (!ownsFd_ || fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    if (ops_.Close(fd) != 0) Fail(std::string("cannot be closed: ") + ErrorText(errno));
}

void WeatherInput::Fail(const std::string& why) const {
    throw WeatherFileError(name_ + ": " + why);
}

std::size_t WeatherInput::ReadRaw(unsigned char* into, std::size_t count) {
    while (true) {
        const ssize_t n = ops_.Read(fd_, into, count);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) Fail(std::string("cannot be read: ") + ErrorText(errno));
    }
}

const char* OtherCompression(std::string_view start) {
    // Each by the magic bytes its format begins with; a zip file by its first entry's local header (or
    // the end record of an empty archive). Either could be read as text when its data is stored
    // uncompressed (a zstd frame of raw blocks, a zip entry stored), and is then better refused.
    static constexpr struct {
        std::string_view Magic;
        const char* Name;
    } forms[] = {
        {"\x28\xB5\x2F\xFD", "zstd"},
        {"PK\x03\x04", "zip"},
        {"PK\x05\x06", "zip"},
        {std::string_view("\x5D\0\0", 3), "lzma"}, // its NULs counted: a text may begin with ']'

    };
    for (const auto& form : forms)
        if (start.starts_with(form.Magic)) return form.Name;
    return nullptr;
}

// Puts the next decoded bytes into text_; false at the end of the file.
bool WeatherInput::Fill() {
    textPos_ = 0;
    textEnd_ = Decoded(0);
    return textEnd_ > 0;
}

// Decodes the next bytes into text_ from `at` on: how many; 0 at the end of the file.
std::size_t WeatherInput::Decoded(std::size_t at) {
    unsigned char* const out = text_.data() + at;
    const std::size_t room = text_.size() - at;
    if (!inflater_) {
        if (rawEnd_) return 0;
        const std::size_t n = ReadRaw(out, room);
        rawEnd_ = n == 0;
        return n;
    }
    Inflater& in = *inflater_;
    while (true) {
        if (in.InLeft == 0 && !rawEnd_) {
            const std::size_t n = ReadRaw(in.Raw.data(), in.Raw.size());
            rawEnd_ = n == 0;
            in.In = in.Raw.data();
            in.InLeft = n;
        }
        if (in.InLeft == 0 && rawEnd_) {
            if (!in.MemberEnded) Fail("the compressed data ends early");
            return 0;
        }
        // Streams may follow one another (cat a.gz b.gz); each is decoded in turn. Zero bytes after a
        // stream to the end of the file are padding (tapes and some downloaders add them), as gzip takes
        // them; anything after such padding is no stream.
        if (in.MemberEnded && *in.In == 0) {
            if (SkipZeroPadding()) return 0;
            Fail("cannot be decompressed: data after the zero bytes that end it");
        }
        if (in.MemberEnded) {
            if (!in.Restart()) Fail("cannot be decompressed");
            in.MemberEnded = false;
        }
        std::string error;
        const std::size_t n = in.Decode(out, room, error);
        if (!error.empty()) Fail("cannot be decompressed: " + error);
        if (n > 0) return n;
    }
}

bool WeatherInput::SkipZeroPadding() {
    Inflater& in = *inflater_;
    while (true) {
        while (in.InLeft > 0 && *in.In == 0) {
            ++in.In;
            --in.InLeft;
        }
        if (in.InLeft > 0) return false;
        if (rawEnd_) return true;
        const std::size_t n = ReadRaw(in.Raw.data(), in.Raw.size());
        rawEnd_ = n == 0;
        in.In = in.Raw.data();
        in.InLeft = n;
    }
}

void WeatherInput::ChooseLineEnd() {
    // The first line's end may lie beyond the bytes of the first read (a pipe gives few at a time): the
    // buffer is topped up until it is seen with the byte after it, or the buffer or the file ends, so that
    // how the bytes come never changes how the lines are read.
    if (textPos_ == textEnd_ && !Fill()) return;
    std::size_t at = textPos_;
    while (true) {
        for (; at < textEnd_; ++at) {
            if (text_[at] == '\n') return;
            if (text_[at] != '\r') continue;
            if (at + 1 == textEnd_) break; // the byte after it is still to come
            if (text_[at + 1] != '\n') lineEnd_ = '\r';
            return;
        }
        if (textEnd_ == text_.size()) return;
        const std::size_t more = Decoded(textEnd_);
        if (more == 0) return;
        textEnd_ += more;
    }
}

bool WeatherInput::NextLineAssembled(std::string_view& line) {
    if (unread_) {
        unread_ = false;
        line = line_;
        ++lineNumber_;
        return true;
    }
    // Files from old Macintosh tools end their lines with CR alone; the first line's end tells which.
    if (lineNumber_ == 0 && !lineEndChosen_) {
        lineEndChosen_ = true;
        ChooseLineEnd();
    }
    assembled_.clear();
    bool any = false;
    while (true) {
        if (textPos_ == textEnd_ && !Fill()) {
            if (!any) return false;
            line_ = assembled_;
            break;
        }
        any = true;
        const unsigned char* start = text_.data() + textPos_;
        const auto* end =
            static_cast<const unsigned char*>(std::memchr(start, lineEnd_, textEnd_ - textPos_));
        const std::size_t length =
            end != nullptr ? static_cast<std::size_t>(end - start) : textEnd_ - textPos_;
        if (assembled_.size() + length > MaxLineBytes)
            Fail("line " + std::to_string(lineNumber_ + 1) + " is longer than " +
                 std::to_string(MaxLineBytes) + " bytes");
        const std::string_view piece(reinterpret_cast<const char*>(start), length);
        textPos_ += length + (end != nullptr ? 1 : 0);
        if (end == nullptr) {
            assembled_.append(piece);
            continue;
        }
        // The common case, a line whole in the buffer, is given from the buffer without a copy.
        if (assembled_.empty()) {
            line_ = piece;
        } else {
            assembled_.append(piece);
            line_ = assembled_;
        }
        break;
    }
    ++lineNumber_;
    if (line_.ends_with('\r')) line_.remove_suffix(1);
    if (lineNumber_ == 1 && line_.starts_with("\xEF\xBB\xBF")) line_.remove_prefix(3);
    line = line_;
    return true;
}

void WeatherInput::Unread() {
    if (lineNumber_ == 0 || unread_) return;
    unread_ = true;
    --lineNumber_;
}

std::string_view WeatherInput::PeekBytes() {
    if (lineNumber_ != 0 || unread_) throw std::logic_error("PeekBytes after NextLine");
    if (textPos_ == textEnd_) Fill();
    // A pipe, or a stream decoded a little at a time, may give a few bytes at first: the buffer is topped
    // up until it or the file ends, so that how the bytes come never changes the form they are told as.
    while (textEnd_ < text_.size()) {
        const std::size_t more = Decoded(textEnd_);
        if (more == 0) break;
        textEnd_ += more;
    }
    return {reinterpret_cast<const char*>(text_.data()) + textPos_, textEnd_ - textPos_};
}

bool WeatherInput::NextBytes(std::string_view& bytes) {
    if (lineNumber_ != 0 || unread_) throw std::logic_error("NextBytes after NextLine");
    if (textPos_ == textEnd_ && !Fill()) return false;
    bytes = {reinterpret_cast<const char*>(text_.data()) + textPos_, textEnd_ - textPos_};
    textPos_ = textEnd_;
    return true;
}
