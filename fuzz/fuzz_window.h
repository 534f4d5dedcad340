#pragma once
// The window of the whole-run target: it shows nothing and keeps only what
// the target checks (the Program Error boxes and the releases), so a run
// spends its time in the program, not in recording status lines. Window
// texts go through the console backend's code page conversion, as on Linux.
#include <string>
#include <string_view>

#include "ui/window.h"

namespace sped::fuzz {

class FuzzWindow : public ui::Window {
public:
    int program_errors = 0;     // "Program Error" boxes shown
    std::string failure;        // the text of the last one
    int releases = 0;           // releases of all windows
    bool shown = false;         // the main window was shown

    std::string oem_to_ansi(std::string_view oem) override;
    void show_main(std::string_view title, std::string_view mode_label,
                   std::string_view status) override;
    void set_mode_label(std::string_view) override {}
    void set_status(std::string_view) override {}
    void set_progress(int) override {}
    void message_box(ui::MessageKind kind, std::string_view title, std::string_view text) override;
    ui::ReportEnd show_report(const ui::Report& report) override;
    void release_all() override { ++releases; }
};

}  // namespace sped::fuzz
