/*
 * Loads a file into memory and unpacks gzip data for the dictionary build. read_dictzip chains the
 * other two functions: it reads the compressed bytes whole, inflates them, and adds the path to a
 * decompression error. Failures come back as an error Result, and no partial text is returned.
 */
#include "databuild/dictzip.hpp"

#include <fmt/format.h>
#include <zlib.h>

#include <fstream>
#include <iterator>

namespace orvello {

Result<std::string> read_whole_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(fmt::format("cannot open {}", path.string()));
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return fail(fmt::format("cannot read {}", path.string()));
    return data;
}

Result<std::string> gunzip(std::string_view compressed) {
    z_stream s{};
    // 16 + MAX_WBITS: gzip framing only, so a raw or zlib stream is refused.
    if (inflateInit2(&s, 16 + MAX_WBITS) != Z_OK) return fail("zlib: cannot initialise inflate");
    std::string out;
    std::size_t pos = 0;
    char buffer[1 << 16];
    int rc = Z_OK;
    for (;;) {
        if (s.avail_in == 0 && pos < compressed.size()) {
            // avail_in is zlib's uInt, narrower than size_t on 64-bit platforms, so the input is
            // handed over in pieces of at most 1 GiB.
            std::size_t n = std::min<std::size_t>(compressed.size() - pos, 1u << 30);
            s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data() + pos));
            s.avail_in = static_cast<uInt>(n);
            pos += n;
        }
        s.next_out = reinterpret_cast<Bytef*>(buffer);
        s.avail_out = sizeof buffer;
        rc = inflate(&s, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - s.avail_out);
        if (rc == Z_STREAM_END) {
            if (s.avail_in == 0 && pos == compressed.size()) break;
            inflateReset(&s);  // another gzip member follows
            continue;
        }
        // Input that stops inside a member, or empty input, ends here: inflate can make no
        // progress and nothing is left to feed it. Without this test the loop would spin forever,
        // since Z_BUF_ERROR by itself is tolerated below.
        if (rc == Z_BUF_ERROR && s.avail_in == 0 && pos == compressed.size()) {
            inflateEnd(&s);
            return fail("gzip: truncated stream");
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            std::string why = s.msg ? s.msg : "corrupt data";
            inflateEnd(&s);
            return fail(fmt::format("gzip: {}", why));
        }
    }
    inflateEnd(&s);
    return out;
}

Result<std::string> read_dictzip(const std::filesystem::path& path) {
    auto raw = read_whole_file(path);
    if (!raw) return fail(raw.error());
    auto text = gunzip(*raw);
    if (!text) return fail(with_context(fmt::format("decompressing {}", path.string()), text.error()));
    return text;
}

}  // namespace orvello
