/*
 * The day overview dialog. It has a date, one read-only edit per entry of kFields laid out two to
 * a row, and print and close buttons. The first show logs entry and queries P_RepSearch_DaySum;
 * after that, every date change queries again. QueryDay writes each field by its kind, and
 * BtnPrintClick prints the shown texts through the 每日总揽.rmf template. The edits and labels are
 * found by field name through fields_ and labels_.
 */
#include "reports/UntDayInfo.h"

#include "core/base/OperationLog.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/print/PrintBookkeeping.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FormStyle.h"
#include "db/Clock.h"
#include "db/Error.h"
#include "platform/report/ReportPrint.h"
#include "reports/server/SummaryReports.h"

#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace reports {

namespace {

const QString kDayInfoCaption = u"每日总揽"_s;
const QString kTemplate = u"每日总揽.rmf"_s;

// How QueryDay writes a field: Money blank at 0.00, Count blank when null, Name as text and left
// aligned.
enum class Kind { Count, Money, Name };

// Each name serves as the edit's objectName, the key in fields_ and labels_, the column read from
// the result and the print field. The label's key is Lab + name.
struct DayField {
    const char16_t* name;
    const char16_t* label;
    Kind kind;
};

// In the order of the window, two to a row.
const DayField kFields[] = {
    {u"ZulinSum", u"新增租赁", Kind::Count},     {u"ZulinHYSum", u"会员笔数", Kind::Count},
    {u"ZulinNOSum", u"非会员数", Kind::Count},   {u"ZulinZhong", u"正在租赁", Kind::Count},
    {u"JiesuanSum", u"结算笔数", Kind::Count},   {u"Daoqi", u"今日到期", Kind::Count},
    {u"ShouYajin", u"押金收款", Kind::Money},    {u"TuiYajin", u"押金退款", Kind::Money},
    {u"ShouZujin", u"租金收款", Kind::Money},    {u"DepartName", u"门店排名", Kind::Name},
    {u"YewuName", u"业务排名", Kind::Name},      {u"DaijiaName", u"代驾排名", Kind::Name},
    {u"YuyueSum", u"预约笔数", Kind::Count},     {u"YuyueCGSum", u"预约成功", Kind::Count},
    {u"YuyueQXSum", u"预约取消", Kind::Count},   {u"ShouDingjin", u"收定金额", Kind::Money},
    {u"TuiDingjin", u"退订金额", Kind::Money},   {u"QuxiaoSk", u"取消收款", Kind::Money},
    {u"GuakaoSum", u"挂靠合同", Kind::Count},    {u"GuakaoYewu", u"挂靠笔数", Kind::Count},
    {u"QuxiaoJiesuan", u"挂靠结算", Kind::Money}, {u"CZMoneys", u"充值提现", Kind::Money},
    {u"DKMoneys", u"余额抵扣", Kind::Money},     {u"DJQMoney", u"代金券额", Kind::Money},
    {u"DhNumber", u"兑换数量", Kind::Count},     {u"NewhySum", u"新增会员", Kind::Count},
    {u"ToushuSum", u"投诉次数", Kind::Count},    {u"WeiZhangCs", u"违章次数", Kind::Count},
    {u"WeiZhangFee", u"违章金额", Kind::Money},  {u"AddNumberCs", u"加油充电", Kind::Money},
    {u"AddYouFee", u"油电金额", Kind::Money},    {u"WeiBaoCs", u"维保次数", Kind::Count},
    {u"WeiBaoFee", u"维保金额", Kind::Money},    {u"ShiguCs", u"事故次数", Kind::Count},
    {u"ChesunFee", u"车损金额", Kind::Money},    {u"PeichanFee", u"赔偿金额", Kind::Money},
    {u"YearCs", u"年检次数", Kind::Count},       {u"YearFee", u"年检费用", Kind::Money},
    {u"BaoxianCs", u"保险次数", Kind::Count},    {u"BaoxianFee", u"保险金额", Kind::Money},
    {u"SelfCs", u"内用次数", Kind::Count},       {u"SelfFee", u"内用费用", Kind::Money},
    {u"OnthSkMoneys", u"其他收入", Kind::Money}, {u"OnthFKMoneys", u"其他支出", Kind::Money},
    {u"FeeSkMoneys", u"费用申请", Kind::Money},  {u"FeeFKMoneys", u"费用报销", Kind::Money},
    {u"FeeCYMoneys", u"费用差额", Kind::Money},  {u"SkMoneys", u"总收款额", Kind::Money},
    {u"FKMoneys", u"总付款额", Kind::Money},     {u"CYMoneys", u"收付差额", Kind::Money},
    {u"OntherNote1", u"暂时预留", Kind::Money},  {u"OntherNote2", u"暂时预留", Kind::Money},
};

} // namespace

