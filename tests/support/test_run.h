#pragma once
// An in-process run for tests: a recording window and a Run over it, in the
// current directory (use it inside a TempDir).
#include "run/run.h"
#include "ui/recording/recording_window.h"

namespace sped::test {

struct TestRun {
    ui::RecordingWindow window;
    Run run{window, Settings{}};
};

}  // namespace sped::test
