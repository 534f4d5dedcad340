#pragma once
// The coded rules of blocks A to I as data: code, field, test and text of
// every rule that looks at one field of the row under test, and the texts of
// the rules that compare more than one field or look a code up elsewhere.
// The texts are stored and written byte for byte; all are plain ASCII except
// 006 (byte 0xE3) and 041 (bytes 0x87 and 0x84).
#include <string_view>

namespace sped::validation {

// What makes a one-field rule fail.
enum class Test {
    Empty,      // the value is empty: a blank text, the number 0, the empty date
    NotInList,  // the text is empty or the whole padded field is not part of the list
};

// In which kind of run a rule applies.
enum class Applies { Always, EcdRun, FcontRun };

struct FieldRule {
    std::string_view code;
    std::string_view field;
    Test test;
    std::string_view list;  // NotInList only
    std::string_view text;
    Applies applies = Applies::Always;
};

// Block A, first row only.
inline constexpr FieldRule kArchivingDate{"031", "campo11", Test::Empty, "",
                                          "Falta Data de Arquivamento dos Atos Constitutivos",
                                          Applies::EcdRun};

// Block B, every row, in this order.
inline constexpr FieldRule kSignatoryRules[] = {
    {"006", "campo03", Test::Empty, "", "CNPJ/CPF do Signatario n\xE3" "o informado"},
    {"007", "campo04", Test::NotInList,
     "001*203*204*205*206*207*220*222*223*226*309*312*313*315*801*900*999",
     "Codigo de qualificacao do assinante nao informado"},
};

// Block C, every row, in this order.
inline constexpr FieldRule kAccountantRules[] = {
    {"008", "campo03", Test::Empty, "", "CPF do Contador nao informado"},
    {"009", "campo04", Test::NotInList, "900", "Codigo de qualificacao do contador nao informado"},
    {"010", "campo05", Test::Empty, "", "Inscricao no Conselho nao informada."},
    {"050", "campo06", Test::Empty, "", "Email do Contador nao Informado."},
    {"051", "campo07", Test::Empty, "", "Telefone do Contador nao Informado."},
    {"052", "campo08", Test::Empty, "", "UF do Contador nao Informado."},
    {"053", "campo09", Test::Empty, "", "NO Sequencial CRC do Contador nao Informado."},
    {"054", "campo10", Test::Empty, "", "Data Habilitacao do Contador nao Informado."},
};

// Block D.
inline constexpr FieldRule kBookType{"011", "campo04", Test::NotInList, "GBT",
                                     "Identificador da forma de escrituracao contabil",
                                     Applies::EcdRun};
inline constexpr std::string_view kPeriodCode = "012";
inline constexpr std::string_view kPeriodStartText = "Data inicial invalida";
inline constexpr std::string_view kPeriodEndText = "Data Final invalida";
inline constexpr FieldRule kAssessmentType{"041", "campo07", Test::NotInList, "TA",
                                           "Deve ser informado T ou A, na Apura\x87\x84" "o",
                                           Applies::FcontRun};

// Block E, in row order: code, type, level, the two parent texts, nature,
// then the parent lookup.
inline constexpr FieldRule kAccountCode{"014", "campo02", Test::Empty, "",
                                        "Codigo da Conta nao informado"};
inline constexpr FieldRule kAccountType{"015", "campo04", Test::NotInList, "SA",
                                        "Indicador do tipo de conta"};
inline constexpr FieldRule kAccountLevel{"016", "campo06", Test::NotInList, "123456789",
                                         "Nivel da Conta Invalido"};
inline constexpr std::string_view kParentCode = "018";
inline constexpr std::string_view kParentMissingText =
    "Informe Codigo da Conta de Nivel Imediatamente Superior";
inline constexpr std::string_view kParentUndueText =
    "Codigo da Conta de Nivel Imediatamente Superior informada indevidamente";
inline constexpr FieldRule kAccountNature{"042", "campo08", Test::NotInList, "01*02*03*04*05*09",
                                          "Informe o Codigo da Natureza do Plano de Contas",
                                          Applies::FcontRun};
inline constexpr std::string_view kParentUnknownCode = "031";
inline constexpr std::string_view kParentUnknownText = "Conta Pai nao Cadastrada";

// Block F.
inline constexpr FieldRule kHistoryCode{"019", "campo02", Test::Empty, "",
                                        "Informe Codigo do Historio Padrao"};

// Block G, in row order: entry number, date, debit, credit, history,
// amount; the day balance when a date run ends.
inline constexpr FieldRule kEntryNumber{"020", "campo02", Test::Empty, "",
                                        "Informe a sequencia de lancamento"};
inline constexpr FieldRule kEntryDate{"020", "data", Test::Empty, "", "Informe uma Data Valida"};
inline constexpr std::string_view kUnknownAccountCode = "021";
inline constexpr std::string_view kUnknownDebitText = "Conta de Debito nao cadastrada";
inline constexpr std::string_view kUnknownCreditText = "Conta de Credito nao cadastrada";
inline constexpr std::string_view kSyntheticCode = "022";
inline constexpr std::string_view kSyntheticText = "Lancamento em conta Sintetica";
inline constexpr std::string_view kUnknownHistoryCode = "023";
inline constexpr std::string_view kUnknownHistoryText = "Historico Padrao Nao Cadastrado";
inline constexpr FieldRule kAmountZero{"024", "campo07", Test::Empty, "", "Valor deve ser informado"};
inline constexpr std::string_view kNegativeCode = "030";
inline constexpr std::string_view kNegativeText = "Valor deve ser positivo";
inline constexpr std::string_view kDayBalanceCode = "025";
inline constexpr std::string_view kDayBalanceText = "Possui diferenca de Valores no dia ";
inline constexpr std::string_view kDayBalanceDebit = " Debito = ";
inline constexpr std::string_view kDayBalanceCredit = " e Credito = ";

// Blocks H and I.
inline constexpr std::string_view kListedHistoryCode = "026";
inline constexpr std::string_view kListedHistoryText = "Historico Padrao Nao Cadastrado";

}  // namespace sped::validation
