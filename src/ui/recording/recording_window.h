#pragma once
// A window backend for tests: records every event a person would see, in
// order, and closes reports at once (or as the test tells it). ShowMain
// keeps the title in title and "mode label\nstatus" in text; Progress keeps
// the position as the bar shows it (0 to 100).
#include <functional>
#include <string>
#include <vector>

#include "ui/window.h"

namespace sped::ui {

struct WindowEvent {
    enum class Kind { ShowMain, ModeLabel, Status, Progress, MessageBox, Report, ReleaseAll };
    Kind kind;
    std::string text;       // title, label or status text; message box text
    std::string title;      // message box or report title
    int position = 0;       // progress
    MessageKind message_kind = MessageKind::Information;
    Report report;          // the report shown
};

class RecordingWindow : public Window {
public:
    std::vector<WindowEvent> events;
    // How the next report ends; Closed unless a test says otherwise.
    ReportEnd report_end = ReportEnd::Closed;
    // Called while a report is open (the test may inspect state then).
    std::function<void(const Report&)> on_report;

    std::string oem_to_ansi(std::string_view oem) override { return std::string(oem); }
    void show_main(std::string_view title, std::string_view mode_label,
                   std::string_view status) override;
    void set_mode_label(std::string_view text) override;
    void set_status(std::string_view text) override;
    void set_progress(int position) override;
    void message_box(MessageKind kind, std::string_view title, std::string_view text) override;
    ReportEnd show_report(const Report& report) override;
    void release_all() override;

    // The events of one kind, in order.
    std::vector<WindowEvent> of_kind(WindowEvent::Kind kind) const;
};

}  // namespace sped::ui
