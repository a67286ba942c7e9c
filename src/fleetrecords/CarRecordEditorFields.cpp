/*
 * Builds the field table of each of the seven record kinds and hands it out by kind. Each builder
 * lists the kind's own fields in layout and check order, with the store caption and its empty
 * message, and sets only the flags that differ from the defaults: no preset store for internal
 * use, staying open for accidents, and a 365-day EndDate default for inspection and insurance.
 * recordEditorInfo builds every table on its first call and returns references into that static
 * array, so a returned reference stays valid for the rest of the program.
 */
#include "fleetrecords/CarRecordEditorFields.h"

#include "fleetrecords/CarRecords.h"

namespace fleet {

namespace {

using T = RecordFieldType;

// Internal use holds a booking of a car. BeginDate and NextDate carry minutes because the store's
// schedule check takes them as the start and due time. A filled EndDate marks the car as back.
RecordEditorInfo internalUse() {
    RecordEditorInfo info{"TFrmSelfCarInfoEdit",
                          {
                              {"BeginDate", u"用车日期", T::MaskedDateTime},
                              {"JiashiYuan", u"用车人员", T::Staff, 0, u"用车人员不能为空!"},
                              {"InfoAdder", u"目 的 地", T::Text, 0, u"目的地不能为空!"},
                              {"DanjuName", u"用车事由", T::Text, 0, u"用车事由不能为空!"},
                              {"DanjuName2", u"还车情况", T::Text},
                              {"DanNumber", u"出车里程", T::Quantity},
                              {"DanNumber2", u"收车里程", T::Quantity},
                              {"DanPrice", u"油    费", T::Amount},
                              {"DanPrice2", u"过 路 费", T::Amount},
                              {"DanPrice3", u"停 车 费", T::Amount},
                              {"DanPrice4", u"其他费用", T::Amount},
                              {"DanMoney", u"总 费 用", T::Total},
                              {"NextDate", u"到期日期", T::MaskedDateTime},
                              {"EndDate", u"还车日期", T::MaskedDate},
                          },
                          u"用车部门",
                          u"请选择用车部门!"};
    // A new internal-use record starts with no store chosen, so the operator picks the using store
    // instead of getting their own.
    info.presetStore = false;
    return info;
}

// The 365 after the store texts is endDateDays: EndDate defaults to one year after DanDate.
RecordEditorInfo inspection() {
    return {"TFrmCarYearCheckEdit",
            {
                {"DanLianxiName", u"车 管 所", T::Partner, 0, u"车管所不能为空!"},
                {"InfoCode", u"年检单号", T::Text},
                {"BeginDate", u"年检日期", T::DatePicker},
                {"EndDate", u"到期日期", T::DatePicker},
                {"DanMoney", u"年检金额", T::Amount},
            },
            u"部    门",
            u"请选择部门!",
            365};
}

// RanyouType stores the order number of a value of dictionary list 15. The printed sheet names
// that value through the kind's typeList in CarRecordKinds, which is also 15, so the two numbers
// have to stay equal.
RecordEditorInfo insurance() {
    return {"TFrmCarBaoxianEdit",
            {
                {"DanLianxiName", u"保险公司", T::Partner, 0, u"保险公司不能为空!"},
                {"RanyouType", u"保险类型", T::DictOrder, 15, u"保险类型不能为空!"},
                {"InfoCode", u"保险单号", T::Text, 0, u"保险单号不能为空!"},
                {"BeginDate", u"保险日期", T::DatePicker},
                {"EndDate", u"到期日期", T::DatePicker},
                {"DanMoney", u"保险金额", T::Amount},
            },
            u"部    门",
            u"请选择部门!",
            365};
}

// DanMoney is a Total here, the sum of DanPrice to DanPrice4: 50 + 200 + 120 + 0 gives 370. Its
// list 14 matches the kind's typeList.
RecordEditorInfo maintenance() {
    return {"TFrmCarBaoYangEdit",
            {
                {"DanLianxiName", u"维保公司", T::Partner, 0, u"维保公司不能为空!"},
                {"DanLianxiAdder", u"联系地址", T::Text},
                {"DanLianxiTel", u"联系电话", T::Text},
                {"RanyouType", u"保养类型", T::DictOrder, 14, u"保养类型不能为空!"},
                {"DanjuName", u"维保内容", T::Text, 0, u"维保内容不能为空!"},
                {"InfoCode", u"维保单号", T::Text},
                {"DanjuName2", u"处理措施", T::Text},
                {"BeginDate", u"维保日期", T::DatePicker},
                {"EndDate", u"完工日期", T::MaskedDate},
                {"NextDate", u"下次保养", T::MaskedDate},
                {"DanPrice", u"上 门 费", T::Amount},
                {"DanPrice2", u"人 工 费", T::Amount},
                {"DanPrice3", u"材 料 费", T::Amount},
                {"DanPrice4", u"其 他 费", T::Amount},
                {"DanMoney", u"总 费 用", T::Total},
            },
            u"部    门",
            u"请选择部门!"};
}

// DanMoney is the Product of DanNumber and DanPrice, so 40 at 7.5 gives 300, and it can still be
// typed over. Both factors are required, and list 6 matches the kind's typeList.
RecordEditorInfo refuel() {
    return {"TFrmAddYouEdit",
            {
                {"DanLianxiName", u"加油充电站", T::Partner, 0, u"加油公司不能为空!"},
                {"DanLianxiAdder", u"联系地址", T::Text},
                {"RanyouType", u"油电类型", T::DictOrder, 6, u"油电类型不能为空!"},
                {"InfoCode", u"业务单号", T::Text},
                {"BeginDate", u"业务日期", T::DatePicker},
                {"DanNumber", u"加油充电量", T::Quantity, 0, u"加油充电量不能为空!"},
                {"DanPrice", u"单    价", T::Amount, 0, u"单价不能为空!"},
                {"DanMoney", u"金    额", T::Product},
            },
            u"部    门",
            u"请选择部门!"};
}

// The violation type is offered from list 29 but stored as text (DictText), so typed text is kept
// as well. The kind's typeList is 0, since no order number is stored.
RecordEditorInfo violation() {
    return {"TFrmCarWeizhangEdit",
            {
                {"BeginDate", u"违章日期", T::MaskedDateTime},
                {"InfoCode", u"违章单号", T::Text},
                {"JiashiYuan", u"驾 驶 员", T::Text, 0, u"驾驶员不能为空!"},
                {"DanjuName6", u"责 任 人", T::Staff},
                {"InfoAdder", u"发生地点", T::Text, 0, u"违章地点不能为空!"},
                {"DanPrice", u"处罚金额", T::Amount},
                {"DanjuName", u"违章情况", T::DictText, 29},
                {"DanjuName2", u"处罚情况", T::Text},
                {"DanjuName4", u"交管部门", T::Text},
                {"DanjuName3", u"处理情况", T::Text},
                {"DanjuName5", u"责 任 方", T::Text},
                {"EndDate", u"处理日期", T::MaskedDate},
            },
            u"部    门",
            u"请选择部门!"};
}

// The insurer is picked from the insurers (Insurer), while the repairer comes from the kind's own
// partners. Neither of them is required.
RecordEditorInfo accident() {
    RecordEditorInfo info{"TFrmCarShiguEdit",
                          {
                              {"BeginDate", u"事故日期", T::DatePicker},
                              {"InfoCode", u"事故单号", T::Text},
                              {"JiashiYuan", u"驾 驶 员", T::Text, 0, u"驾驶员不能为空!"},
                              {"DanjuName6", u"保险公司", T::Insurer},
                              {"InfoAdder", u"发生地点", T::Text, 0, u"发生地点不能为空!"},
                              {"DanLianxiName", u"维修公司", T::Partner},
                              {"DanjuName", u"事故说明", T::Text, 0, u"事故说明不能为空!"},
                              {"DanjuName2", u"处理情况", T::Text},
                              {"DanjuName3", u"处理结果", T::Text},
                              {"DanjuName4", u"判 定 人", T::Text},
                              {"DanjuName5", u"责 任 方", T::Text},
                              {"EndDate", u"处理日期", T::MaskedDate},
                              {"DanLianxiAdder", u"维修地址", T::Text},
                              {"DanPrice", u"车损金额", T::Amount},
                              {"DanPrice2", u"赔偿金额", T::Amount},
                          },
                          u"部    门",
                          u"请选择部门!"};
    // The accident editor stays on the saved record after 保存, so that pictures can be added to it.
    info.staysOpen = true;
    return info;
}

} // namespace

const RecordEditorInfo& recordEditorInfo(int kind) {
    static const RecordEditorInfo infos[] = {internalUse(), inspection(), insurance(), maintenance(),
                                             refuel(),      violation(),  accident()};
    // The array is indexed by kind value, so the builders must stay in the order of the kinds. Any
    // kind out of range gets the internal-use table.
    return infos[kind >= CarRecordInternalUse && kind <= CarRecordAccident ? kind : 0];
}

} // namespace fleet
