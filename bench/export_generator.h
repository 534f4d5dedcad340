#pragma once
// A seeded generator of large, realistic exports for benchmarks: one company,
// signatory, accountant and book (period 01/01/2019 to 31/12/2019), a
// hierarchical chart of a few thousand accounts with referential codes,
// standard histories, and a year of journal lines in date order: the opening
// entries on the first day, two-sided lines and balanced one-sided entry
// groups on every day, and the closing entries that zero the result accounts
// on the last day. The export passes every rule of blocks A to I, and the
// matching referential chart ("pr_sped.ref") can be written beside it.
//
// The same options and seed give the same bytes on every platform: the
// random numbers come from a fixed generator, not from <random>'s
// distributions.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sped::bench {

struct ExportOptions {
    std::uint64_t seed = 20190101;
    long journal_lines = 1'000'000;  // G records, opening and closing included (about)
    int groups_per_class = 4;        // level-2 accounts under each level-1 class
    int subgroups = 10;              // level-3 accounts under each level-2 account
    int analytic_per_subgroup = 20;  // level-4 (analytic) accounts under each level-3
    int histories = 200;             // regular standard histories, codes "001" on
    std::string book_type = "G";     // "G", "B" or "T" for an ECD; "" for an FCONT
    std::string assessment = "A";    // FCONT assessment type: "A" annual, "T" quarterly
};

struct ExportStats {
    long lines = 0;          // export lines
    long journal_lines = 0;  // G records
    long accounts = 0;       // E records
    long analytic = 0;       // analytic accounts
    long referential = 0;    // lines of the referential chart
    std::uint64_t bytes = 0;
};

class ExportGenerator {
public:
    explicit ExportGenerator(ExportOptions options) : opt_(std::move(options)), rng_(opt_.seed) {
        if (opt_.analytic_per_subgroup > 999 || opt_.subgroups > 99 || opt_.groups_per_class > 9)
            throw std::invalid_argument("chart too wide for its code pattern");
        build_chart();
    }

    // Writes the export in pieces through sink(std::string_view).
    template <class Sink>
    ExportStats write(Sink&& sink) {
        rng_ = Rng(opt_.seed);
        ExportStats stats;
        Out<Sink> out{sink, stats, {}};
        header_records(out);
        chart_records(out);
        history_records(out);
        journal_records(out);
        out.line("|H|" + std::string(kOpening) + "|");
        out.line("|I|" + std::string(kClosing) + "|");
        out.flush();
        stats.accounts = static_cast<long>(accounts_.size());
        for (const Account& a : accounts_) stats.analytic += a.analytic;
        return stats;
    }

    // Writes the referential chart: one 110-column line per referential
    // code of the chart, in dotted form.
    template <class Sink>
    long write_referential(Sink&& sink) {
        ExportStats ignored;
        Out<Sink> out{sink, ignored, {}};
        long n = 0;
        for (const Account& a : accounts_) {
            if (a.ref.empty() || !a.first_of_ref) continue;
            std::string line;
            put_fixed(line, dotted(a.ref), 20);
            put_fixed(line, "REFERENCIAL " + a.description, 50);
            put_fixed(line, dotted(a.ref.substr(0, 5)), 20);
            put_fixed(line, nature(a), 2);
            put_fixed(line, a.cls == 3 ? "A1" : a.cls == 4 ? (a.group % 2 ? "D2" : "C1") : "", 2);
            put_fixed(line, "01012014", 8);
            put_fixed(line, "", 8);
            out.line(line);
            ++n;
        }
        out.flush();
        return n;
    }

    ExportStats write_file(const std::string& path) {
        File f(path);
        return write([&](std::string_view piece) { f.put(piece); });
    }
    long write_referential_file(const std::string& path) {
        File f(path);
        return write_referential([&](std::string_view piece) { f.put(piece); });
    }

private:
    static constexpr std::string_view kOpening = "900";  // history of the opening entries
    static constexpr std::string_view kClosing = "901";  // history of the closing entries

