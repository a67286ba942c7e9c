/*
 * Edits one staff member in a modal dialog keyed by the person's code, covering class flags,
 * driver details and store jurisdiction. Mode 0 adds, mode 2 only shows, and any other mode edits
 * the person of code_. ResetForNew puts the form into the add state and is reused after 保存|新增.
 * FormShow fills the duty lists, applies the rights and the read-only code, and loads the record.
 * LoadRecord and recordFromControls translate between the controls and a StaffRecord, including
 * the UserClass bits and the blank-date rule for the entry date. Save validates and stores the
 * record with the ticked stores through StaffData, then closes, resets or stays.
 */
#include "organisation/UntPensonInfo.h"
#include "core/widgets/StoreCheckList.h"

#include "core/base/ActionRight.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/ComboFillers.h"
#include "core/lists/DataGrid.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/DiscardGuard.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"
#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/SysIni.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/ListNavigator.h"
#include "core/base/Refusal.h"
#include "db/Clock.h"
#include "db/Error.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace organisation {

namespace {

const QString kPensonInfoCaption = QStringLiteral("人员信息");
const QString kPensonInfoLogMenu = QStringLiteral("人员基础信息");
// The earliest date the entry date can hold; it shows empty and is stored as NULL.
const QDate kNoDate(1901, 1, 1);

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text) {
    return core::named(new QCheckBox(text, parent), name);
}

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = core::named(new QPushButton(text, parent), name);
    b->setAutoDefault(false);
    return b;
}

// Turns GetComboID's negative result for no selection into an empty value, so an unchosen 职称 or
// 工作岗位 is stored as nothing.
std::optional<int> comboValue(const QComboBox* combo) {
    const int id = core::GetComboID(combo);
    return id < 0 ? std::nullopt : std::optional<int>(id);
}

// The line edit inside a date picker or drop-down list belongs to that control.
bool isInnerEdit(const QLineEdit* e) {
    // ResetForNew uses this to skip the line edits that spin boxes such as date pickers, and combo
    // boxes, keep inside them; clearing those would blank the control's own text rather than a
    // field.
    return qobject_cast<QAbstractSpinBox*>(e->parentWidget()) || qobject_cast<QComboBox*>(e->parentWidget());
}

} // namespace

