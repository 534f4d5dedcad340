#include "run/command_line.h"

#include "common/sha256.h"
#include "common/text.h"

namespace sped {

namespace {
constexpr std::size_t kCodeLength = 6;
constexpr std::size_t kHeadLength = kCodeLength + 1;  // the code and its separator

bool separator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool taken(std::string_view arg) { return arg.substr(0, 2) != "//"; }
}  // namespace

std::vector<std::string> split_command_line(std::string_view raw) {
    std::vector<std::string> args;
    std::string current;
    bool in_token = false;  // a quote alone ("") still makes an argument
    bool quoted = false;
    auto finish = [&] {
        if (in_token && (args.empty() || taken(current))) args.push_back(current);
        current.clear();
        in_token = false;
    };
    for (char c : raw) {
        if (c == '"') {
            quoted = !quoted;
            in_token = true;
        } else if (separator(c) && !quoted) {
            finish();
        } else {
            current.push_back(c);
            in_token = true;
        }
    }
    finish();
    return args;
}

std::string first_argument(const std::vector<std::string>& args) {
    for (std::size_t i = 1; i < args.size(); ++i)
        if (taken(args[i])) return args[i];
    return {};
}

bool access_granted(std::string_view argument, std::string_view access_digest) {
    if (argument.size() < kCodeLength) return false;
    const std::string digest = sha256_hex(argument.substr(0, kCodeLength));
    if (access_digest.size() != digest.size()) return false;
    // Every digit is compared, so the time taken does not tell where they differ.
    unsigned diff = 0;
    for (std::size_t i = 0; i < digest.size(); ++i)
        diff |= static_cast<unsigned char>(digest[i]) ^ static_cast<unsigned char>(access_digest[i]);
    return diff == 0;
}

Paths cut_argument(std::string_view argument, const CodePage& cp) {
    Paths p;
    std::string_view rest = argument.size() > kHeadLength ? argument.substr(kHeadLength) : "";

    // Without a comma the argument names no export; it then names nothing at
    // all, so no file is deleted on its account (it may be the export itself).
    const std::size_t first = rest.find(',');
    if (first == std::string_view::npos) return p;
    p.VARQ_I = trim(rest.substr(0, first));
    rest = trim(rest.substr(first + 1));

    const std::size_t second = rest.find(',');
    if (second == std::string_view::npos) {
        p.VARQ_E = rest;
    } else {
        p.VARQ_E = trim(rest.substr(0, second));
        p.VDESTINO = upper(trim(rest.substr(second + 1)), cp);
    }

    const std::size_t slash = p.VARQ_E.rfind('\\');
    p.VARQ_ERRO = slash == std::string::npos ? p.VARQ_E : p.VARQ_E.substr(0, slash + 1) + "kalpo.log";
    return p;
}

}  // namespace sped
