// ABREBLOCO: the block tables and the referential chart as the parser and
// the readers find them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/tables.h"
#include "input/loading.h"
#include "load_fixture.h"

namespace sped::test {
namespace {

std::string ref_line(std::string code, std::string descri, std::string rest = "") {
    code.resize(20, ' ');
    descri.resize(50, ' ');
    return code + descri + rest;
}

TEST(Abrebloco, WithoutReferentialFileTheChartIsEmpty) {
    LoadFixture f;
    ABREBLOCO(f.run);
    EXPECT_EQ(f.run.ws.current_area(), 20);
    EXPECT_EQ(f.rows('P'), 0);
    EXPECT_FALSE(f.block('P').seek("1"));
    EXPECT_TRUE(f.window.events.empty());
}

TEST(Abrebloco, ReferentialFileCutIntoFixedColumns) {
    LoadFixture f;
    const std::string full =
        ref_line("1.01.01", "CAIXA", "1.01" + std::string(16, ' ') + "02" + "A1" + "05012019" + "31122019");
    const std::string longer = ref_line("1.01.02", "BANCOS", std::string(40, '9') + "TAIL");
    write_file(f.dir.path() / "pr_sped.ref",
               full + "\r\n" + "2.01" + "\r\n" + "\r\n" + longer + "\r\n");
    ABREBLOCO(f.run);
    table::Table& pr = f.block('P');
    ASSERT_EQ(pr.count(), 4);
    pr.set_order(0);
    pr.go_to(1);
    EXPECT_EQ(pr.text(pr.field("prconta")), "1.01.01");
    EXPECT_EQ(pr.text(pr.field("prdescri")), "CAIXA");
    EXPECT_EQ(pr.text(pr.field("prpai")), "1.01");
    EXPECT_EQ(pr.text(pr.field("prnatu")), "02");
    EXPECT_EQ(pr.text(pr.field("fdemos")), "A1");
    EXPECT_EQ(pr.text(pr.field("prinicio")), "05012019");
    EXPECT_EQ(pr.text(pr.field("prfinal")), "31122019");
    pr.go_to(2);  // a short line leaves the rest blank
    EXPECT_EQ(pr.text(pr.field("prconta")), "2.01");
    EXPECT_EQ(pr.text(pr.field("prdescri")), "");
    pr.go_to(3);  // an empty line is a blank row, not skipped
    EXPECT_EQ(pr.text(pr.field("prconta")), "");
    pr.go_to(4);  // beyond the 110th character nothing is kept
    EXPECT_EQ(pr.text(pr.field("prfinal")), "99999999");
}

TEST(Abrebloco, ReferentialSeekFindsTheFirstOfEqualCodesAndOnlyDottedCodes) {
    LoadFixture f;
    write_file(f.dir.path() / "pr_sped.ref",
               ref_line("3.01.01", "PRIMEIRA") + "\n" + ref_line("10101", "SEM PONTOS") + "\n" +
                   ref_line("3.01.01", "SEGUNDA") + "\n");
    ABREBLOCO(f.run);
    table::Table& pr = f.block('P');
    ASSERT_TRUE(pr.seek(std::string("3.01.01") + std::string(13, ' ')));
    EXPECT_EQ(pr.text(pr.field("prdescri")), "PRIMEIRA");
    EXPECT_FALSE(pr.seek(std::string("1.01.01") + std::string(13, ' ')));
}

TEST(Abrebloco, ReplacesTheFilesOfAnEarlierRun) {
    LoadFixture f;
    f.load("|H|1|\r\n|H|2|\r\n");
    ASSERT_EQ(f.rows('H'), 2);
    f.run.ws.close_all();
    ABREBLOCO(f.run);
    EXPECT_EQ(f.rows('H'), 0);
    EXPECT_EQ(f.rows('G'), 0);
}

// BLOCO_E and BLOCO_F read in code order and BLOCO_G in date order as soon
// as the parse is over, rows of one key in export order; record order
// stays export order.
TEST(Abrebloco, IndexedBlocksReadInKeyOrder) {
    LoadFixture f;
    f.load("|E|2|PASSIVO|S||1||02|01012019|\r\n"
           "|E|1.1|CIRCULANTE|S|1|2||01|01012019|\r\n"
           "|E|1|ATIVO|S||1||01|01012019|\r\n"
           "|F|002|B|\r\n"
           "|F|001|A|\r\n"
           "|G|1|03012019|1||001|1,00|a|\r\n"
           "|G|2|02012019|1||001|1,00|b|\r\n"
           "|G|3|03012019|1||001|1,00|c|\r\n"
           "|G|4|xx|1||001|1,00|d|\r\n");
    EXPECT_EQ(f.column('E', "campo02"), (std::vector<std::string>{"1", "1.1", "2"}));
    EXPECT_EQ(f.column('F', "campo02"), (std::vector<std::string>{"001", "002"}));
    EXPECT_EQ(f.column('G', "campo08"), (std::vector<std::string>{"d", "b", "a", "c"}));
    f.block('G').set_order(0);
    EXPECT_EQ(f.column('G', "campo08"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_TRUE(f.block('E').seek("1.1"));
    EXPECT_EQ(f.block('E').recno(), 2);
}

}  // namespace
}  // namespace sped::test
