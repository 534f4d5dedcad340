#pragma once
// An in-process run of the whole program for the app tests: a fresh working
// directory with a program folder "prog" (where ErrorLog.htm goes), a
// recording window and test writers that store one line naming themselves.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/program.h"
#include "common/date.h"
#include "common/sha256.h"
#include "run/cleanup.h"
#include "support/test_support.h"
#include "ui/recording/recording_window.h"

namespace sped::test {

inline constexpr const char* kTestCode = "Zq7#Kp";

// A recording window that can act while its message box is open.
class HookedWindow : public ui::RecordingWindow {
public:
    std::function<void()> on_message_box;
    void message_box(ui::MessageKind kind, std::string_view title, std::string_view text) override {
        if (on_message_box) on_message_box();
        RecordingWindow::message_box(kind, title, text);
    }
};

class ProgramRun : public ::testing::Test {
protected:
    ProgramRun() { std::filesystem::create_directory(dir.path() / "prog"); }

    // Runs the program with the argument code;rest.
    int run(const std::string& rest) {
        ProgramOptions o;
        o.argument = std::string(kTestCode) + ";" + rest;
        o.access_digest = sha256_hex(kTestCode);
        o.program_dir = (dir.path() / "prog").string();
        o.current_year = 2024;
        auto writer = [this](const char* name) {
            return [this, name](sped::Run& r) {
                called.push_back(name);
                seen_dap2 = r.st.DAP2.get("DAP2");
                seen_hpimplanta = r.st.HPIMPLANTA.get("HPIMPLANTA");
                if (failure) failure();
                table::Table& t = r.ws.area(35);
                t.append();
                t.set(t.field("campo1"), std::string("|0000|") + name + "|");
            };
        };
        o.writers = {writer("G"), writer("B"), writer("FCONT")};
        return run_program(window, o);
    }

    bool work_files_left() const {
        for (std::string_view name : kWorkFiles)
            if (exists(std::string(name))) return true;
        return false;
    }

    std::string error_log() const { return read_file(dir.path() / "prog" / "ErrorLog.htm"); }

    // The texts of the message boxes shown, in order.
    std::vector<std::string> boxes() const {
        std::vector<std::string> out;
        for (const auto& e : window.of_kind(ui::WindowEvent::Kind::MessageBox)) out.push_back(e.text);
        return out;
    }

    TempDir dir;
    HookedWindow window;
    std::vector<std::string> called;
    Date seen_dap2;
    std::string seen_hpimplanta;
    std::function<void()> failure;
};

}  // namespace sped::test
