/*
 * Holds the one table of the four income and expense kinds and answers lookups into it. The
 * editor, list and print read a kind's words, forms, series, rights, template and ledger booking
 * through qtskKind, and the row's helpers build the booked column, the summary and the cancel
 * message from it.
 */
#include "finance/QtskKinds.h"

#include "finance/Receipt.h"

#include <iterator>

namespace finance {

namespace {

// Rows sit in QtskKind order, so a kind's value is its index, which qtskKind relies on.
const QtskKindInfo kKinds[] = {
    {QtskOtherIncome, u"其他收入", "TFrmShouRuEdit", "TFrmShouRu", 10, 8, true, false, u"收款单号", u"经 办 人",
     u"收 款 人", true, u"收款日期", u"收款名称", u"收款内容", u"收款金额", u"收款方式", 500300, u"其他收入单.rmf",
     "DBGrid1_qtsr", u"制单日期", u"不能审核经办人为自己的单据!", 10, SyKindOtherIncome},
    {QtskOtherExpense, u"其他费用", "TFrmFeiyongEdit", "TFrmFeiyong", 11, 9, true, false, u"付款单号", u"经 办 人",
     u"付 款 人", true, u"付款日期", u"费用名称", u"付款内容", u"付款金额", u"付款方式", 500400, u"其他费用单.rmf",
     "DBGrid1_qtfee", u"制单日期", u"不能审核经办人为自己的单据!", 10, SyKindOtherIncome},
    {QtskApplication, u"费用申请", "TFrmFyShenqingEdit", "TFrmFyShenqing", 17, 20, false, false, u"付款单号",
     u"申 请 人", u"经 办 人", false, u"申请日期", u"申请名称", u"申请内容", u"申请金额", u"付款方式", 500900,
     u"费用申请单.rmf", "DBGrid1_FeeShenqing", u"申请日期", u"不能审核申请人为自己的单据!", 11, SyKindApplication},
    {QtskReimbursement, u"费用报销", "TFrmFyBaoxiaoEdit", "TFrmFyBaoxiao", 18, 21, false, true, u"付款单号",
     u"报 销 人", u"经 办 人", false, u"报销日期", u"报销名称", u"报销内容", u"报销金额", u"付款方式", 501000,
     u"费用报销单.rmf", "DBGrid1_FeeBaoxiao", u"报销日期", u"不能审核申请人为自己的单据!", 11, SyKindReimbursement},
};

} // namespace

const QtskKindInfo& qtskKind(int kind) {
    // A kind outside 0 to 3 falls back to row 0, other income, rather than reading past the table;
    // for example, 7 gives 其他收入.
    return kKinds[kind >= 0 && kind < int(std::size(kKinds)) ? kind : 0];
}

QString QtskKindInfo::amountColumn() const {
    return hasDeduction ? QStringLiteral("SjbxMoneys") : QStringLiteral("SKMoneys");
}

QString QtskKindInfo::summary(bool reversal) const {
    return captionText() + (reversal ? QStringLiteral("红冲") : QString()) +
           (isReceipt() ? QStringLiteral("收款") : QStringLiteral("付款"));
}

QString QtskKindInfo::moneyCancelled() const {
    return isReceipt() ? QStringLiteral("收款保存出错, 请检查原因！") : QStringLiteral("付款保存取消, 如需操作请重新保存！");
}

} // namespace finance