TFrmPensonInfo::TFrmPensonInfo(int mode, int departId, const QString& code, core::DataGrid* list, QWidget* parent)
    : QDialog(parent), mode_(mode), departId_(departId), code_(code.trimmed()) {
    setObjectName(QStringLiteral("TFrmPensonInfo"));
    setWindowTitle(kPensonInfoCaption);

    const auto edit = [this](const char* name) { return core::named(new QLineEdit(this), name); };
    const auto dateEdit = [this](const char* name) { return core::named(new core::TDateEdit(this), name); };
    const auto moneyEdit = [this](const char* name) { return core::named(new core::TMoneyEdit(this), name); };

    EdtCode = edit("EdtCode");
    EdtName = edit("EdtName");
    CBSex = core::named(new QComboBox(this), "CBSex");
    // The items carry text only: LoadRecord selects by the stored text, and recordFromControls
    // stores the current text.
    CBSex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    EdtJiguan = edit("EdtJiguan");
    DTBirthday = dateEdit("DTBirthday");
    EdtAge = edit("EdtAge");
    EdtSfnumber = edit("EdtSfnumber");
    EdtMobile = edit("EdtMobile");
    EdtTel2 = edit("EdtTel2");
    EdtEmail = edit("EdtEmail");
    EdtPostcode = edit("EdtPostcode");
    EdtQQ = edit("EdtQQ");
    EdtWeixin = edit("EdtWeixin");
    EdtXueli = edit("EdtXueli");
    EdtSchool = edit("EdtSchool");
    EdtAddress = edit("EdtAddress");
    CBDuty = core::named(new QComboBox(this), "CBDuty");
    CBDutyS = core::named(new QComboBox(this), "CBDutyS");
    DTOnWork = core::named(new QDateEdit(this), "DTOnWork");
    DTOnWork->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DTOnWork->setCalendarPopup(true);
    DTOnWork->setMinimumDate(kNoDate);
    // At the minimum date the special value text is shown, so 1901-01-01 appears as a blank field;
    // this is how an entry date is left empty.
    DTOnWork->setSpecialValueText(QStringLiteral(" "));
    DTOffWork = dateEdit("DTOffWork");
    EdtBasicSalary = moneyEdit("EdtBasicSalary");
    EdtOntherM = moneyEdit("EdtOntherM");
    EdtYwtc = moneyEdit("EdtYwtc");

    ChkSigned = checkBox(this, "ChkSigned", QStringLiteral("在岗(停用录入人员不再显示)"));
    ChkOperator = checkBox(this, "ChkOperator", QStringLiteral("系统操作员"));
    ChkDriver = checkBox(this, "ChkDriver", QStringLiteral("驾驶员"));

    GroupDriver = core::named(new QGroupBox(QStringLiteral("驾驶员信息"), this), "GroupDriver");
    // The driver fields are children of GroupDriver, so driverToggled enables or disables them all
    // at once and GroupDriver->findChildren reaches them in LoadRecord.
    EdtJszCode = core::named(new QLineEdit(GroupDriver), "EdtJszCode");
    DTLinzheng = core::named(new core::TDateEdit(GroupDriver), "DTLinzheng");
    DTDaoqi = core::named(new core::TDateEdit(GroupDriver), "DTDaoqi");
    EdtShijiJialin = core::named(new QLineEdit(GroupDriver), "EdtShijiJialin");
    EdtZhunjia = core::named(new QLineEdit(GroupDriver), "EdtZhunjia");
    EdtFazheng = core::named(new QLineEdit(GroupDriver), "EdtFazheng");
    EdtJiashiticheng = core::named(new core::TMoneyEdit(GroupDriver), "EdtJiashiticheng");
    EdtDayMoney = core::named(new core::TMoneyEdit(GroupDriver), "EdtDayMoney");
    CBTicheng = core::named(new QComboBox(GroupDriver), "CBTicheng");
    core::AddPositionItems(CBTicheng, {QStringLiteral("按租赁费提成"), QStringLiteral("按代驾费提成"),
                                       QStringLiteral("按每日补贴"), QStringLiteral("按补贴和租赁费提成"),
                                       QStringLiteral("按补贴和代驾费提成")});
    EdtJianshi = core::named(new QLineEdit(GroupDriver), "EdtJianshi");

    ChkSalesman = checkBox(this, "ChkSalesman", QStringLiteral("业务员"));
    ChkFinance = checkBox(this, "ChkFinance", QStringLiteral("财务人员"));
    ChkInformation = checkBox(this, "ChkInformation", QStringLiteral("信息人员"));
    ChkOther = checkBox(this, "ChkOther", QStringLiteral("其他人员"));
    MemoRemark = core::named(new QPlainTextEdit(this), "MemoRemark");
    MemoRemark->setTabChangesFocus(true);
    ListDepart = core::named(new QListWidget(this), "ListDepart");

    BtnSaveClose = button(this, "BtnSaveClose", QStringLiteral("保存|关闭"));
    BtnSaveNew = button(this, "BtnSaveNew", QStringLiteral("保存|新增"));
    BtnSave = button(this, "BtnSave", QStringLiteral("保存"));
    BtnPrior = button(this, "BtnPrior", QStringLiteral("上一条"));
    BtnNext = button(this, "BtnNext", QStringLiteral("下一条"));
    BtnClose = button(this, "BtnClose", QStringLiteral("关闭"));

    // Layout: the personal data in three columns, the classes, the driver block, the remark;
    // the store jurisdiction on the right.
    auto* personal = new QGridLayout;
    // Each field takes a label column at col*2 and a control column at col*2+1; put(5, 2, 入职日期,
    // DTOnWork) uses columns 4 and 5 of row 5.
    const auto put = [personal](int row, int col, const QString& label, QWidget* w) {
        personal->addWidget(new QLabel(label), row, col * 2);
        personal->addWidget(w, row, col * 2 + 1);
    };
    put(0, 0, QStringLiteral("人员编号"), EdtCode);
    put(0, 1, QStringLiteral("姓    名"), EdtName);
    put(0, 2, QStringLiteral("性    别"), CBSex);
    put(1, 0, QStringLiteral("籍    贯"), EdtJiguan);
    put(1, 1, QStringLiteral("出生日期"), DTBirthday);
    put(1, 2, QStringLiteral("年    龄"), EdtAge);
    put(2, 0, QStringLiteral("身份证号"), EdtSfnumber);
    put(2, 1, QStringLiteral("手机号码"), EdtMobile);
    put(2, 2, QStringLiteral("备用电话"), EdtTel2);
    put(3, 0, QStringLiteral("邮箱地址"), EdtEmail);
    put(3, 1, QStringLiteral("邮    编"), EdtPostcode);
    put(3, 2, QStringLiteral("Q Q 号码"), EdtQQ);
    put(4, 0, QStringLiteral("微信帐号"), EdtWeixin);
    put(4, 1, QStringLiteral("学    历"), EdtXueli);
    put(4, 2, QStringLiteral("毕业院校"), EdtSchool);
    put(5, 0, QStringLiteral("职    称"), CBDuty);
    put(5, 1, QStringLiteral("工作岗位"), CBDutyS);
    put(5, 2, QStringLiteral("入职日期"), DTOnWork);
    put(6, 0, QStringLiteral("离职日期"), DTOffWork);
    put(6, 1, QStringLiteral("基本工资"), EdtBasicSalary);
    put(6, 2, QStringLiteral("其他补贴"), EdtOntherM);
    put(7, 0, QStringLiteral("业务提成 %"), EdtYwtc);
    personal->addWidget(new QLabel(QStringLiteral("家庭住址")), 7, 2);
    // The address starts at column 3 and spans three columns, to the end of the three field pairs.
    personal->addWidget(EdtAddress, 7, 3, 1, 3);

    auto* classes = new QHBoxLayout;
    for (QCheckBox* c : {ChkSigned, ChkOperator, ChkDriver, ChkSalesman, ChkFinance, ChkInformation, ChkOther})
        classes->addWidget(c);
    classes->addStretch();

    auto* driver = new QGridLayout(GroupDriver);
    const auto putDriver = [driver, this](int row, int col, const QString& label, QWidget* w) {
        driver->addWidget(new QLabel(label, GroupDriver), row, col * 2);
        driver->addWidget(w, row, col * 2 + 1);
    };
    putDriver(0, 0, QStringLiteral("驾驶证号"), EdtJszCode);
    putDriver(0, 1, QStringLiteral("领证日期"), DTLinzheng);
    putDriver(0, 2, QStringLiteral("到期日期"), DTDaoqi);
    putDriver(1, 0, QStringLiteral("实际驾龄"), EdtShijiJialin);
    putDriver(1, 1, QStringLiteral("准驾车型"), EdtZhunjia);
    putDriver(1, 2, QStringLiteral("发证机关"), EdtFazheng);
    putDriver(2, 0, QStringLiteral("驾驶提成 %"), EdtJiashiticheng);
    putDriver(2, 1, QStringLiteral("每日补贴"), EdtDayMoney);
    putDriver(2, 2, QStringLiteral("提成方式"), CBTicheng);
    driver->addWidget(new QLabel(QStringLiteral("驾驶情况"), GroupDriver), 3, 0);
    driver->addWidget(EdtJianshi, 3, 1, 1, 5);

    auto* remark = new QHBoxLayout;
    remark->addWidget(new QLabel(QStringLiteral("备    注")));
    remark->addWidget(MemoRemark);
    MemoRemark->setFixedHeight(60);

    auto* left = new QVBoxLayout;
    left->addLayout(personal);
    left->addLayout(classes);
    left->addWidget(GroupDriver);
    left->addLayout(remark);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("门店权限")));
    right->addWidget(ListDepart);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 4);
    // The stretch factors give the personal part four fifths of any spare width and the store list
    // one fifth.
    body->addLayout(right, 1);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BtnPrior, BtnNext})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {BtnSaveClose, BtnSaveNew, BtnSave, BtnClose})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);

    // Ticking 驾驶员 enables the driver block at once; LoadRecord and ResetForNew also call
    // driverToggled directly.
    connect(ChkDriver, &QCheckBox::toggled, this, &TFrmPensonInfo::driverToggled);
    connect(BtnSaveClose, &QPushButton::clicked, this, [this] { Save(SaveAndClose); });
    connect(BtnSaveNew, &QPushButton::clicked, this, [this] { Save(SaveAndNew); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { Save(SaveAndStay); });
    connect(BtnPrior, &QPushButton::clicked, this, &TFrmPensonInfo::BtnPriorClick);
    connect(BtnNext, &QPushButton::clicked, this, &TFrmPensonInfo::BtnNextClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);

    core::SetFormStyle(this);
    core::InstallEnterNavigation(this);
    core::AskBeforeDiscarding(this);
    // Enter on a ticked 驾驶员 goes to the driver block, Enter in 驾驶情况 to the remark.
    ChkDriver->installEventFilter(this);
    EdtJianshi->installEventFilter(this);

    navigator_ = new core::ListNavigator(list, BtnPrior, BtnNext, this);
    // ResetForNew sets mode_ to 0 as part of the add state, so the mode passed in is restored
    // right after it.
    ResetForNew();
    mode_ = mode;
}

