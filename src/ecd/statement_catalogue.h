#pragma once
// The fixed catalogue of the income statement: the 49 statement items that a
// statement item code of the referential chart can name, the 17 groups that
// total them, and INIDEMO, which supplies their descriptions to a statement
// being built.
#include <array>
#include <string>
#include <string_view>

namespace sped::statement {

// A statement item: its code (the group letter and a digit), level,
// nature indicator ("R" revenue, "D" deduction, cost or expense), print
// position and description. The group of an item is its code's letter.
struct Item {
    std::string_view code;
    char nivel;
    char ind_vl;
    int sequencia;
    std::string_view nomedemo;
};

// A statement group: its letter, nature indicator, print position and
// description; every group line has level "2".
struct Group {
    char letter;
    char ind_vl;
    int sequencia;
    std::string_view nomedemo;
};

inline constexpr std::size_t kItemCount = 49;
inline constexpr std::size_t kGroupCount = 17;

// The items, by group; the groups in the order in which the statement adds
// their lines: A to J, L to P, then R before Q.
extern const std::array<Item, kItemCount> kItems;
extern const std::array<Group, kGroupCount> kGroups;

// The net-result line: level "1", indicator "R", position 170.
inline constexpr char kNetNivel = '1';
inline constexpr char kNetIndVl = 'R';
inline constexpr int kNetSequencia = 170;
inline constexpr std::string_view kProfit = "LUCRO";
inline constexpr std::string_view kLoss = "PREJUIZO";
inline constexpr std::string_view kNetSuffix = " LIQUIDO DO EXERCICIO";

// The position of the item whose code equals the two characters as stored
// (letters as they are, a blank counting), or -1.
int item_index(std::string_view code);

// The descriptions a statement carries while it is built, one per item and
// one per group, in catalogue order.
struct Descriptions {
    std::array<std::string, kItemCount> item;
    std::array<std::string, kGroupCount> group;
    void clear();
};

// Sets the description of every item and group from the catalogue.
void INIDEMO(Descriptions& texts);

}  // namespace sped::statement
