/*
 * Implements the shared test helpers: a per-test working directory, whole-file reads and writes,
 * and running shell commands or the built program to collect exit status and output. A run's work
 * files are found through the current directory, so TempDir switches to its folder for its
 * lifetime and switches back before deleting it.
 */
#include "support/test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "common/text.h"
#include "table/dbf_file.h"

namespace sped::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    // The counter is shared by every TempDir in the process; together with the pid, it gives each
    // directory a distinct name.
    static std::atomic<int> counter{0};
    previous_ = fs::current_path();
    for (int attempt = 0;; ++attempt) {
        fs::path p = fs::temp_directory_path() /
                     ("spedconv-test-" + std::to_string(::getpid()) + "-" +
                      std::to_string(counter++));
        std::error_code ec;
        // create_directory returns false when the name already exists, so the loop moves on to the
        // next counter value; it throws after 1002 failed tries.
        if (fs::create_directory(p, ec)) {
            path_ = p;
            break;
        }
        if (attempt > 1000) throw std::runtime_error("cannot create a temporary directory");
    }
    fs::current_path(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overloads keep the destructor from throwing; the old directory is restored
    // first, so the folder being removed is not the current one.
    fs::current_path(previous_, ec);
    fs::remove_all(path_, ec);
}

void write_file(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + p.string());
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

int run_command(const std::string& command_line) {
    int status = std::system(command_line.c_str());
    // -1 from std::system means no command could be started; any other value is a wait status,
    // decoded below.
    if (status == -1) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A command that did not exit normally, e.g. one ended by a signal, also gives -1.
    return -1;
}

std::string shell_quote(std::string_view s) {
    std::string out = "'";
    for (char c : s) {
        // A quote closes the quoted text, is added escaped and reopens it, so it's becomes
        // 'it'\''s'.
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    out += "'";
    return out;
}

ProgramResult run_spedconv(std::string_view argument, const std::string& program) {
#ifdef SPED_PROGRAM
    const std::string exe = program.empty() ? std::string(SPED_PROGRAM) : program;
#else
    const std::string exe = program;
#endif
    // stdin reads /dev/null so the program gets no input; stderr is discarded, so output holds
    // stdout only.
    const std::string command = shell_quote(exe) + " " + shell_quote(argument) + " </dev/null 2>/dev/null";
    ProgramResult result;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    int status = ::pclose(pipe);
    // exit_code stays -1 when popen failed or the program did not exit normally.
    if (status != -1 && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    return result;
}

const std::string& valid_export() {
    static const std::string text =
        "|A|EMPRESA EXEMPLO LTDA|12345678000195|SAO PAULO|SP|123456789012|||35212345678|0|15032010|||\n"
        "|B|JOAO DA SILVA|12345678909|203|\n"
        "|C|MARIA CONTADORA|98765432100|900|SP123456|maria@exemplo.com.br|1133334444|SP|SP/2010/001|01012010|\n"
        "|D|01012019|31122019|G|1|DIARIO GERAL|A|0|0||\n"
        "|E|1|ATIVO|S||1||01|01012019|\n"
        "|E|1.1|ATIVO CIRCULANTE|S|1|2||01|01012019|\n"
        "|E|1.1.01|CAIXA|A|1.1|3|1.01.01.01.01|01|01012019|\n"
        "|E|2|PASSIVO|S||1||02|01012019|\n"
        "|E|2.1|PASSIVO CIRCULANTE|S|2|2||02|01012019|\n"
        "|E|2.1.01|FORNECEDORES|A|2.1|3|2.01.01.01.01|02|01012019|\n"
        "|F|001|VENDA A VISTA|\n"
        "|F|002|PAGAMENTO A FORNECEDOR|\n"
        "|G|1|02012019|1.1.01|2.1.01|001|1500,00|NF 123|\n"
        "|G|2|03012019|1.1.01||002|200,00|PARTE A DEBITO|\n"
        "|G|2|03012019||2.1.01|002|200,00|PARTE A CREDITO|\n"
        "|H|001|\n"
        "|I|002|\n";
    return text;
}

std::vector<std::string> list_dir(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> work_file_lines(const std::string& name) {
    const table::TableFile f = table::read_table_file(name);
    std::vector<std::string> out;
    for (std::size_t r = 0; r < f.count; ++r) out.emplace_back(trim_right(f.record(r)));
    return out;
}

}  // namespace sped::test
