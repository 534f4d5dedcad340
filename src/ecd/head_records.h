#pragma once
// The head of the ECD file: block 0 (0000, 0001, 0007, 0990) and the head of
// block I (I001, I010 and the placeholder of the opening term I030), from
// the current rows of BLOCO_A and BLOCO_D and the period DAP1 to DAP2.
#include "run/run.h"

namespace sped {

// Appends 0000, 0001, 0007 and 0990 to the line store.
void block0_records(Run& run);

// Appends I001, I010 with the book letter ('G' or 'B') and layout "8.00",
// and the I030 placeholder that the line-count fix-up completes.
void block_i_head(Run& run, char book_letter);

}  // namespace sped
