/*
 * Turns the argument list into an Options value or a UsageError. Parser declares the options to
 * CLI11, which writes the values straight into Parser's members. parse_options then checks what
 * the declarations leave open, picks the mode from the options that were given, and fills the
 * optional file names. The help text is generated from the same declarations, so a new option
 * shows up there by being declared.
 */
#include "app/cli/options.hpp"

#include <charconv>
#include <cstdint>
#include <memory>

#include <CLI/CLI.hpp>

#include "core/search.hpp"

namespace orvello::cli {

namespace {

// Printed both by usage_text and at the head of the help, through Help::make_usage.
constexpr const char* synopsis =
    "usage: orvello                       (the interactive dictionary)\n"
    "       orvello [--en] [--json] WORD...\n"
    "       orvello [--en] [--json] [--limit N] --prefix TEXT\n"
    "       orvello [--en] [--json] [--limit N] --forms TEXT\n"
    "       orvello [--en] [--json] --gloss [FILE]\n"
    "       orvello [--en] --read FILE [--list OUT]   (FILE -: standard input)\n"
    "       orvello --help | --version\n";

// Becomes the footer of the help text and is laid out by hand, so a change to a key or an exit
// status elsewhere has to be repeated here.
constexpr const char* keys =
    "Interactive keys (orvello without arguments):\n"
    "  typing, Backspace       edit the search line at its cursor; Left, Right,\n"
    "                          Delete; Ctrl+A, Ctrl+E: start, end; Ctrl+W: a word,\n"
    "                          Ctrl+U: all\n"
    "  paste                   the pasted text's first line with text: the search\n"
    "  Up, Down                select in the focused list (full-screen: scroll)\n"
    "  PgUp, PgDn, Home, End   a page, the first or last row (full-screen: scroll)\n"
    "  Shift+PgUp, Shift+PgDn  scroll the entry a page (also Ctrl+PgUp, Ctrl+PgDn)\n"
    "  Ctrl+Up, Ctrl+Down      scroll the entry a line\n"
    "  Tab, Shift+Tab          switch between the matches and the inflections list\n"
    "  Enter                   search a form's base word; on a match, keep its entry\n"
    "  Ctrl+F                  the entry full-screen, and back\n"
    "  Ctrl+L                  legal documents (Tab: next, Esc: close)\n"
    "  Ctrl+T                  from Finnish to English, or from English to Finnish\n"
    "  F1                      help\n"
    "  Esc                     step back: close the help or the legal documents,\n"
    "                          leave full-screen, clear the search line; then quit\n"
    "  Ctrl+C                  quit\n"
    "Reading a text (--read FILE): the text takes the lists' place\n"
    "  Left, Right (h, l)      the previous or next word; its entry is shown\n"
    "  Up, Down (k, j)         the word above or below; PgUp, PgDn: a page\n"
    "  Home, End               the first or last word\n"
    "  /, n, N                 search the text, the next or previous match\n"
    "  Enter, Delete           collect the word for --list, or take it out\n"
    "  Tab                     the entry: Up/Down pick a link, Enter follows it\n"
    "  Esc                     from a link back to the word, then quit\n"
    "Words keep what they are inside (linja-auto) but lose the punctuation and\n"
    "quotes around them for the lookup: kissa! finds kissa.\n"
    "Mouse: click a row, an underlined word, the entry's title row (full-screen),\n"
    "the direction label (switch) or \"F1 help\"; the wheel moves a list's selection\n"
    "or scrolls the entry; drag the borders between the panes to resize them.\n"
    "Hold Shift to select text with the mouse.\n"
    "\n"
    "Exit status: 0 on success; 1 when a word had no entry, a list was empty, the\n"
    "input could not be read or the data is damaged; 2 for a usage error.\n";

// Our synopsis instead of the generated usage line, and one line per option:
// only its value's name after it.
class Help : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App*, std::string) const override { return synopsis; }
    // Gives " N" for --limit and nothing for an option without a type name, such as WORD, so no
    // stray space follows it.
    std::string make_option_opts(const CLI::Option* option) const override {
        return option->get_type_name().empty() ? std::string{} : " " + option->get_type_name();
    }
};

// The options are bound to this object's own members by reference, so a Parser has to stay where
// it was built until parsing is done. The Option pointers belong to `app` and are kept to ask
// afterwards, with count(), what was given.
struct Parser {
    CLI::App app{"orvello: a Finnish-English dictionary for the text terminal.", "orvello"};
    Options options;
    // Kept as text so that parse_options decides what counts as a number and words the error
    // itself.
    std::string limit;
    // A plain string here, because Options tells "no file" apart with an optional; parse_options
    // moves the value over when there is one. The same goes for list_file.
    std::string gloss_file;
    bool version_flag = false;
    CLI::Option* words = nullptr;
    CLI::Option* prefix = nullptr;
    CLI::Option* forms = nullptr;
    CLI::Option* gloss = nullptr;
    CLI::Option* read = nullptr;
    CLI::Option* list = nullptr;
    std::string list_file;
    CLI::Option* limit_option = nullptr;
    CLI::Option* json = nullptr;
    CLI::Option* english = nullptr;
    CLI::Option* version = nullptr;

