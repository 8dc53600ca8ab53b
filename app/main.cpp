// orvello: a Finnish-English dictionary for the text terminal; with
// arguments, the same dictionary on the command line.

#include "app/cli/cli.hpp"
#include "app/descriptors.hpp"
#include "app/readmain.hpp"
#include "app/run.hpp"
#include "embedded/images.hpp"

int main(int argc, char** argv) {
    orvello::hold_standard_descriptors();
    namespace e = orvello::embedded;
    const orvello::Images images{e::glosses_fst(), e::glosses_bin(), e::inflections_fst(), e::inflections_multi(),
                                 e::mor_vfst(),    e::english_fst(), e::english_multi(),   e::commonness()};
    orvello::RunOptions options;
#ifdef ORVELLO_QUIT_AFTER_FIRST_FRAME
    options.quit_after_first_frame = true;
#endif
    if (auto read = orvello::run_reading(argc, argv, images, options)) return *read;
    if (argc > 1) return orvello::run_command_line(argc, argv, images);
    return orvello::run(images, options);
}
