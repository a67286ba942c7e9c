#pragma once

#include "core/lists/ListDefinition.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The condition choices of the rental-family order lists and analyses, declared once. Each list
// (rental query, pickup worklist, return visits, overdue list, the analyses) names the choices it
// offers, in its own order, in an OrderConditionTable; ApplyOrderConditions fills the list's
// definition from it. A caption not in the shared table is a programming error (Q_ASSERT) and is
// left out in release builds.
namespace documents {

struct OrderConditionTable {
    // Date kinds by caption ("租赁日期" a.CarDate ... "退押日期" a.TuiyaDate, "制单日期" a.CarDate,
    // "下次收款日期" a.NextSKDate;
    // the reservations' "预约日期" ... "退定金日期"; the affiliation contracts' "合同日期", "终止日期").
    QStringList dates;
    // Person kinds by caption ("制单员" ... "回访员", "收银员"; the reservations' "确认员", "取消员",
    // "退定金员"; the affiliation contracts' "终止员", "最后结算员").
    QStringList persons;
    // Status items by caption ("未取车" ... "已作废", "即将到期"; the reservations' "未租赁" ...
    // "未定金转租金", and their "即将到期" under the key "预约即将到期"; the affiliation contracts'
    // "未终止" ... "其他付款已付").
    QStringList states;
    // Text filters by control name ("CarCode" ... "TeshuNote", "HuifangResult"), in panel order.
    QStringList texts;
    // Filters worded the list's own way, put in place of the shared filter of the same name.
    QVector<core::TextFilter> textsWorded;
    // Other fields by caption ("证件号码" ... "预约号").
    QStringList otherFields;
};

void ApplyOrderConditions(core::ListDefinition& d, const OrderConditionTable& table);

// The shared choices, for lists that add one of their own beside them.
QVector<core::DateKind> OrderDateKinds(const QStringList& captions);
QVector<core::PersonKind> OrderPersonKinds(const QStringList& captions);
QVector<core::StatusItem> OrderStatusItems(const QStringList& keys);
QVector<core::TextFilter> OrderTextFilters(const QStringList& names);
QVector<core::OtherField> OrderOtherFields(const QStringList& captions);

// Orders are never void in lists and analyses that leave void orders out, unless the operator
// asks for the void ones (the status item "已作废" lifts this condition).
extern const QString kNotVoidCondition;
// The tool bar's "含长租数据": unticked leaves long-term orders out.
core::CheckFilter LongTermCheck();
// The tool bar's "含作废数据" (a reservation list's "含取消数据"), unticked at first: unticked
// leaves void documents out.
core::CheckFilter VoidCheck(const QString& caption);

// The usual sets, in the order the rental lists show them.
namespace conditions {
// 租赁日期 ... 退押日期 (12).
QStringList RentalDates();
// 制单员 ... 回访员 (14).
QStringList RentalPersons();
// 未取车 ... 已作废 (21).
QStringList RentalStates();
// 单 据 号 ... 特殊要求 and 回访结果.
QStringList RentalTexts();
// 证件号码 ... 违章情况 (20).
QStringList RentalOtherFields();
// 计费模式 offering the billing modes of time-share orders and reservations only.
core::TextFilter TimeShareQixianType();
// The long-term lists' sets: 租赁日期 ... 退押日期 and 下次收款日期 (11); 制单员 ... 回访员 with
// 验车员 (12); the rental states without 有续租 and 有报停 (19); the rental texts with 合同编号 and a
// 期限模式 offering 包月 and 包年 (LongTermTextsWorded); 证件号码 ... 担保公司 and 还车说明 ...
// 违章情况 (17).
QStringList LongTermDates();
QStringList LongTermPersons();
QStringList LongTermStates();
QVector<core::TextFilter> LongTermTextsWorded();
QStringList LongTermOtherFields();
// The reservation lists' filters: 单 据 号 ... 特殊要求, with 计费模式 and 燃油充电 worded their way.
QStringList ReservationTexts();
QVector<core::TextFilter> ReservationTextsWorded();
// 证件号码 ... 担保公司, 取消原因, 退定金说明, 取车地址, 还车地址.
QStringList ReservationOtherFields();
} // namespace conditions

} // namespace documents
