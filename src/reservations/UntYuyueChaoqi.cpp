#include "reservations/UntYuyueChaoqi.h"

#include "documents/DocumentQueryList.h"
#include "documents/OrderConditions.h"
#include "documents/server/DocumentFlags.h"
#include "reservations/Reservations.h"
#include "reservations/UntYuyueChaXun.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

namespace reservations {

using documents::AddOrderColumn;
using documents::AddOrderColumns;
using documents::ApplyOrderConditions;
using documents::OrderConditionTable;
using documents::SetDocumentListBase;
using documents::SetOrderListFrame;
using documents::StateColumns;
using documents::server::KindReservation;

namespace {

const QString kYuyueChaoqiTitle = u"预约超期"_s;

// The list's columns after the reservations' shared ones.
const char* const kDueColumns[][2] = {
    {"CheckManName", "确认员"}, {"CheckDate", "确认日期"}, {"ZulinFlagName", "预约状态"}, {"DanjuFlagName", "单据状态"},
};

} // namespace

core::ListDefinition YuyueChaoqiDefinition() {
    core::ListDefinition d;
    d.formName = u"TFrmYuyueChaoqi"_s;
    d.title = kYuyueChaoqiTitle;
    // Opens with the query already run, the panel folded away, no ticks, batch, picker or colours.
    d.kind = core::ListKind::Due;
    SetDocumentListBase(d, {KindReservation}, StateColumns::Texts);
    SetOrderListFrame(d);
    d.gridSection = u"DBGrid1_YuyueChaoqi19"_s;
    d.exportTitle = kYuyueChaoqiTitle + u"信息表"_s;
    d.expandedHeight = 170;
    // Open reservations only: neither cancelled nor taken up.
    d.fixedConditions = {u" and (a.DanjuFlags & 68) = 0"_s};
    d.dateChecked = false;

    OrderConditionTable table;
    table.dates = {u"预约日期"_s, u"打印日期"_s, u"确认日期"_s};
    table.persons = {u"制单员"_s, u"经手人"_s, u"业务员"_s, u"打印员"_s, u"确认员"_s};
    // By the start against the server's time: passed, or after it less switch 25's days.
    table.states = {u"超期未租"_s, u"预约即将到期"_s};
    table.texts = documents::conditions::ReservationTexts();
    table.textsWorded = documents::conditions::ReservationTextsWorded();
    table.otherFields = documents::conditions::ReservationOtherFields();
    table.otherFields.removeAll(u"取消原因"_s);
    table.otherFields.removeAll(u"退定金说明"_s);
    ApplyOrderConditions(d, table);
    d.statusLabel = u"过滤数据 → "_s;

    AddOrderColumn(d, "CarDate", "制单日期");
    AddReservationColumns(d);
    AddOrderColumns(d, kDueColumns);
    d.openDetail = OpenReservationDetail;
    d.afterLayout = ShowReservationRentUnderSwitch28;
    return d;
}

TFrmYuyueChaoqi::TFrmYuyueChaoqi(QWidget* parent) : core::QueryListForm(YuyueChaoqiDefinition(), parent) {
    COMcheck->setCurrentIndex(0); // 超期未租
}

} // namespace reservations
