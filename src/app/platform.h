#pragma once
// What the program takes from its platform: the first argument of its
// command line, the folder of its executable and the user's language tag;
// and how it sets up the platform's allocator.
#include <string>

namespace sped::platform {

// The first command-line argument as the program takes it ("" without one).
std::string first_argument(int argc, char** argv);

// The folder of the program's executable.
std::string program_dir(const char* argv0);

// The language tag that chooses the code page.
std::string language_tag();

// Sets the allocator up for a run, before anything is allocated.
void tune_allocator();

}  // namespace sped::platform
