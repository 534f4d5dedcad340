/*
 * Supplies the run's default writers: the two ECD writers, chosen by book type, and the FCONT
 * writer.
 */
#include "app/writers.h"

#include "ecd/ecd_writer.h"
#include "fcont/fcont_writer.h"

namespace sped {

Writers default_writers() { return {G_FFAZSPED, B_FFAZSPED, FCONT_1}; }

}  // namespace sped
