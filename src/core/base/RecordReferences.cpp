#include "core/base/RecordReferences.h"

#include "db/Connection.h"

namespace core {

namespace {
QStringList cols(std::initializer_list<const char*> names) {
    QStringList out;
    for (const char* n : names)
        out << QString::fromLatin1(n);
    return out;
}
} // namespace

const QVector<ReferenceColumns>& RecordReferences::department() {
    static const QVector<ReferenceColumns> refs = {
        {"Department", cols({"ParentID"}), QStringLiteral("下级部门")},
        {"DepartPeson", cols({"DepartID"}), QStringLiteral("人员信息")},
        {"DataGuanxia", cols({"DepartID"}), QStringLiteral("操作员门店权限或代金券使用门店")},
        {"CarRepInfo", cols({"DepartID"}), QStringLiteral("租赁、预约、长租或挂靠单据")},
        {"CarListInfo", cols({"DepartID", "ChuliDepartID"}), QStringLiteral("车辆档案")},
        {"CarFuzhuInfo", cols({"DepartID"}), QStringLiteral("车辆事务记录")},
        {"CustomInfo", cols({"DepartID"}), QStringLiteral("客户档案")},
        {"CustomInfo_Xf", cols({"DepartID"}), QStringLiteral("客户消费记录")},
        {"Tscl", cols({"DepartID"}), QStringLiteral("投诉记录")},
        {"FinSyInfo", cols({"DepartID"}), QStringLiteral("收支流水")},
        {"CashCouponInfo", cols({"DepartID", "SyDepartID"}), QStringLiteral("代金券")},
        {"qtsk", cols({"DepartID"}), QStringLiteral("收支单据")},
        {"FinInvoiceInOut", cols({"DepartID"}), QStringLiteral("发票登记")},
        {"Workplan", cols({"DepartID"}), QStringLiteral("工作计划")},
        {"WorkKaohe", cols({"DepartID"}), QStringLiteral("加班请假记录")},
    };
    return refs;
}

const QVector<ReferenceColumns>& RecordReferences::staff() {
    static const QVector<ReferenceColumns> refs = {
        {"CarRepInfo",
         cols({"InputMan", "CheckMan", "PrintMan", "YewuMan", "YewuMan2", "JSMan", "DaijiaMan", "DaijiaMan2",
               "YancheMan", "XuzuMan", "BaotingMan", "JiuyuanMan", "HuanCarMan", "JiesuanMan", "TuiyaMan", "CBMan",
               "EndHuifangMan", "GuakaoJsMan"}),
         QStringLiteral("租赁、预约、长租或挂靠单据")},
        {"FinSyInfo", cols({"SyMan", "InputMan", "DuizhangMan", "PrintMan"}), QStringLiteral("收支流水")},
        {"qtsk", cols({"SellMan", "ZDMan", "PrintMan", "CheckMan"}), QStringLiteral("收支单据")},
        {"CashCouponInfo", cols({"JsrMan", "InputMan", "SyJsrMan"}), QStringLiteral("代金券")},
        {"FinInvoiceInOut", cols({"InputMan", "PrintMan", "DuizhangMan", "ZuofeiMan"}), QStringLiteral("发票登记")},
        {"FixRepGs", cols({"C_code", "InputMan"}), QStringLiteral("工资提成核算")},
        {"FixRepGs_Detail", cols({"C_code", "InputMan"}), QStringLiteral("工资提成明细")},
        {"CarListInfo", cols({"InputMan", "JsyMan", "PrintMan", "ChuliMan", "HFMan"}), QStringLiteral("车辆档案")},
        {"CarFuzhuInfo", cols({"JsMan", "InputMan", "PrintMan", "CheckMan"}), QStringLiteral("车辆事务记录")},
        {"CustomInfo", cols({"InputMan"}), QStringLiteral("客户档案")},
        {"CustomInfo_Xf", cols({"JsrMan", "InputMan", "PrintMan"}), QStringLiteral("客户消费记录")},
        {"CustomInfo_Hf", cols({"HuifangMan"}), QStringLiteral("客户回访记录")},
        {"CustomInfo_Hmd", cols({"InputMan"}), QStringLiteral("黑名单")},
        {"Tscl", cols({"BToushuMan", "ZDMan", "ChuliMan", "PrintMan"}), QStringLiteral("投诉记录")},
        {"RepInfo_TelReced", cols({"ZdMan"}), QStringLiteral("来电记录")},
        {"Workplan", cols({"ZherenMan", "InputMan", "CheckMan", "PrintMan"}), QStringLiteral("工作计划")},
        {"WorkKaohe", cols({"C_code", "InputMan", "CheckMan", "PrintMan"}), QStringLiteral("加班请假记录")},
    };
    return refs;
}

const QVector<ReferenceColumns>& RecordReferences::partner() {
    static const QVector<ReferenceColumns> refs = {
        {"CarListInfo", cols({"ClientID"}), QStringLiteral("车辆档案")},
        {"FinSyInfo", cols({"ClientID"}), QStringLiteral("收支流水")},
        {"qtsk", cols({"ClientID"}), QStringLiteral("收支单据")},
        {"FinInvoiceInOut", cols({"ClientID"}), QStringLiteral("发票登记")},
    };
    return refs;
}

QString RecordReferences::firstReference(db::Connection& conn, const QVector<ReferenceColumns>& refs,
                                         const QVariant& value) {
    if (refs.isEmpty())
        return {};
    // One statement: the index of the first table that holds the value, -1 for none.
    QString sql = QStringLiteral("SELECT CASE");
    QVariantList params;
    for (int i = 0; i < refs.size(); ++i) {
        QStringList tests;
        for (const QString& c : refs[i].columns) {
            tests << c + QStringLiteral(" = ?");
            params << value;
        }
        sql += QStringLiteral(" WHEN EXISTS (SELECT 1 FROM ") + QString::fromLatin1(refs[i].table) + QStringLiteral(" WHERE ")
             + tests.join(QStringLiteral(" OR ")) + QStringLiteral(") THEN ") + QString::number(i);
    }
    sql += QStringLiteral(" ELSE -1 END");
    const QVariant v = conn.scalar(sql, params);
    const int found = v.isValid() && !v.isNull() ? v.toInt() : -1;
    return found >= 0 && found < refs.size() ? refs[found].label : QString();
}

} // namespace core
