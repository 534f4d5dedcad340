/*
 * Covers the console layer: turning OEM 850 bytes into 1252, 1252 into UTF-8, the status line's
 * progress bar, and a ConsoleWindow that writes to two temporary files given as its status and
 * text streams. Streams owns those files and hands them to each window through console(), and
 * contents() reads back what was written. The window draws on the status stream only when that
 * stream is flagged a terminal. Messages and reports go to the text stream as UTF-8.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ui/console/code_pages.h"
#include "ui/console/console_window.h"

namespace sped::ui {
namespace {

struct ByteCase {
    std::string in;
    std::string out;
};

TEST(ConsoleCodePages, OemTextsReadAsCodePage850AndWrittenAs1252) {
    const ByteCase cases[] = {
        {"Sped Contab\xA1l", "Sped Contab\xEDl"},       // í
        {"Relat\xA2rio de Erros", "Relat\xF3rio de Erros"},  // ó
        {" N\x84o Disponivel", " N\xE4o Disponivel"},     // ä, as with OEM 850
        {"Apura\x87\xC6o", "Apura\xE7\xE3o"},             // ç, ã
        {"\xB3\xC4", "??"},                               // box drawing: not in 1252
        {"plain ASCII |&~", "plain ASCII |&~"},
    };
    for (const ByteCase& c : cases) EXPECT_EQ(oem850_to_ansi1252(c.in), c.out) << c.in;
}

TEST(ConsoleCodePages, AnsiTextsPrintedAsUtf8) {
    const ByteCase cases[] = {
        {"N\xE3o", "N\xC3\xA3o"},                    // ã
        {"\x87\x84", "\xE2\x80\xA1\xE2\x80\x9E"},    // ‡ „ as 1252 shows them
        {"\x80", "\xE2\x82\xAC"},                    // €
        {"\x81\x9D", "??"},                          // undefined in 1252
        {"\xFF", "\xC3\xBF"},
    };
    for (const ByteCase& c : cases) EXPECT_EQ(ansi1252_to_utf8(c.in), c.out) << c.in;
}

TEST(ConsoleStatusLine, DrawsTheBarWithinItsRange) {
    struct Case {
        int position;
        std::string bar;
    };
    // Positions are clamped to 0..100, and the bar has 20 cells, one '#' per 5 percent: 50 draws
    // 10 of them. The bar, title and status are joined by two spaces each.
    const Case cases[] = {
        {0, "[                    ]   0%"},
        {-5, "[                    ]   0%"},
        {50, "[##########          ]  50%"},
        {100, "[####################] 100%"},
        {250, "[####################] 100%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(status_line("Fcont", "Lendo", c.position, 80), c.bar + "  Fcont  Lendo") << c.position;
    // A status wider than the terminal is cut at its right border.
    EXPECT_EQ(status_line("Fcont", std::string(200, 'x'), 0, 40).size(), 39u);
}

// The flush pushes buffered writes into the file, and the rewind makes every call read from offset
// 0. So calling it again rereads the whole file, not only what was added since.
std::string contents(std::FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    return out;
}

// The destructor closes both files, so a Streams must be declared before any window built on it
// and outlive that window.
struct Streams {
    std::FILE* status = std::tmpfile();
    std::FILE* text = std::tmpfile();
    ~Streams() {
        std::fclose(status);
        std::fclose(text);
    }
    ConsoleStreams console(bool terminal) const {
        ConsoleStreams s;
        s.status = status;
        s.status_is_terminal = terminal;
        s.text = text;
        // Input is never a terminal here, and the report test expects show_report to return Closed
        // at once.
        s.input_is_terminal = false;
        return s;
    }
};

TEST(ConsoleWindow, DrawsTheStatusLineOnlyOnATerminal) {
    for (bool terminal : {true, false}) {
        SCOPED_TRACE(terminal);
        Streams io;
        ConsoleWindow w(io.console(terminal));
        w.show_main("Sped Contabil/Fcont", "Sped Contab\xEDl/Fcont", "Atendente");
        w.set_progress(250);
        w.set_status("Verificando Bloco A");
        w.release_all();
        const std::string drawn = contents(io.status);
        if (terminal) {
            // rfind with start 0 only matches at the very beginning, so this checks that the
            // output opens with the plain title line.
            EXPECT_EQ(drawn.rfind("Sped Contabil/Fcont\n", 0), 0u);
            EXPECT_NE(drawn.find("[                    ]   0%  Sped Contab\xC3\xADl/Fcont  Atendente"),
                      std::string::npos);
            EXPECT_NE(drawn.find("[####################] 100%  Sped Contab\xC3\xADl/Fcont  Verificando Bloco A"),
                      std::string::npos);
        } else {
            EXPECT_EQ(drawn, "");
        }
    }
}

TEST(ConsoleWindow, PrintsMessagesAndReportsAndClosesAtOnceWithoutATerminal) {
    Streams io;
    ConsoleWindow w(io.console(false));
    w.message_box(MessageKind::Information, "Information", "Arquivo x N\xE4o Disponivel");
    Report r;
    r.title = "Relat\xF3rio de Erros";
    r.columns = {{"  Linha", 100}, {"               Detalhe", 1200}};
    r.rows = {{"0", "Falta o Bloco A"}, {"12", "texto \xE3"}};
    EXPECT_EQ(w.show_report(r), ReportEnd::Closed);
    // In the text, the first column is padded to 12 characters: "  Linha" takes 7 plus 5 spaces,
    // "0" takes 11 more and "12" takes 10. The second column keeps its own leading spaces.
    EXPECT_EQ(contents(io.text),
              std::string("Information\nArquivo x N\xC3\xA4o Disponivel\n") +
              "Relat\xC3\xB3rio de Erros\n" +
              "  Linha" + std::string(5 + 15, ' ') + "Detalhe\n" +
              "0           Falta o Bloco A\n"
              "12          texto \xC3\xA3\n");
    EXPECT_EQ(contents(io.status), "");
}

}  // namespace
}  // namespace sped::ui
