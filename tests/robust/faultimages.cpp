// Writes an inflections.fst that opens but whose one transition (on "q")
// points below the start of the image, and an empty inflections-multi.bin:
// a program built with them runs normally until a search walks that
// transition, and then meets an internal fault with the terminal in use.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

void put_u64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

bool write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <inflections.fst> <inflections-multi.bin>\n", argv[0]);
        return 2;
    }
    std::vector<std::uint8_t> fst;
    put_u64(fst, 3);  // version
    put_u64(fst, 0);  // type
    // The root, a One node at address 19: delta 255 (1 byte), widths (T = 1,
    // O = 0), input "q" in its own byte, state byte. Its end is 16, so the
    // target lies 239 bytes below the image.
    for (int b : {0xff, 0x10, int{'q'}, 0x80}) fst.push_back(static_cast<std::uint8_t>(b));
    put_u64(fst, 1);                                                              // key count
    put_u64(fst, 19);                                                             // root address
    for (int i = 0; i < 4; ++i) fst.push_back(0);                                 // checksum, never verified
    const std::vector<std::uint8_t> multi = {'O', 'R', 'V', 'M', 2, 0, 0, 0, 0};  // version 2, no entries
    return write(argv[1], fst) && write(argv[2], multi) ? 0 : 1;
}
