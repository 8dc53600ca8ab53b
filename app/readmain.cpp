/*
 * Starts the interactive program on a text taken from a file or standard input, and can save the
 * words collected while reading. The text is read and decoded, the list checked and the keys moved
 * to the terminal before run() is called, so a failure in these steps is one line on stderr and
 * exit status 1. Two callbacks then carry the work through run(): prepare hands the text and the
 * old list's words to the state, and finish writes the list once the terminal is restored. Both
 * capture locals of run_reading by reference, so they must not be called after it returns.
 */
#include "app/readmain.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/cli/gloss.hpp"
#include "app/cli/options.hpp"
#include "app/cli/wordlist.hpp"
#include "app/run.hpp"
#include "screen/readmode.hpp"

namespace orvello {

namespace {

namespace fs = std::filesystem;

// Returns 1 so that a caller can report and leave in one statement; in run_reading that becomes an
// exit status, distinct from the nullopt for another mode.
int say(const std::string& message) {
    std::fputs(fmt::format("orvello: {}\n", message).c_str(), stderr);
    return 1;
}

// The whole of a stream; a file's size is reserved at once.
Result<std::string> read_all(std::FILE* in, std::string_view name) {
    std::string bytes;
    struct stat info {};
    // Only a regular file has a size worth reserving; a pipe or a terminal lets the string grow as
    // it is read.
    if (::fstat(::fileno(in), &info) == 0 && S_ISREG(info.st_mode))
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::string chunk(1 << 16, '\0');
    for (;;) {
        const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), in);
        bytes.append(chunk.data(), n);
        // fread comes up short only at the end or on an error. A file of exactly 65536 bytes fills
        // the first chunk, and a second read of 0 bytes ends the loop.
        if (n < chunk.size()) break;
    }
    if (std::ferror(in)) return fail(fmt::format("cannot read {}: {}", name, std::strerror(errno)));
    return bytes;
}

Result<std::string> read_path(const std::string& path) {
    // The deleter closes the file on both ways out of read_all, and is not called when fopen gave
    // null.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return fail(fmt::format("cannot open {}: {}", path, std::strerror(errno)));
    return read_all(file.get(), path);
}

// Where the collected words go, and the words a list there already holds.
struct ListFile {
    std::string path;
    // Stays empty when the list does not exist yet.
    std::vector<std::string> words;
};

// Checked before the terminal opens, so that a bad OUT is said at once and
// not after an hour of reading: it must not be the text itself, an existing
// file must be a word list, and its directory must take a new file.
Result<ListFile> check_list(const std::string& path, const std::string& text_path) {
    ListFile out{path, {}};
    struct stat list_stat {
    }, text_stat{};
    const bool exists = ::stat(path.c_str(), &list_stat) == 0;
    // Device and inode are compared, not the paths, so a symbolic link, a hard link or another
    // spelling such as ./text.txt is caught too. Standard input, "-", has no path to compare.
    if (exists && text_path != "-" && ::stat(text_path.c_str(), &text_stat) == 0 &&
        list_stat.st_dev == text_stat.st_dev && list_stat.st_ino == text_stat.st_ino)
        return fail(fmt::format("--list {}: that is the text being read", path));
    if (exists) {
        Result<std::string> bytes = read_path(path);
        if (!bytes) return fail(bytes.error());
        Result<std::vector<std::string>> words = cli::read_word_list(*bytes);
        if (!words) return fail(fmt::format("--list {}: {}; not overwriting it", path, words.error().message));
        out.words = std::move(*words);
    }
    // The directory matters because write_list creates a new file in it. "out/words.txt" gives
    // "out"; plain "words.txt" has an empty parent and gives ".".
    const fs::path parent = fs::path(path).parent_path();
    const std::string dir = parent.empty() ? "." : parent.string();
    if (::access(dir.c_str(), W_OK) != 0)
        return fail(fmt::format("--list {}: cannot write in {}: {}", path, dir, std::strerror(errno)));
    return out;
}