    struct Account {
        std::string code;
        std::string parent;
        std::string description;
        std::string ref;  // referential code without dots; analytic accounts only
        int level = 1;
        int cls = 1;      // 1 assets, 2 liabilities and equity, 3 revenue, 4 expenses
        int group = 1;
        bool analytic = false;
        bool first_of_ref = false;  // the first account of its referential code
    };

    // splitmix64: small, fast and the same everywhere.
    struct Rng {
        explicit Rng(std::uint64_t seed) : s(seed) {}
        std::uint64_t next() {
            std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            return z ^ (z >> 31);
        }
        long below(long n) { return static_cast<long>(next() % static_cast<std::uint64_t>(n)); }
        std::uint64_t s;
    };

    // Collects lines and hands them to the sink in pieces of about 1 MiB.
    template <class Sink>
    struct Out {
        Sink& sink;
        ExportStats& stats;
        std::string buf;
        void line(std::string_view l) {
            buf.append(l);
            buf.append("\r\n");
            ++stats.lines;
            if (buf.size() >= (1u << 20)) flush();
        }
        void flush() {
            if (buf.empty()) return;
            stats.bytes += buf.size();
            sink(std::string_view(buf));
            buf.clear();
        }
    };

    struct File {
        explicit File(const std::string& path) : f(std::fopen(path.c_str(), "wb")) {
            if (!f) throw std::runtime_error("cannot create " + path);
        }
        ~File() { std::fclose(f); }
        void put(std::string_view piece) {
            if (std::fwrite(piece.data(), 1, piece.size(), f) != piece.size())
                throw std::runtime_error("write failed");
        }
        std::FILE* f;
    };

    static std::string two(int n) {
        std::string s = std::to_string(n);
        return s.size() < 2 ? "0" + s : s;
    }
    static std::string three(int n) {
        std::string s = std::to_string(n);
        while (s.size() < 3) s.insert(s.begin(), '0');
        return s;
    }
    static void put_fixed(std::string& line, std::string_view v, std::size_t width) {
        const std::size_t n = v.size() < width ? v.size() : width;
        line.append(v.substr(0, n));
        line.append(width - n, ' ');
    }
    // The dotted form of a referential code: a point before characters 2,
    // 4, 6, 8, 10 and 12.
    static std::string dotted(std::string_view code) {
        std::string out;
        for (std::size_t i = 0; i < code.size(); ++i) {
            const std::size_t pos = i + 1;
            if (pos >= 2 && pos <= 12 && pos % 2 == 0) out += '.';
            out += code[i];
        }
        return out;
    }
    // Assets, liabilities, equity (the last group of class 2) and results.
    std::string nature(const Account& a) const {
        if (a.cls == 2 && a.group == opt_.groups_per_class) return "03";
        return a.cls == 1 ? "01" : a.cls == 2 ? "02" : "04";
    }
    static std::string amount_text(std::int64_t cents) {
        std::string s = std::to_string(cents / 100);
        s += ',';
        s += two(static_cast<int>(cents % 100));
        return s;
    }
    static std::string date_text(int day, int month) {
        return two(day) + two(month) + "2019";
    }

