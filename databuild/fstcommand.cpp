#include <cstdio>

#include "databuild/commands.hpp"

namespace orvello {

int run_fst_command(std::span<char*>) {
    std::fputs("orvello-databuild: fst commands are not built yet\n", stderr);
    return 1;
}

}  // namespace orvello
