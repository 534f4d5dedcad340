#include "records/format.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "common/cents.h"
#include "common/number.h"
#include "common/text.h"

namespace sped {

namespace {
bool stops_code(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

std::string FRETDATA(Date d) {
    std::string t;
    append_date_text(t, d);  // "dd/mm/yyyy"
    if (t.size() != 10) {
        std::string joined = t.substr(0, 2) + t.substr(3, 2) + t.substr(6, 4);
        return std::string(trim(joined));
    }
    const char joined[8] = {t[0], t[1], t[3], t[4], t[6], t[7], t[8], t[9]};
    return std::string(trim(std::string_view(joined, 8)));
}

bool near_whole_cents(double x, double& cents) {
    if (!(std::fabs(x) < 1e13)) return false;
    const double y = x * 100;
    const double n = std::nearbyint(y);
    if (!(std::fabs(y - n) < 0.25)) return false;
    cents = n;
    return true;
}

double round_cents(double x) {
    double n = 0;
    if (!near_whole_cents(x, n)) return round_dec(x, 2);
    return n == 0 ? 0.0 : n / 100;
}

namespace {
// "00" to "99", two characters each: the digits of a number are written two at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Writes the two digits of n (below 100) just before p; the new start.
char* put_pair(char* p, std::uint64_t n) {
    p -= 2;
    std::memcpy(p, kDigitPairs.data() + 2 * n, 2);
    return p;
}

// The whole cents' text in room: at least one digit before the decimal
// comma, two after.
std::string_view whole_cents_text(std::uint64_t whole, AmountText& room) {
    // Written from the end: two decimals, the comma, then the other digits.
    char* const end = room.bytes + sizeof room.bytes;
    char* p = put_pair(end, whole % 100);
    whole /= 100;
    *--p = ',';
    for (; whole >= 100; whole /= 100) p = put_pair(p, whole % 100);
    if (whole >= 10) p = put_pair(p, whole);
    else *--p = static_cast<char>('0' + whole);
    return std::string_view(p, static_cast<std::size_t>(end - p));
}
}  // namespace

std::string_view masc_val(double amount, AmountText& room) {
    // The whole cents, right-aligned in 20 by the number rule, trimmed. A
    // product within a quarter of a whole number (every amount of whole
    // cents, and sums of them) gives that number's digits, so they are
    // written at once.
    const double cents = std::fabs(amount) * 100;
    if (const double n = std::nearbyint(cents); cents < 1e15 && std::fabs(cents - n) < 0.25)
        return whole_cents_text(static_cast<std::uint64_t>(n), room);
    const std::string cents_text = num_text(cents, 20, 0);
    const std::string_view d = trim(cents_text);
    // At most 20 characters and the comma: they fit the room.
    std::string out;
    if (d.size() >= 3) {
        out.append(d.substr(0, d.size() - 2));
        out += ',';
        out.append(d.substr(d.size() - 2));
    } else if (d.size() == 2) {
        out += "0,";
        out.append(d);
    } else {
        out += "0,0";
        out.append(d);
    }
    std::memcpy(room.bytes, out.data(), out.size());
    return std::string_view(room.bytes, out.size());
}

std::string_view masc_cents(std::int64_t cents, AmountText& room) {
    // Below 9 * 10^14 cents the amount times 100 comes back within a fifth
    // of its whole cents, so the amount's text has the digits of the cents.
    constexpr std::uint64_t kExact = 900'000'000'000'000;
    const std::uint64_t whole =
        cents < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    if (whole >= kExact) return masc_val(amount_of(cents), room);
    return whole_cents_text(whole, room);
}

std::string MASC_VAL(double amount) {
    AmountText room;
    return std::string(masc_val(amount, room));
}

std::string_view FTIPOSALDO(double amount) { return amount < 0 ? "C" : "D"; }

std::string ZEROC(std::string_view text, long n) {
    if (n <= 0) return {};
    std::string filled(static_cast<std::size_t>(n), '0');
    filled += trim(text);
    return std::string(right(filled, n));
}

std::string POEPONTOPR(std::string_view code) {
    std::string out;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (stops_code(c)) break;
        const std::size_t position = i + 1;
        if (position % 2 == 0 && position <= 12) out += '.';
        out += c;
    }
    return out;
}

std::string JUNTARED(std::string_view mask, std::string_view code) {
    const std::string_view c = trim(code);
    std::string out;
    std::size_t j = 0;  // 0-based code position
    for (char m : mask) {
        if (m == '9') {
            if (j < c.size()) out += c[j];
            ++j;
        } else {
            out += '.';
        }
        if (j >= c.size() || stops_code(c[j])) break;
    }
    return out;
}

std::string_view FQUATEXTO(std::string_view code) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 17> kTexts{{
        {"001", "Signatario da ECD com e-CNPJ ou e-PJ"},
        {"203", "Diretor"},
        {"204", "Conselheiro Adm"},
        {"205", "Administrador"},
        {"206", "Administrador Grupo"},
        {"207", "Administrador Soc."},
        {"220", "Administrador Judicial PF"},
        {"222", "Administrador Judicial PJ"},
        {"223", "Administrador Judicial/Gestor"},
        {"226", "Gestor Judicial"},
        {"309", "Procurador"},
        {"312", "Inventariante"},
        {"313", "Liquidante"},
        {"315", "Interventor"},
        {"801", "Empresario"},
        {"900", "Contador"},
        {"999", "Outros"},
    }};
    for (const auto& [listed, text] : kTexts)
        if (equals(code, listed)) return text;
    return {};
}

}  // namespace sped