    // Only declares; nothing is parsed here, which is why help_text can use a fresh Parser.
    Parser() {
        app.formatter(std::make_shared<Help>());
        app.get_formatter()->column_width(18);
        // parse_options takes these two words out before CLI11 sees them; the declaration is still
        // needed for their line in the help.
        app.set_help_flag("-h,--help", "this help, and exit");
        version = app.add_flag("--version", version_flag, "the program's and the data's versions, and exit");
        json = app.add_flag("--json", options.json, "one JSON object per line instead of text");
        english = app.add_flag("--en", options.english, "from English to Finnish, in every mode");
        // --prefix and --forms write to the same options.text. That works because they exclude
        // each other, so at most one of them sets it.
        prefix = app.add_option("--prefix", options.text, "the headwords (--en: English words) that begin with TEXT")
                     ->type_name("TEXT");
        forms = app.add_option("--forms", options.text, "the forms that begin with TEXT (--en: the translations)")
                    ->type_name("TEXT");
        limit_option =
            app.add_option("--limit", limit, "at most N rows for --prefix and --forms (0: all)")->type_name("N");
        // expected(0, 1) lets --gloss stand without a value; gloss_file then stays empty, which
        // later means standard input.
        gloss = app.add_option("--gloss", gloss_file, "a glossary of FILE's text (no FILE or -: standard input)")
                    ->type_name("[FILE]")
                    ->expected(0, 1);
        read = app.add_option("--read", options.read_file,
                              "read FILE's text with every word one key from its entry (-: standard input)")
                   ->type_name("FILE");
        list = app.add_option("--list", list_file,
                              "with --read: write the words collected to OUT at exit, as --gloss does")
                   ->type_name("OUT");
        // The positional argument: it takes the words that belong to no option. The empty type
        // name keeps a type from being printed after WORD.
        words = app.add_option("WORD", options.words, "words to look up")->type_name("");
        // An exclusion works in both directions in CLI11, so each pair is named once, by whichever
        // option comes first in these lines. Together they leave at most one of --prefix, --forms,
        // --gloss, --read and plain words on a valid line, and the choice of mode below relies on
        // that.
        prefix->excludes(forms)->excludes(gloss)->excludes(words);
        forms->excludes(gloss)->excludes(words);
        gloss->excludes(words);
        read->excludes(prefix)->excludes(forms)->excludes(gloss)->excludes(words)->excludes(json)->excludes(version);
        version->excludes(json)->excludes(english)->excludes(prefix)->excludes(forms)->excludes(gloss)->excludes(words);
        app.footer(keys);
    }
};

}  // namespace

std::variant<Options, UsageError> parse_options(std::span<const std::string> args) {
    Parser p;
    // CLI11 takes a vector in reverse order. It answers --help before it has
    // looked at the rest, so the rest is parsed first, without it: a mistake
    // anywhere on the line is a usage error, with or without --help.
    std::vector<std::string> reversed;
    bool help = false;
    // Walks backwards to build the order CLI11 wants: `--prefix ta` becomes {"ta", "--prefix"}.
    for (auto it = args.rbegin(); it != args.rend(); ++it) {
        if (*it == "-h" || *it == "--help")
            help = true;
        else
            reversed.push_back(*it);
    }
    try {
        p.app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        // Wrong options, missing values and broken exclusions all arrive as this one exception
        // type, whose text becomes the message.
        return UsageError{e.what()};
    }
    if (help) {
        // A fresh Options, so that a help request carries nothing from the rest of the line.
        Options o;
        o.mode = Mode::Help;
        return o;
    }
    // Only the options are moved out; p.limit, p.list_file, p.gloss_file and the counts are still
    // read from p below.
    Options o = std::move(p.options);
    if (p.version->count()) {
        o.mode = Mode::Version;
        return o;
    }
    if (p.list->count() && !p.read->count()) return UsageError{"--list: only with --read"};
    // Without --list the optional stays empty, so a caller can tell "no list" from any name.
    if (p.list->count()) o.list_file = p.list_file;
    if (p.limit_option->count() && !p.prefix->count() && !p.forms->count())
        return UsageError{"--limit: only with --prefix or --forms"};
    // Without --limit the default in Options stands; a 0 given here is passed on as 0, which means
    // no limit.
    if (p.limit_option->count()) {
        const std::string& n = p.limit;
        std::size_t value = 0;
        const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), value);
        // The whole text has to be one number. For "12x" the conversion stops at the x, so `end`
        // falls short; "-5" fails because the type is unsigned; a number too large for size_t sets
        // ec.
        if (n.empty() || ec != std::errc{} || end != n.data() + n.size())
            return UsageError{"--limit: not a number of rows: " + n};
        o.limit = value;
    }
    // The exclusions allow one of these at most, so the order of the tests does not matter. With
    // none of them the mode stays Lookup, which needs at least one word; an empty argument list
    // therefore ends in the last error.
    if (p.read->count()) {
        o.mode = Mode::Read;
    } else if (p.prefix->count()) {
        o.mode = Mode::Prefix;
    } else if (p.forms->count()) {
        o.mode = Mode::Forms;
    } else if (p.gloss->count()) {
        o.mode = Mode::Gloss;
        // An empty name is a mistake (an unset variable), not a way to say standard input.
        // (CLI11 reads both as an empty value, so the words themselves are looked at.)
        for (std::size_t i = 0; i < args.size(); ++i) {
            // Covers both spellings, `--gloss=` and `--gloss ""`. The size test comes before
            // args[i + 1] because --gloss may be the last argument.
            if (args[i] == "--gloss=" || (args[i] == "--gloss" && i + 1 < args.size() && args[i + 1].empty()))
                return UsageError{"--gloss: the file name is empty"};
        }
        // No value and "-" both leave gloss_file unset, so callers have one form of standard input
        // to handle.
        if (!p.gloss_file.empty() && p.gloss_file != "-") o.gloss_file = p.gloss_file;
    } else if (o.words.empty()) {
        return UsageError{"nothing to do: give words to look up, or an option"};
    }
    return o;
}

std::string usage_text() { return synopsis; }

std::string help_text() { return Parser{}.app.help(); }

}  // namespace orvello::cli