    void build_chart() {
        static const char* const kClassNames[] = {"ATIVO", "PASSIVO E PATRIMONIO LIQUIDO",
                                                  "RECEITAS", "CUSTOS E DESPESAS"};
        static const char* const kWords[] = {"CAIXA",     "BANCOS",   "CLIENTES", "ESTOQUES",
                                             "FORNECEDORES", "SALARIOS", "IMPOSTOS", "ALUGUEIS",
                                             "VENDAS",    "SERVICOS", "ENERGIA",  "FRETES"};
        for (int cls = 1; cls <= 4; ++cls) {
            const std::string c1 = std::to_string(cls);
            accounts_.push_back({c1, "", kClassNames[cls - 1], "", 1, cls, 0, false, false});
            if (cls == 2 && opt_.groups_per_class < 2)
                throw std::invalid_argument("class 2 needs a liability group and an equity group");
            for (int g = 1; g <= opt_.groups_per_class; ++g) {
                const std::string c2 = c1 + "." + std::to_string(g);
                accounts_.push_back({c2, c1, std::string(kClassNames[cls - 1]) + " GRUPO " + std::to_string(g),
                                     "", 2, cls, g, false, false});
                for (int s = 1; s <= opt_.subgroups; ++s) {
                    const std::string c3 = c2 + "." + two(s);
                    accounts_.push_back({c3, c2, "SUBGRUPO " + c3, "", 3, cls, g, false, false});
                    for (int a = 1; a <= opt_.analytic_per_subgroup; ++a) {
                        const int r = (a - 1) % 20 + 1;  // 20 referential codes per subgroup
                        Account acc{c3 + "." + three(a), c3,
                                    std::string(kWords[(a + s + g) % 12]) + " " + three(a), "",
                                    4, cls, g, true, a <= 20};
                        acc.ref = c1 + two(g) + two(s) + two(r);
                        accounts_.push_back(std::move(acc));
                        analytic_.push_back(accounts_.size() - 1);
                        if (cls >= 3) result_.push_back(accounts_.size() - 1);
                        else if (cls == 1) assets_.push_back(accounts_.size() - 1);
                    }
                }
            }
        }
        // The first two analytic accounts of equity take the opening
        // balances (capital) and the closed results.
        std::vector<std::size_t> equity;
        for (std::size_t i : analytic_)
            if (accounts_[i].cls == 2 && accounts_[i].group == opt_.groups_per_class) equity.push_back(i);
        if (equity.size() < 2) throw std::invalid_argument("the chart needs two analytic equity accounts");
        equity_capital_ = equity[0];
        equity_result_ = equity[1];
    }

    template <class O>
    void header_records(O& out) {
        out.line("|A|EMPRESA DE TESTE DE DESEMPENHO LTDA|12345678000195|SAO PAULO|SP|"
                 "123456789012|||35212345678|0|15032010|15032010|3550308|");
        out.line("|B|JOAO DA SILVA DIRETOR|12345678909|203|");
        out.line("|C|MARIA CONTADORA|98765432100|900|SP123456|maria@exemplo.com.br|1133334444|SP|"
                 "SP/2010/001|01012010|");
        out.line("|D|01012019|31122019|" + opt_.book_type + "|1|DIARIO GERAL|" + opt_.assessment +
                 "|0|0||");
    }

    template <class O>
    void chart_records(O& out) {
        for (const Account& a : accounts_)
            out.line("|E|" + a.code + "|" + a.description + "|" + (a.analytic ? "A" : "S") + "|" +
                     a.parent + "|" + std::to_string(a.level) + "|" + a.ref + "|" + nature(a) +
                     "|01012019|");
    }

    template <class O>
    void history_records(O& out) {
        static const char* const kTexts[] = {"VENDA A VISTA", "PAGAMENTO A FORNECEDOR",
                                             "RECEBIMENTO DE CLIENTE", "FOLHA DE PAGAMENTO",
                                             "TARIFA BANCARIA", "COMPRA DE MERCADORIAS"};
        for (int h = 1; h <= opt_.histories; ++h)
            out.line("|F|" + three(h) + "|" + kTexts[h % 6] + " " + three(h) + "|");
        out.line("|F|" + std::string(kOpening) + "|SALDO DE ABERTURA|");
        out.line("|F|" + std::string(kClosing) + "|ENCERRAMENTO DO EXERCICIO|");
    }

    template <class O>
    void g_line(O& out, std::string& line, long entry, const std::string& date, std::size_t debit,
                std::size_t credit, std::string_view history, std::int64_t cents,
                std::string_view complement) {
        line.assign("|G|");
        line += std::to_string(entry);
        line += '|';
        line += date;
        line += '|';
        if (debit != kNone) line += accounts_[debit].code;
        line += '|';
        if (credit != kNone) line += accounts_[credit].code;
        line += '|';
        line += history;
        line += '|';
        line += amount_text(cents);
        line += '|';
        line += complement;
        line += '|';
        out.line(line);
        ++out.stats.journal_lines;
        if (debit != kNone && accounts_[debit].cls >= 3) balance_[debit] += cents;
        if (credit != kNone && accounts_[credit].cls >= 3) balance_[credit] -= cents;
    }

