// Seeks of whole keys and of shorter texts (codes without their padding) in
// an index sought many times between changes (the lookups of the checks and
// the writers): they must find exactly what a binary search finds, the first
// record in index order whose key begins with the text, also after appends,
// key writes and pack change the index.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/text.h"
#include "support/test_support.h"
#include "table/table.h"

namespace sped::table {
namespace {

constexpr FieldType C = FieldType::Text;
constexpr FieldType N = FieldType::Number;

const TableDef kChart{"chart.dad", 15, {{"code", C, 6}, {"kind", N, 3}}, "", ""};

class WholeKeySeek : public ::testing::TestWithParam<const char*> {
protected:
    test::TempDir dir;
    const CodePage& cp = CodePage::for_language(GetParam());
    Table t{kChart, cp};
    Field code = t.field("code");
    Field kind = t.field("kind");
    std::vector<std::string> keys;  // by record number - 1, as stored (padded)
    std::vector<bool> gone;         // deleted and packed away
    unsigned seed = 777;

    unsigned rnd(unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    }
    // Codes with shared prefixes, duplicates, blanks and bytes above 0x7F,
    // which collate differently under the two code pages.
    std::string random_code() {
        static const char* const parts[] = {"1", "1.", "1.0", "2.1", "\xB5", "a", "A", " 1", ""};
        std::string s = parts[rnd(9)];
        s += parts[rnd(9)];
        return s.substr(0, 6);
    }
    void append(const std::string& c) {
        t.append();
        t.set(code, c);
        t.set(kind, static_cast<double>(keys.size() % 7));
        keys.push_back(pad(c, 6));
    }
    bool before(long a, long b) const {
        for (std::size_t i = 0; i < 6; ++i) {
            const unsigned char wa = cp.weight(static_cast<unsigned char>(keys[a - 1][i]));
            const unsigned char wb = cp.weight(static_cast<unsigned char>(keys[b - 1][i]));
            if (wa != wb) return wa < wb;
        }
        return a < b;
    }
    // The first record in index order whose key begins with the text, 0
    // for none.
    long model_seek(const std::string& text) const {
        long best = 0;
        for (long r = 1; r <= static_cast<long>(keys.size()); ++r) {
            if (text.size() > 6 || keys[r - 1].compare(0, text.size(), text) != 0) continue;
            if (best == 0 || before(r, best)) best = r;
        }
        return best;
    }
    // Many seeks of whole keys, of codes without their trailing blanks and
    // of texts one byte too long, enough for the index to find its lookups
    // worth remembering, each checked against the model.
    void seek_many(const char* when) {
        for (int i = 0; i < 900; ++i) {
            const std::string c = random_code();
            const std::string whole = i % 3 == 0   ? pad(c, 6)
                                      : i % 3 == 1 ? std::string(trim_right(c))
                                                   : pad(c, 6) + c.substr(0, 1);
            const long want = model_seek(whole);
            ASSERT_EQ(t.seek(whole), want != 0) << when << " [" << whole << "]";
            ASSERT_EQ(t.found(), want != 0);
            if (want != 0) {
                ASSERT_EQ(t.recno(), want) << when << " [" << whole << "]";
                ASSERT_EQ(t.text(code), trim_right(keys[want - 1]));
            } else {
                ASSERT_TRUE(t.eof());
            }
        }
        // A shorter text is still a prefix seek, a longer one never matches.
        ASSERT_TRUE(t.seek("") == !keys.empty());
        ASSERT_FALSE(t.seek(keys.empty() ? std::string(7, 'x') : keys[0] + " "));
    }
};

TEST_P(WholeKeySeek, FindsTheFirstOfItsKeyThroughEveryChange) {
    for (int i = 0; i < 300; ++i) append(random_code());
    t.create_index("chart", code);
    seek_many("after create_index");

    // Appends enter the order, after the equal keys of earlier records.
    for (int i = 0; i < 40; ++i) append(random_code());
    seek_many("after appends");

    // A key write moves its record; the found record must move with it.
    for (int i = 0; i < 40; ++i) {
        const long r = static_cast<long>(rnd(static_cast<unsigned>(keys.size()))) + 1;
        t.go_to(r);
        const std::string c = random_code();
        t.set(code, c);
        keys[r - 1] = pad(c, 6);
        seek_many("after a key write");
    }

    // Pack renumbers the records and rebuilds the index.
    for (long r = 1; r <= static_cast<long>(keys.size()); r += 3) {
        t.go_to(r);
        t.mark_deleted();
    }
    t.pack();
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (i % 3 != 0) kept.push_back(keys[i]);
    keys = kept;
    seek_many("after pack");

    t.zap();
    keys.clear();
    seek_many("after zap");
}

INSTANTIATE_TEST_SUITE_P(CodePages, WholeKeySeek, ::testing::Values("en-US", "pt-BR"));

}  // namespace
}  // namespace sped::table
