#pragma once
// Standard input, output and error held open for the whole run.

namespace orvello {

// A closed standard descriptor is taken by /dev/null, read-only, so that no
// file the program opens later lands on it: input then reads as empty, and
// writes fail with their true cause (EBADF) instead of going into that file.
void hold_standard_descriptors();

}  // namespace orvello
