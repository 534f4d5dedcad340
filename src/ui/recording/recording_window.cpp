/*
 * A test double that appends one WindowEvent per call to events, in call order, and shows nothing.
 * show_report also calls the on_report hook and returns whatever report_end holds. of_kind filters
 * the recorded events by kind.
 */
#include "ui/recording/recording_window.h"

#include <algorithm>

namespace sped::ui {

namespace {
// Value-initialises the event, so every field other than kind keeps its default.
WindowEvent event(WindowEvent::Kind kind) {
    WindowEvent e{};
    e.kind = kind;
    return e;
}
}  // namespace

void RecordingWindow::show_main(std::string_view title, std::string_view mode_label,
                                std::string_view status) {
    WindowEvent e = event(WindowEvent::Kind::ShowMain);
    e.title = std::string(title);
    // Joins the label and the status with one newline, so a test can compare both at once.
    e.text = std::string(mode_label) + "\n" + std::string(status);
    events.push_back(std::move(e));
}

void RecordingWindow::set_mode_label(std::string_view text) {
    WindowEvent e = event(WindowEvent::Kind::ModeLabel);
    e.text = std::string(text);
    events.push_back(std::move(e));
}

void RecordingWindow::set_status(std::string_view text) {
    WindowEvent e = event(WindowEvent::Kind::Status);
    e.text = std::string(text);
    events.push_back(std::move(e));
}

void RecordingWindow::set_progress(int position) {
    WindowEvent e = event(WindowEvent::Kind::Progress);
    // Clamped as the console backend clamps it; for example, 150 is recorded as 100.
    e.position = std::clamp(position, 0, 100);  // as the bar shows it
    events.push_back(std::move(e));
}

void RecordingWindow::message_box(MessageKind kind, std::string_view title, std::string_view text) {
    WindowEvent e = event(WindowEvent::Kind::MessageBox);
    e.message_kind = kind;
    e.title = std::string(title);
    e.text = std::string(text);
    events.push_back(std::move(e));
}

ReportEnd RecordingWindow::show_report(const Report& report) {
    WindowEvent e = event(WindowEvent::Kind::Report);
    e.title = report.title;
    e.report = report;
    events.push_back(std::move(e));
    // The hook runs after the event is recorded, so the test already finds the report in events.
    if (on_report) on_report(report);
    return report_end;
}

void RecordingWindow::release_all() { events.push_back(event(WindowEvent::Kind::ReleaseAll)); }

// Returns copies of the events, including any copied Report.
std::vector<WindowEvent> RecordingWindow::of_kind(WindowEvent::Kind kind) const {
    std::vector<WindowEvent> out;
    for (const WindowEvent& e : events)
        if (e.kind == kind) out.push_back(e);
    return out;
}

}  // namespace sped::ui
