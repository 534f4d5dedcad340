#pragma once
// The writers of this build, by kind of file and book type.
#include "run/run.h"

namespace sped {

Writers default_writers();

}  // namespace sped