    std::size_t pick_analytic() { return analytic_[static_cast<std::size_t>(rng_.below(static_cast<long>(analytic_.size())))]; }
    std::string pick_history() { return three(static_cast<int>(rng_.below(opt_.histories)) + 1); }
    std::int64_t pick_cents() { return 1000 + rng_.below(2'000'000); }
    std::string complement() {
        static const char* const kParts[] = {"NF ", "DUPLICATA ", "RECIBO ", "CHEQUE ", ""};
        const long k = rng_.below(5);
        if (k == 4) return std::string();
        return kParts[k] + std::to_string(100000 + rng_.below(900000)) + " PARCEIRO " +
               three(static_cast<int>(rng_.below(999)) + 1);
    }

    template <class O>
    void journal_records(O& out) {
        balance_.assign(accounts_.size(), 0);
        std::string line;
        long entry = 0;

        // Opening entries: every asset account against the capital account.
        const long opening = std::min<long>(static_cast<long>(assets_.size()), opt_.journal_lines / 100);
        const std::string first_day = date_text(1, 1);
        for (long i = 0; i < opening; ++i)
            g_line(out, line, ++entry, first_day, assets_[static_cast<std::size_t>(i)], equity_capital_,
                   kOpening, pick_cents() * 10, "SALDO INICIAL");

        // Regular entries spread over the days of the year; the last day also
        // carries the closing entries, one per result account.
        const long closing = static_cast<long>(result_.size());
        const long regular = std::max<long>(0, opt_.journal_lines - opening - closing);
        static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        long done = 0;
        int day_of_year = 0;
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= kDays[month - 1]; ++day) {
                ++day_of_year;
                const std::string date = date_text(day, month);
                const long quota = regular * day_of_year / 365;
                while (done < quota) {
                    if (rng_.below(10) < 6 || quota - done < 6) {
                        std::size_t d = pick_analytic(), c = pick_analytic();
                        if (c == d) c = analytic_[(c + 1) % analytic_.size()];
                        g_line(out, line, ++entry, date, d, c, pick_history(), pick_cents(), complement());
                        ++done;
                    } else {
                        done += one_sided_group(out, line, ++entry, date);
                    }
                }
            }
        }

        // Closing entries: each result account's balance against the result account of equity.
        const std::string last_day = date_text(31, 12);
        for (std::size_t idx : result_) {
            const std::int64_t b = balance_[idx];
            if (b > 0) g_line(out, line, ++entry, last_day, equity_result_, idx, kClosing, b, "ENCERRAMENTO");
            else if (b < 0) g_line(out, line, ++entry, last_day, idx, equity_result_, kClosing, -b, "ENCERRAMENTO");
        }
    }

    // One entry of one-sided lines: 1 to 3 debit lines and 1 to 3 credit
    // lines of equal totals, so every day's one-sided sums balance.
    template <class O>
    long one_sided_group(O& out, std::string& line, long entry, const std::string& date) {
        const int debits = 1 + static_cast<int>(rng_.below(3));
        const int credits = 1 + static_cast<int>(rng_.below(3));
        const std::string history = pick_history();
        const std::string text = complement();
        std::int64_t total = 0;
        for (int i = 0; i < debits; ++i) {
            const std::int64_t cents = pick_cents();
            total += cents;
            g_line(out, line, entry, date, pick_analytic(), kNone, history, cents, text);
        }
        std::int64_t left = total;
        for (int i = 0; i < credits; ++i) {
            const std::int64_t cents = i + 1 == credits ? left : left / (credits - i) + (i == 0 ? 7 : -3);
            left -= cents;
            g_line(out, line, entry, date, kNone, pick_analytic(), history, cents, text);
        }
        return debits + credits;
    }

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    ExportOptions opt_;
    Rng rng_;
    std::vector<Account> accounts_;
    std::vector<std::size_t> analytic_, result_, assets_;
    std::vector<std::int64_t> balance_;  // result accounts, in cents, debit positive
    std::size_t equity_capital_ = 0, equity_result_ = 0;
};

}  // namespace sped::bench
