#pragma once

#include <QString>

// Income and expense documents (qtsk): other income, other expense, expense application and
// expense reimbursement. One editor and one list serve the four kinds, each kind giving its
// words, lists, series, rights and money booking from one table.
namespace finance {

// qtsk.InOutType.
enum QtskKind : int {
    QtskOtherIncome = 0,    // 其他收入
    QtskOtherExpense = 1,   // 其他费用
    QtskApplication = 2,    // 费用申请
    QtskReimbursement = 3,  // 费用报销
};

// qtsk.InOutFlags: bits are only ever added. Booked records that the approval wrote a ledger
// row, so the reversal books the counter-entry exactly when the approval booked money.
enum QtskFlag : int { QtskPrinted = 1, QtskApproved = 2, QtskReversed = 4, QtskBooked = 8 };

// The list rights are rightBase + one of these; the editor's 保存打印 needs the print right.
inline constexpr int kQtskAdd = 1, kQtskEdit = 2, kQtskDelete = 3, kQtskPrint = 4, kQtskApprove = 5,
                     kQtskReverse = 6;

struct QtskKindInfo {
    int kind;
    const char16_t* caption;      // "费用报销": editor, list, log menu
    const char* editForm;         // "TFrmFyBaoxiaoEdit"
    const char* listForm;         // "TFrmFyBaoxiao", also the feature key
    int series;                   // numbering series of the document number
    int titleList;                // dictionary list of SKtite
    bool hasDocumentType;         // Danjutype from dictionary list 10
    bool hasDeduction;            // DikouMoneys and SjbxMoneys
    const char16_t* codeLabel;    // "付款单号"
    const char16_t* sellManLabel; // "报 销 人"
    const char16_t* zdManLabel;   // "经 办 人"
    bool operatorIsSellMan;       // a new document preselects the operator as SellMan, else as ZDMan
    const char16_t* dateWord;     // "报销日期"
    const char16_t* titleWord;    // "报销名称"
    const char16_t* contentWord;  // "报销内容"
    const char16_t* amountWord;   // "报销金额"
    const char16_t* wayWord;      // "付款方式"
    int rightBase;                // 501000
    const char16_t* templateName; // "费用报销单.rmf"
    const char* gridSection;      // "DBGrid1_FeeBaoxiao"
    const char16_t* firstDateKind;
    const char16_t* selfApproval; // refused when the operator approves his own document
    int approvalSwitch;           // Sysbase switch that books the money on approval
    int ledgerKind;               // FinSyInfo.SyType of the booked row

    bool isReceipt() const { return kind == QtskOtherIncome; }
    int right(int action) const { return rightBase + action; }
    // The column of the amount booked: the amount paid out on reimbursements.
    QString amountColumn() const;
    QString captionText() const { return QString::fromUtf16(caption); }
    // "其他收入收款", "费用报销付款"; with `reversal` "其他收入红冲收款" ...
    QString summary(bool reversal) const;
    // The message when the money dialog of an approval or a reversal was not saved.
    QString moneyCancelled() const;
};

// The row of a kind (0 to 3).
const QtskKindInfo& qtskKind(int kind);

} // namespace finance