TFrmPensonInfo::~TFrmPensonInfo() {
    // The exit log is written only if FormShow wrote the entry log.
    if (shown_)
        core::write_sys_log(core::DM_data->LoginUserID, kPensonInfoLogMenu, QStringLiteral("退出") + kPensonInfoLogMenu);
}

bool TFrmPensonInfo::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Returning true consumes the key, so nothing else moves the focus again; an unticked
            // 驾驶员 falls through to QDialog::eventFilter.
            if (watched == ChkDriver && ChkDriver->isChecked()) {
                EdtJszCode->setFocus();
                return true;
            }
            if (watched == EdtJianshi) {
                MemoRemark->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmPensonInfo::driverToggled(bool on) {
    // Only enables or disables the block; the driver fields keep their values, and
    // recordFromControls reads them only while 驾驶员 is ticked.
    GroupDriver->setEnabled(on);
}

void TFrmPensonInfo::FormShow() {
    // Filled before LoadRecord, so SelectStoredID can find the stored 职称 and 工作岗位.
    core::FillSBCombo(CBDuty, 3);
    core::FillSBCombo(CBDutyS, 2);
    // Adding and changing staff (and with them operator accounts) need the same right.
    const bool mayEdit = mode_ != 2 && core::DM_data->RightFlags[core::QxEdit];
    for (QPushButton* b : {BtnSaveClose, BtnSaveNew, BtnSave})
        b->setEnabled(mayEdit);
    if (mode_ != 2 && !mayEdit)
        setWindowTitle(kPensonInfoCaption + QStringLiteral("(无权限修改)"));
    // The code is the record's key and the operator's id: it is given once, when adding.
    EdtCode->setReadOnly(mode_ != 0);
    // Mode 0 keeps the empty form that the constructor's ResetForNew prepared.
    if (mode_ != 0)
        LoadRecord(code_);
    if (!shown_) {
        shown_ = true;
        core::write_sys_log(core::DM_data->LoginUserID, kPensonInfoLogMenu, QStringLiteral("进入") + kPensonInfoLogMenu);
    }
}

// The store jurisdiction list: the operator's stores, and those the person holds already, ticked.
void TFrmPensonInfo::tickJurisdiction(const QVector<int>& departIds) {
    try {
        // On a read error the failure is logged and the list stays as FillStoreCheckList left it;
        // the dialog still opens.
        core::FillStoreCheckList(ListDepart, departIds);
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntPensonInfo"), QStringLiteral("tickJurisdiction"), QStringLiteral("读取部门"));
    }
}

QVector<int> TFrmPensonInfo::tickedDepartments() const {
    // Save passes these ids to StaffData::save together with the record.
    return core::TickedStores(ListDepart);
}

void TFrmPensonInfo::ResetForNew() {
    // findChildren searches all descendants, including the driver block; the edits inside date
    // pickers and combos are skipped.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (!isInnerEdit(e))
            e->clear();
    MemoRemark->clear();
    for (QComboBox* c : {CBDuty, CBDutyS})
        c->setCurrentIndex(-1);
    CBSex->setCurrentIndex(0);
    CBTicheng->setCurrentIndex(0);
    // Every class flag, 在岗 included, is cleared, and 在岗 is then ticked again as the default for a
    // new person.
    for (QCheckBox* c : findChildren<QCheckBox*>())
        c->setChecked(false);
    ChkSigned->setChecked(true);
    driverToggled(false);
    // A new person's entry date defaults to today, not to the blank date.
    DTOnWork->setDate(db::localToday());
    tickJurisdiction({});
    // mode_ 0 makes the next save an insert, and the code becomes editable again.
    mode_ = 0;
    EdtCode->setReadOnly(false);
}

bool TFrmPensonInfo::LoadRecord(const QString& code) {
    std::optional<StaffRecord> found;
    QVector<int> jurisdiction;
    try {
        // The jurisdiction is read only when a record was found, keyed by that record's own code.
        found = StaffData::load(core::DM_data->conn(), code);
        if (found)
            jurisdiction = StaffData::loadJurisdiction(core::DM_data->conn(), found->C_code);
    } catch (const db::Error&) {
        return false; // the controls keep what they show
    }
    if (!found)
        return false;
    const StaffRecord& r = *found;
    // code_ and rowVersion_ follow the loaded record, so a later save addresses it with the
    // RowVersion read here.
    code_ = r.C_code;
    rowVersion_ = r.RowVersion;
    EdtCode->setText(r.C_code);
    EdtName->setText(r.C_name);
    core::SelectStoredText(CBSex, r.C_sex);
    EdtJiguan->setText(r.jiguan);
    DTBirthday->setDate(r.DT_birthday);
    EdtAge->setText(r.nl ? QString::number(*r.nl) : QString());
    EdtSfnumber->setText(r.C_sfnumber);
    EdtMobile->setText(r.C_addtel);
    EdtTel2->setText(r.qtdianhua);
    EdtEmail->setText(r.C_commail);
    EdtPostcode->setText(r.C_comyb);
    EdtQQ->setText(r.QQ);
    EdtWeixin->setText(r.weixin);
    EdtXueli->setText(r.Xueli);
    EdtSchool->setText(r.beyexuexiao);
    EdtAddress->setText(r.C_adder);
    core::SelectStoredID(CBDuty, r.C_duty);
    core::SelectStoredID(CBDutyS, r.C_dutyS);
    // An invalid (NULL) or early date shows as the blank kNoDate; a stored 1900-05-01 appears
    // empty and, saved again, becomes NULL.
    DTOnWork->setDate(r.OnWorkDate.isValid() && r.OnWorkDate > kNoDate ? r.OnWorkDate : kNoDate);
    DTOffWork->setDate(r.OffWorkDate);
    EdtBasicSalary->setMoney(r.BasicSalary);
    EdtOntherM->setMoney(r.OntherM);
    EdtYwtc->setMoney(r.ywtc);
    MemoRemark->setPlainText(r.C_sremark);
    ChkSigned->setChecked(r.I_signed == 1);
    // Each class is one bit of UserClass; a value holding the driver and finance bits ticks
    // exactly those two boxes.
    ChkDriver->setChecked((r.UserClass & ClassDriver) != 0);
    ChkSalesman->setChecked((r.UserClass & ClassSalesman) != 0);
    ChkFinance->setChecked((r.UserClass & ClassFinance) != 0);
    ChkInformation->setChecked((r.UserClass & ClassInformation) != 0);
    ChkOther->setChecked((r.UserClass & ClassOther) != 0);
    // 系统操作员 comes from isOperator(), not from a UserClass bit.
    ChkOperator->setChecked(r.isOperator());
    driverToggled(r.isDriver());
    if (r.isDriver()) {
        EdtJszCode->setText(r.JszCode);
        DTLinzheng->setDate(r.linzhengrq);
        DTDaoqi->setDate(r.daoqirq);
        EdtShijiJialin->setText(r.ShijiJialin);
        EdtZhunjia->setText(r.zhunjiachexing);
        EdtFazheng->setText(r.fazhengjiguan);
        EdtJianshi->setText(r.jianshiqingk);
        EdtJiashiticheng->setMoney(r.Jiashiticheng);
        EdtDayMoney->setMoney(r.DayMoney);
        core::SelectStoredID(CBTicheng, r.TichengFlag);
    } else {
        // For a non-driver, the driver text and money fields are emptied and 提成方式 returns to its
        // first entry.
        for (QLineEdit* e : GroupDriver->findChildren<QLineEdit*>())
            e->clear();
        CBTicheng->setCurrentIndex(0);
    }
    tickJurisdiction(jurisdiction);
    return true;
}

StaffRecord TFrmPensonInfo::recordFromControls() const {
    StaffRecord r;
    r.C_code = EdtCode->text().trimmed();
    r.RowVersion = rowVersion_;
    r.DepartID = departId_;
    r.C_name = EdtName->text().trimmed();
    r.C_sex = CBSex->currentText().trimmed();
    r.jiguan = EdtJiguan->text().trimmed();
    r.DT_birthday = DTBirthday->date();
    // Age is stored only for integer text: "35" gives 35, while "" or "3.5" leaves nl empty.
    if (core::IsInt(EdtAge->text().trimmed()))
        r.nl = EdtAge->text().trimmed().toInt();
    r.C_sfnumber = EdtSfnumber->text().trimmed();
    r.C_addtel = EdtMobile->text().trimmed();
    r.qtdianhua = EdtTel2->text().trimmed();
    r.C_commail = EdtEmail->text().trimmed();
    r.C_comyb = EdtPostcode->text().trimmed();
    r.QQ = EdtQQ->text().trimmed();
    r.weixin = EdtWeixin->text().trimmed();
    r.Xueli = EdtXueli->text().trimmed();
    r.beyexuexiao = EdtSchool->text().trimmed();
    r.C_adder = EdtAddress->text().trimmed();
    r.C_duty = comboValue(CBDuty);
    r.C_dutyS = comboValue(CBDutyS);
    // The blank entry date (kNoDate) becomes an invalid QDate, which is stored as NULL.
    r.OnWorkDate = DTOnWork->date() > kNoDate ? DTOnWork->date() : QDate();
    r.OffWorkDate = DTOffWork->date();
    r.BasicSalary = EdtBasicSalary->money();
    r.OntherM = EdtOntherM->money();
    r.ywtc = EdtYwtc->money();
    r.C_sremark = MemoRemark->toPlainText().trimmed();
    r.I_signed = ChkSigned->isChecked() ? 1 : 0;
    // Each ticked class adds its bit, so 驾驶员 and 业务员 give ClassDriver | ClassSalesman; 系统操作员
    // travels separately in FlagInt.
    r.UserClass = (ChkDriver->isChecked() ? ClassDriver : 0) | (ChkSalesman->isChecked() ? ClassSalesman : 0)
                | (ChkFinance->isChecked() ? ClassFinance : 0) | (ChkInformation->isChecked() ? ClassInformation : 0)
                | (ChkOther->isChecked() ? ClassOther : 0);
    r.FlagInt = ChkOperator->isChecked() ? 1 : 0;
    // With 驾驶员 unticked, the driver fields keep the StaffRecord defaults, so values left in the
    // disabled block are not saved.
    if (ChkDriver->isChecked()) {
        r.JszCode = EdtJszCode->text().trimmed();
        r.linzhengrq = DTLinzheng->date();
        r.daoqirq = DTDaoqi->date();
        r.ShijiJialin = EdtShijiJialin->text().trimmed();
        r.zhunjiachexing = EdtZhunjia->text().trimmed();
        r.fazhengjiguan = EdtFazheng->text().trimmed();
        r.jianshiqingk = EdtJianshi->text().trimmed();
        r.Jiashiticheng = EdtJiashiticheng->money();
        r.DayMoney = EdtDayMoney->money();
        // No 提成方式 selected gives a negative id, which is stored as 0.
        r.TichengFlag = std::max(0, core::GetComboID(CBTicheng));
    }
    return r;
}

bool TFrmPensonInfo::Save(SaveThen then) {
    // Mode 2 never saves; the number fields are checked before the required code and name.
    if (mode_ == 2 || !core::CheckNumberEdits(this))
        return false;
    if (EdtCode->text().trimmed().isEmpty()) {
        core::ShowInfo(QStringLiteral("人员编号不能为空!"));
        EdtCode->setFocus();
        return false;
    }
    if (EdtName->text().trimmed().isEmpty()) {
        core::ShowInfo(QStringLiteral("人员姓名不能为空!"));
        EdtName->setFocus();
        return false;
    }
    const StaffRecord r = recordFromControls();
    // Asked now, not as the window found it when it opened.
    if (!core::MayWrite(core::kEditBaseData))
        return false;
    StaffSaveResult result;
    try {
        // mode_ == 0 asks for an insert; the default password from SysIni goes along for any
        // operator account the save creates, which accountCreated then reports.
        result = StaffData::save(core::DM_data->conn(), r, mode_ == 0, tickedDepartments(),
                                 core::SysIni().defaultPassword());
    } catch (const core::Refusal& refusal) {
        core::ShowInfo(refusal.text());
        return false;
    } catch (const db::Refused& refused) {
        core::ShowInfo(refused.message());
        return false;
    } catch (const std::exception& e) {
        // Any other exception, database or not, is logged with this file and method and reported
        // in general terms; the input stays.
        core::AppendErrorBlock(QString::fromUtf8(e.what()), core::ErrorKind(e),
                               QStringLiteral("UntPensonInfo"), QStringLiteral("Save"), QStringLiteral("保存人员信息"));
        core::ShowInfo(QStringLiteral("保存出错, 请检查原因！"));
        return false;
    }
    // A duplicate code comes back as a status rather than an exception; the dialog stays open with
    // the cursor on the code.
    if (result.status == StaffSaveResult::DuplicateCode) {
        core::ShowInfo(QStringLiteral("人员编号不能相同!"));
        EdtCode->setFocus();
        return false;
    }
    if (result.accountCreated)
        core::ShowInfo(QStringLiteral("添加操作员:") + r.C_code + QStringLiteral("成功!"));
    // code_ and rowVersion_ now describe the saved record, so a following 保存 sends the new
    // RowVersion.
    code_ = r.C_code;
    rowVersion_ = result.rowVersion;
    core::ShowInfo(QStringLiteral("数据保存成功!"));
    if (then == SaveAndClose)
        accept();
    else if (then == SaveAndNew)
        ResetForNew();
    // Runs after ResetForNew, so after 保存|新增 the empty form counts as unchanged, and after 保存 the
    // saved values do.
    core::MarkInputSaved(this);
    return true;
}

void TFrmPensonInfo::followList() {
    const QString code = navigator_->value(QStringLiteral("C_code")).toString().trimmed();
    const QVariant depart = navigator_->value(QStringLiteral("DepartID"));
    // A row without a DepartID gives -1; departId_ is what recordFromControls writes to DepartID.
    departId_ = depart.isNull() ? -1 : depart.toInt();
    LoadRecord(code);
    core::MarkInputSaved(this);
}

void TFrmPensonInfo::BtnPriorClick() {
    if (navigator_->prior())
        followList();
}

void TFrmPensonInfo::BtnNextClick() {
    if (navigator_->next())
        followList();
}

// Modal on the stack; unlike the partner and department dialogs, the outcome is not returned.
void ShowPensonInfo(int mode, int departId, const QString& code, core::DataGrid* list) {
    TFrmPensonInfo dlg(mode, departId, code, list);
    dlg.FormShow();
    ui::execDialog(dlg);
}

} // namespace organisation