// Written beside the list and renamed over it, so that a failed write
// leaves the list as it was.
Result<void> write_list(const std::string& path, const std::string& text) {
    // In the same directory, since rename cannot cross file systems. For words.txt and process
    // 4321 this is words.txt.tmp-4321.
    const std::string temporary = fmt::format("{}.tmp-{}", path, ::getpid());
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return fail(fmt::format("cannot write {}: {}", path, std::strerror(errno)));
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Kept before fclose, which may change errno.
    const int error = errno;
    // Buffered bytes may reach the disk only here, so a full disk can show up at the close rather
    // than at the write.
    const bool closed = std::fclose(file) == 0;
    // The order of the tests matters: rename runs only after a full write and a good close, so the
    // old list is never replaced by a partial one.
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int cause = !written ? error : errno;
        std::remove(temporary.c_str());
        return fail(fmt::format("cannot write {}: {}", path, std::strerror(cause)));
    }
    return {};
}

// Keys come from the terminal once standard input has given the text.
Result<void> keys_from_terminal() {
    const int tty = ::open("/dev/tty", O_RDONLY);
    if (tty < 0) return fail(fmt::format("no terminal to read keys from: {}", std::strerror(errno)));
    // Descriptor 0 itself is replaced, so code that uses STDIN_FILENO, such as Terminal's isatty
    // check and its reads, gets the terminal without knowing of the switch.
    const bool moved = ::dup2(tty, STDIN_FILENO) == STDIN_FILENO;
    ::close(tty);
    if (!moved) return fail(fmt::format("no terminal to read keys from: {}", std::strerror(errno)));
    return {};
}

// The direction is looked up at each call, so the answer follows a switch made while reading.
bool has_entry(const AppState& state, std::string_view word) {
    if (state.direction == Direction::EnglishToFinnish) return !cli::gloss_translations(*state.data, word).empty();
    return !cli::gloss_bases(*state.data, word).empty();
}

}  // namespace

std::optional<int> run_reading(int argc, char** argv, const Images& images, RunOptions run_options) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = cli::parse_options(args);
    const auto* options = std::get_if<cli::Options>(&parsed);
    // Arguments that do not parse also give nullopt, which leaves them to the caller.
    if (!options || options->mode != cli::Mode::Read) return std::nullopt;
    const cli::Options& o = *options;

    const bool from_stdin = o.read_file == "-";
    const std::string name = from_stdin ? "standard input" : o.read_file;
    Result<std::string> bytes = from_stdin ? read_all(stdin, name) : read_path(o.read_file);
    if (!bytes) return say(bytes.error().message);
    Result<ReadText> text = open_text(name, std::move(*bytes));
    if (!text) return say(text.error().message);

    std::optional<ListFile> list;
    if (o.list_file) {
        Result<ListFile> checked = check_list(*o.list_file, o.read_file);
        if (!checked) return say(checked.error().message);
        list = std::move(*checked);
    }
    // Only after read_all has reached the end of the text, because the descriptor it came from is
    // replaced here.
    if (from_stdin) {
        if (auto tty = keys_from_terminal(); !tty) return say(tty.error().message);
    }

    // Good for one call, as the text is moved out. start_reading comes first: the lines after it
    // use state.reader.
    run_options.prepare = [&](AppState& state) {
        start_reading(state, std::move(*text));
        if (o.english) apply(state, SwitchDirection{});
        // Holds a reference to the state that owns the reader, so the state must stay where it is;
        // run() keeps it in place until its own reset.
        state.reader->has_entry = [&state](std::string_view word) { return has_entry(state, word); };
        // finish replaces the whole file with the collected words, so those of the old list have
        // to be among them.
        if (list)
            for (const std::string& word : list->words) collect(state.reader->collected, word);
    };
    run_options.finish = [&](AppState& state, int status) {
        if (!list || !state.reader) return status;
        observe_dwell(*state.reader, std::chrono::steady_clock::now());
        // Written even when the session ended in an error, so that the words are not lost with it;
        // a failed write makes the status 1 whatever it was.
        if (auto written = write_list(list->path,
                                      cli::word_list_text(*state.data, state.direction, state.reader->collected.words));
            !written)
            return say(written.error().message);
        return status;
    };
    return run(images, std::move(run_options));
}

}  // namespace orvello
