/*
 * Lists the choices the reservation analyses offer: date kinds, staff roles, state items, text
 * columns and other fields. Each list is built anew on every call, in a fixed order. The
 * not-cancelled condition is the orders' void condition.
 */
#include "documents/ReservationConditions.h"

using namespace Qt::StringLiterals;

namespace documents {

QString NotCancelledCondition() {
    return kNotVoidCondition;
}

namespace conditions {

QStringList ReservationDates() {
    return {u"预约日期"_s, u"打印日期"_s, u"确认日期"_s, u"取消日期"_s, u"预退定金日期"_s, u"退定金日期"_s};
}

QStringList ReservationPersons() {
    return {u"制单员"_s, u"经手人"_s, u"业务员"_s, u"确认员"_s, u"取消员"_s, u"退定金员"_s, u"打印员"_s};
}

QStringList ReservationStates() {
    return {u"未租赁"_s, u"已租赁"_s, u"超期未租"_s, u"已收定金"_s, u"定金未退完"_s, u"定金已退完"_s,
            u"未打印"_s, u"已打印"_s, u"未确认"_s,   u"已确认"_s,   u"已取消"_s};
}

QStringList ReservationAnalysisTexts(bool withFuel) {
    QStringList texts = {u"CarCode"_s,   u"QixianType"_s, u"UserType"_s,  u"UserName"_s,      u"UserTele"_s,  u"UserAddress"_s,
                         u"ZhengjianType"_s, u"CustomCode"_s, u"InfoCome"_s, u"Yongtu"_s, u"CarCPH"_s, u"CarName"_s,
                         u"CarPmtype"_s, u"CarYanse"_s,   u"RanyouType"_s, u"JieshaoPenson"_s, u"Notes"_s};
    // Without fuel, "RanyouType" is removed from the 17 columns, leaving 16 in their original
    // order.
    if (!withFuel)
        texts.removeAll(u"RanyouType"_s);
    return texts;
}

QStringList ReservationAnalysisOtherFields(bool withFuelType) {
    QStringList fields = {u"证件号码"_s, u"电子邮箱"_s, u"微信帐号"_s,   u"QQ帐号"_s,     u"资金账户"_s,
                          u"支付宝"_s,   u"担保人"_s,   u"担保电话"_s,   u"担保地址"_s,   u"担保证件"_s,
                          u"担保证件号"_s, u"担保公司"_s, u"取消原因"_s, u"退定金说明"_s, u"特殊要求"_s};
    // The fuel type sits after the 15 fixed fields and before the two address fields: 18 entries
    // with it, 17 without.
    if (withFuelType)
        fields << u"燃油类型"_s;
    fields << u"取车地址"_s << u"还车地址"_s;
    return fields;
}

} // namespace conditions

} // namespace documents
