/*
 * A window that draws nothing: conversion goes through the console's code-page routine, show_main
 * only sets shown, only Program Error boxes are counted with their text kept, and reports close at
 * once.
 */
#include "fuzz_window.h"

#include "ui/console/code_pages.h"

namespace sped::fuzz {

std::string FuzzWindow::oem_to_ansi(std::string_view oem) { return ui::oem850_to_ansi1252(oem); }

void FuzzWindow::show_main(std::string_view, std::string_view, std::string_view) { shown = true; }

void FuzzWindow::message_box(ui::MessageKind kind, std::string_view, std::string_view text) {
    if (kind != ui::MessageKind::ProgramError) return;
    ++program_errors;
    failure = std::string(text);
}

ui::ReportEnd FuzzWindow::show_report(const ui::Report&) { return ui::ReportEnd::Closed; }

}  // namespace sped::fuzz