TFrmDayInfo::TFrmDayInfo(QWidget* parent) : QDialog(parent) {
    setObjectName(u"TFrmDayInfo"_s);
    setWindowTitle(kDayInfoCaption);
    // Must stay off: ShowDayInfo creates the dialog on the stack, so it must not delete itself on
    // close.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* top = new QHBoxLayout;
    auto* dayLabel = new QLabel(u"日期"_s, this);
    DTPDate = new QDateEdit(db::localToday(), this);
    DTPDate->setObjectName(u"DTPDate"_s);
    DTPDate->setCalendarPopup(true);
    DTPDate->setDisplayFormat(u"yyyy-MM-dd"_s);
    top->addWidget(dayLabel);
    top->addWidget(DTPDate);
    top->addStretch();

    auto* grid = new QGridLayout;
    int i = 0;
    for (const DayField& f : kFields) {
        const QString name = QString::fromUtf16(f.name);
        auto* label = new QLabel(QString::fromUtf16(f.label), this);
        label->setObjectName(u"Lab"_s + name);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        if (f.kind != Kind::Name)
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(edit);
        // Two fields to a row. For example, i = 5 goes to row 2, with its label in column 2 and
        // its edit in column 3.
        grid->addWidget(label, i / 2, (i % 2) * 2);
        grid->addWidget(edit, i / 2, (i % 2) * 2 + 1);
        labels_.insert(name, label);
        fields_.insert(name, edit);
        ++i;
    }

    BtnPrint = new QPushButton(u"打印"_s, this);
    BtnPrint->setObjectName(u"BtnPrint"_s);
    BtnClose = new QPushButton(u"关闭"_s, this);
    BtnClose->setObjectName(u"BtnClose"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnPrint);
    buttons->addWidget(BtnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Before the first show entered_ is false, so date changes don't query. The first show queries
    // on its own.
    connect(DTPDate, &QDateEdit::dateChanged, this, [this] {
        if (entered_)
            QueryDay();
    });
    connect(BtnPrint, &QPushButton::clicked, this, &TFrmDayInfo::BtnPrintClick);
    connect(BtnClose, &QPushButton::clicked, this, &TFrmDayInfo::BtnCloseClick);
    core::SetFormStyle(this);
    core::InstallEnterNavigation(this);
}

TFrmDayInfo::~TFrmDayInfo() = default;

void TFrmDayInfo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (entered_)
        return;
    // Set before QueryDay, so the entry is logged and the first query runs only once.
    entered_ = true;
    core::LogFormEntered(kDayInfoCaption);
    QueryDay();
}

void TFrmDayInfo::QueryDay() {
    ReportTable t;
    try {
        t = server::P_RepSearch_DaySum(core::DM_data->conn(), DTPDate->date(), core::DM_data->LoginUserID);
    } catch (const db::Error& e) {
        // No figure of the day shown before stays beside the new date.
        for (QLineEdit* edit : std::as_const(fields_))
            edit->clear();
        core::WriteErrorLog(e, u"UntDayInfo"_s, u"QueryDay"_s, u"P_RepSearch_DaySum"_s);
        return;
    }
    for (const DayField& f : kFields) {
        const QString name = QString::fromUtf16(f.name);
        QLineEdit* edit = fields_.value(name);
        // Only row 0 of the result is read.
        const QVariant v = t.value(0, name);
        switch (f.kind) {
        case Kind::Money: {
            // A null or unreadable amount counts as zero. An amount that rounds to 0.00, such as
            // 0.004, is shown blank.
            const Money m = Money::fromDb(v).value_or(Money());
            edit->setText(m.roundedTo2().isZero() ? QString() : m.toText2());
            break;
        }
        case Kind::Count:
            // A null count is blank, while a count of 0 shows as 0.
            edit->setText(v.isNull() ? QString() : QString::number(v.toLongLong()));
            edit->setToolTip(edit->text());
            break;
        case Kind::Name:
            edit->setText(v.toString());
            break;
        }
    }
    // OntherCaption1 and 2 rename the two 暂时预留 labels when not empty. An empty caption keeps the
    // label's current text.
    for (int n = 1; n <= 2; ++n) {
        const QString caption = t.value(0, u"OntherCaption%1"_s.arg(n)).toString().trimmed();
        if (!caption.isEmpty())
            labels_.value(u"OntherNote%1"_s.arg(n))->setText(caption);
    }
}

void TFrmDayInfo::BtnPrintClick() {
    // The day as shown: every label and field's text, printed through the shipped template.
    platform::report::ReportData data;
    // The chosen day goes into the print data as Riqi.
    data.setField(u"Riqi"_s, DTPDate->date().toString(u"yyyy-MM-dd"_s));
    for (const DayField& f : kFields) {
        const QString name = QString::fromUtf16(f.name);
        data.setField(name, fields_.value(name)->text());
        data.setField(u"Lab"_s + name, labels_.value(name)->text());
    }
    // A missing template file makes the shipped reports be installed first. If loading the
    // template still fails, nothing is printed.
    if (!QFile::exists(core::ReportPath(kTemplate)))
        core::InstallShippedReports();
    const auto tpl = core::LoadReportTemplate(kTemplate);
    if (!tpl)
        return;
    platform::report::PrintRequest request;
    request.tpl = *tpl;
    request.data = data;
    // Opened as a preview rather than sent to a printer.
    request.mode = platform::report::PrintMode::Preview;
    request.runModal = core::ReportModalRunner();
    request.notify = core::ReportNotifier();
    platform::report::printReport(request);
}

void TFrmDayInfo::BtnCloseClick() {
    // The leaving row is logged before the dialog closes.
    core::LogFormLeft(kDayInfoCaption);
    close();
}

void ShowDayInfo() {
    // Created on the stack and run through ui::execDialog. The dialog is destroyed when this
    // returns.
    TFrmDayInfo form;
    ui::execDialog(form);
}

} // namespace reports
