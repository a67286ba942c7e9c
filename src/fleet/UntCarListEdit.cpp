/*
 * Dialog that adds, edits or only shows one car record. The constructor builds every control and
 * the layout. FormShow fills the lists, decides from the view flag and the edit right whether
 * saving is allowed, and calls LoadCar, which fills the fields from CarData::load or clears them
 * for a new car. SaveCar reads the fields into a CarRecord through ReadFields, runs
 * CarData::check, asks the write right again, saves, and turns each CarSaveResult into a message.
 * After a save the dialog adopts the stored Recnum and RowVersion, so later saves update that row.
 * The photo is kept as bytes plus a decoded image: an added photo is stored only by a successful
 * save, while 删除 removes the stored photo at once. Prior/next step through the list grid via
 * ListNavigator.
 */
#include "fleet/UntCarListEdit.h"

#include "core/base/ActionRight.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/DiscardGuard.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/RecordEditorWiring.h"
#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/server/StoreScope.h"
#include "core/admin/UntFixImageInfo.h"
#include "core/lists/ListNavigator.h"
#include "fleet/PlateText.h"
#include "platform/Jpeg.h"
#include "db/Error.h"

#include <QComboBox>
#include <QFile>
#include "platform/FileDialog.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fleet {

namespace {

const QString kCarListEditCaption = QStringLiteral("车辆基础信息");

void tell(const QString& text) {
    core::ShowBox(QStringLiteral("系统提示"), text, ui::Icon::Information);
}

// An empty text stands for no amount. countText and dateText below follow the same rule for counts
// and invalid dates.
QString carListEditMoneyText(const std::optional<Money>& m) {
    return m ? m->toPlainText() : QString();
}

QString countText(const std::optional<qint64>& v) {
    return v ? QString::number(*v) : QString();
}

QString dateText(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// A negative id, meaning nothing is selected, becomes no value.
std::optional<int> carListEditComboId(const QComboBox* combo) {
    const int id = core::GetComboID(combo);
    return id >= 0 ? std::optional<int>(id) : std::nullopt;
}

// Returns the person's code stored under kComboCodeRole, not the shown name. No selection or blank
// text gives an empty code.
QString staffCode(const QComboBox* combo) {
    const int i = combo->currentIndex();
    if (i < 0 || combo->currentText().trimmed().isEmpty())
        return {};
    return combo->itemData(i, core::kComboCodeRole).toString().trimmed();
}

} // namespace

// departId picks the default store for a new car. recnum 0 means a new car. list may be null,
// which leaves nothing to navigate. viewOnly hides the buttons.
TFrmCarListEdit::TFrmCarListEdit(int departId, qint64 recnum, core::DataGrid* list, bool viewOnly, QWidget* parent)
    : QDialog(parent), departId_(departId), recnum_(recnum), viewOnly_(viewOnly) {
    setObjectName(QStringLiteral("TFrmCarListEdit"));
    setWindowTitle(kCarListEditCaption);

    const auto lineEdit = [this](QLineEdit*& e, const char* name) {
        e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
    };
    const auto moneyEdit = [this](QLineEdit*& e, const char* name) {
        e = new core::TMoneyEdit(this);
        e->setObjectName(QString::fromLatin1(name));
    };
    const auto digitEdit = [this](QLineEdit*& e, const char* name) {
        e = new core::TCountEdit(this);
        e->setObjectName(QString::fromLatin1(name));
    };
    // The editable combos are the fields that ReadFields stores as text (colour, maker, insurers,
    // parking). The fixed ones are stored as an id or a code.
    const auto combo = [this](QComboBox*& c, const char* name, bool editable) {
        c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(editable);
    };
    const auto dateEdit = [this](core::TDateEdit*& e, const char* name) {
        e = new core::TDateEdit(this);
        e->setObjectName(QString::fromLatin1(name));
    };

    lineEdit(edtCarCPH, "edtCarCPH");
    lineEdit(edtCarName, "edtCarName");
    combo(cbCarType, "cbCarType", false);
    combo(cbCarYanse, "cbCarYanse", true);
    combo(cbRanyouType, "cbRanyouType", false);
    combo(cbDepartID, "cbDepartID", false);
    lineEdit(edtCarPailiang, "edtCarPailiang");
    digitEdit(edtZuoweiNumber, "edtZuoweiNumber");
    lineEdit(edtYunyingCode, "edtYunyingCode");
    lineEdit(edtFadongCode, "edtFadongCode");
    lineEdit(edtDipanCode, "edtDipanCode");
    lineEdit(edtChejiaCode, "edtChejiaCode");
    combo(cbCarPmtype, "cbCarPmtype", true);
    lineEdit(edtXingshiCode, "edtXingshiCode");
    digitEdit(edtLichen, "edtLichen");
    lineEdit(edtBaoxianCode, "edtBaoxianCode");
    combo(cbBaoxianGs, "cbBaoxianGs", true);
    lineEdit(edtBaoxianCode2, "edtBaoxianCode2");
    combo(cbBaoxianGs2, "cbBaoxianGs2", true);
    moneyEdit(edtBuyPrice, "edtBuyPrice");
    dateEdit(edtBuyDate, "edtBuyDate");
    dateEdit(edtInPutDate, "edtInPutDate");
    dateEdit(edtNextBaoyangDate, "edtNextBaoyangDate");
    dateEdit(edtYearCheckDaoqiDate, "edtYearCheckDaoqiDate");
    dateEdit(edtBaoxianDaoqiDate, "edtBaoxianDaoqiDate");
    dateEdit(edtBaoxianDaoqiDate2, "edtBaoxianDaoqiDate2");
    combo(cbCarAdder, "cbCarAdder", true);
    lineEdit(edtGpsHttp, "edtGpsHttp");
    moneyEdit(edtYajinMoneys, "edtYajinMoneys");
    digitEdit(edtDayMaxLichen, "edtDayMaxLichen");
    moneyEdit(edtChaoliPrice, "edtChaoliPrice");
    moneyEdit(edtDuanzuMoneys, "edtDuanzuMoneys");
    moneyEdit(edtZCzuMoneys, "edtZCzuMoneys");
    moneyEdit(edtCangzuMoneys, "edtCangzuMoneys");
    moneyEdit(edtCarHourPrice, "edtCarHourPrice");
    digitEdit(edtHourBegin, "edtHourBegin");
    moneyEdit(edtHourCaoPrice, "edtHourCaoPrice");
    moneyEdit(edtCarMinPrice, "edtCarMinPrice");
    digitEdit(edtMinBegin, "edtMinBegin");
    moneyEdit(edtMinCaoPrice, "edtMinCaoPrice");
    moneyEdit(edtCarNumPrice, "edtCarNumPrice");
    moneyEdit(edtBaoMonthYajin, "edtBaoMonthYajin");
    moneyEdit(edtBaoMonthZujin, "edtBaoMonthZujin");
    moneyEdit(edtBaoYearYajin, "edtBaoYearYajin");
    moneyEdit(edtBaoYearZujin, "edtBaoYearZujin");
    combo(cbJsyMan, "cbJsyMan", false);
    memCarNotes = new QPlainTextEdit(this);
    memCarNotes->setObjectName(QStringLiteral("memCarNotes"));
    memCarNotes->setTabChangesFocus(true);
    memCarNotes->setFixedHeight(48);

    // The fields, four pairs to a row.
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(3);
    int slot = 0;
    // Every slot takes a label column and a control column, four slots to a row, so the grid has 8
    // columns. A control spanning n slots covers 2n-1 columns. For example, GPS at slot 28 with
    // span 2 lands on row 7, label in column 0, control in columns 1 to 3, and the next slot is
    // 30.
    const auto add = [&](const QString& label, QWidget* control, int span = 1) {
        const int row = slot / 4;
        const int col = (slot % 4) * 2;
        fields->addWidget(new QLabel(label, this), row, col, Qt::AlignRight);
        fields->addWidget(control, row, col + 1, 1, span * 2 - 1);
        slot += span;
    };
    // Two edits in one cell with the unit texts between them.
    const auto pricePair = [this](QLineEdit* price, const QString& middle, QLineEdit* count, const QString& tail) {
        auto* w = new QWidget(this);
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(price);
        l->addWidget(new QLabel(middle, w));
        l->addWidget(count);
        l->addWidget(new QLabel(tail, w));
        return w;
    };
    add(QStringLiteral("车 牌 号*"), edtCarCPH);
    add(QStringLiteral("车辆名称*"), edtCarName);
    add(QStringLiteral("车辆类型*"), cbCarType);
    add(QStringLiteral("车辆颜色*"), cbCarYanse);
    add(QStringLiteral("油电类型*"), cbRanyouType);
    add(QStringLiteral("所属部门*"), cbDepartID);
    add(QStringLiteral("车辆排量"), edtCarPailiang);
    add(QStringLiteral("座    位"), edtZuoweiNumber);
    add(QStringLiteral("运营证号"), edtYunyingCode);
    add(QStringLiteral("发动机号"), edtFadongCode);
    add(QStringLiteral("底盘编号"), edtDipanCode);
    add(QStringLiteral("车架编号"), edtChejiaCode);
    add(QStringLiteral("车辆厂家"), cbCarPmtype);
    add(QStringLiteral("行驶证号"), edtXingshiCode);
    add(QStringLiteral("车辆里程"), edtLichen);
    add(QStringLiteral("驾驶人员"), cbJsyMan);
    add(QStringLiteral("保险单号"), edtBaoxianCode);
    add(QStringLiteral("保险公司"), cbBaoxianGs);
    add(QStringLiteral("保险到期"), edtBaoxianDaoqiDate);
    add(QStringLiteral("购车金额"), edtBuyPrice);
    add(QStringLiteral("保险单号2"), edtBaoxianCode2);
    add(QStringLiteral("保险公司2"), cbBaoxianGs2);
    add(QStringLiteral("保险到期2"), edtBaoxianDaoqiDate2);
    add(QStringLiteral("购车日期"), edtBuyDate);
    add(QStringLiteral("下次保养"), edtNextBaoyangDate);
    add(QStringLiteral("年检到期"), edtYearCheckDaoqiDate);
    add(QStringLiteral("存车位置"), cbCarAdder);
    add(QStringLiteral("登记日期"), edtInPutDate);
    add(QStringLiteral("GPS 地址"), edtGpsHttp, 2);
    add(QStringLiteral("押    金"), edtYajinMoneys);
    add(QStringLiteral("日限里程"), edtDayMaxLichen);
    add(QStringLiteral("超限单价"), edtChaoliPrice);
    add(QStringLiteral("短租单价"), edtDuanzuMoneys);
    add(QStringLiteral("中租单价"), edtZCzuMoneys);
    add(QStringLiteral("长租单价"), edtCangzuMoneys);
    add(QStringLiteral("按时基价"),
        pricePair(edtCarHourPrice, QStringLiteral("元/可使用"), edtHourBegin, QStringLiteral("小时，超时按超时单价累计")), 3);
    add(QStringLiteral("超时单价"), edtHourCaoPrice);
    add(QStringLiteral("按分基价"),
        pricePair(edtCarMinPrice, QStringLiteral("元/可使用"), edtMinBegin, QStringLiteral("分钟，超时按超分单价累计")), 3);
    add(QStringLiteral("超分单价"), edtMinCaoPrice);
    add(QStringLiteral("按次单价"), edtCarNumPrice);
    add(QStringLiteral("包月押金"), edtBaoMonthYajin);
    add(QStringLiteral("包月租金"), edtBaoMonthZujin);
    add(QStringLiteral("包年押金"), edtBaoYearYajin);
    add(QStringLiteral("包年租金"), edtBaoYearZujin);
    // Rounds up to the start of the next row, so the notes take a whole row. For example, slot 49
    // becomes 52, which is row 13, column 0.
    slot = (slot + 3) / 4 * 4;
    add(QStringLiteral("备    注"), memCarNotes, 4);

    // The affiliation block, shown only.
    GroupGuakao = new QGroupBox(QStringLiteral("挂靠信息(此处不能修改，根据挂靠合同更新)"), this);
    GroupGuakao->setObjectName(QStringLiteral("GroupGuakao"));
    auto* gk = new QGridLayout(GroupGuakao);
    const auto readOnly = [this](QLineEdit*& e, const char* name) {
        e = new QLineEdit(GroupGuakao);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
    };
    readOnly(edtGuakaoCode, "edtGuakaoCode");
    readOnly(edtGuakaBeginDate, "edtGuakaBeginDate");
    readOnly(edtGuakaEndDate, "edtGuakaEndDate");
    readOnly(edtGuakaoBl, "edtGuakaoBl");
    readOnly(edtGuakaoFee, "edtGuakaoFee");
    readOnly(edtGuakaoCxPrice, "edtGuakaoCxPrice");
    for (QLineEdit* amount : {edtGuakaoBl, edtGuakaoFee, edtGuakaoCxPrice})
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cbGuakaoState = new QComboBox(GroupGuakao);
    cbGuakaoState->setObjectName(QStringLiteral("cbGuakaoState"));
    // The item order matters: LoadCar picks index 1 when kGuakaoEnded is set, and index 0
    // otherwise.
    cbGuakaoState->addItems({QStringLiteral("进行中"), QStringLiteral("已终止")});
    cbGuakaoState->setEnabled(false);
    cbGuakaoJsFlag = new QComboBox(GroupGuakao);
    cbGuakaoJsFlag->setObjectName(QStringLiteral("cbGuakaoJsFlag"));
    // Index 1 is chosen when kGuakaoFixedPrice is set.
    cbGuakaoJsFlag->addItems({QStringLiteral("租赁费比列"), QStringLiteral("固定结算价")});
    cbGuakaoJsFlag->setEnabled(false);
    const std::pair<const char16_t*, QWidget*> gkPairs[] = {
        {u"挂靠单号", edtGuakaoCode},   {u"挂靠期限", edtGuakaBeginDate}, {u"到期日期", edtGuakaEndDate},
        {u"挂靠状态", cbGuakaoState},   {u"结算方式", cbGuakaoJsFlag},     {u"结算比列(%)", edtGuakaoBl},
        {u"挂靠结算价", edtGuakaoFee}, {u"超限单价", edtGuakaoCxPrice},
    };
    // Eight label/control pairs, four to a row, so two rows.
    for (int i = 0; i < 8; ++i) {
        gk->addWidget(new QLabel(QString::fromUtf16(gkPairs[i].first), GroupGuakao), i / 4, (i % 4) * 2, Qt::AlignRight);
        gk->addWidget(gkPairs[i].second, i / 4, (i % 4) * 2 + 1);
    }

    // The photo, edited through its context menu.
    auto* photoBox = new QGroupBox(QStringLiteral("车辆照片"), this);
    auto* pl = new QVBoxLayout(photoBox);
    ImgCar = new QLabel(photoBox);
    ImgCar->setObjectName(QStringLiteral("ImgCar"));
    ImgCar->setAlignment(Qt::AlignCenter);
    ImgCar->setMinimumSize(220, 180);
    ImgCar->setFrameShape(QFrame::StyledPanel);
    ImgCar->setContextMenuPolicy(Qt::CustomContextMenu);
    pl->addWidget(ImgCar, 1);
    pl->addWidget(new QLabel(QStringLiteral("提示：图片区域右键菜单编辑操作。"), photoBox));
    PopupImg = new QMenu(this);
    actImgAdd = PopupImg->addAction(QStringLiteral("添加"), this, &TFrmCarListEdit::ImgAddClick);
    actImgAdd->setObjectName(QStringLiteral("actImgAdd"));
    actImgDel = PopupImg->addAction(QStringLiteral("删除"), this, &TFrmCarListEdit::ImgDelClick);
    actImgDel->setObjectName(QStringLiteral("actImgDel"));
    connect(ImgCar, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupImg->popup(ImgCar->mapToGlobal(at)); });

    const core::RecordEditorButtons buttons = core::NewRecordEditorButtons(this);
    PanelButtons = buttons.panel;
    btnPrior = buttons.prior;
    btnNext = buttons.next;
    btnSaveClose = buttons.saveClose;
    btnSave = buttons.save;
    btnSaveNew = buttons.saveNew;
    btnClose = buttons.close;
    // Moves the list's current row. The prior/next handlers then reload the car from that row's
    // Recnum.
    navigator_ = new core::ListNavigator(list, btnPrior, btnNext, this);

    auto* top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addWidget(photoBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(GroupGuakao);
    layout->addWidget(PanelButtons);

    core::FinishRecordEditor(this);
}

// Writes the leaving entry only when FormShow wrote the matching entry.
TFrmCarListEdit::~TFrmCarListEdit() {
    if (entryLogged_)
        core::LogFormLeft(kCarListEditCaption);
}

void TFrmCarListEdit::FormShow() {
    // The lists are filled before LoadCar, because the SelectStored* calls look the stored values
    // up in them.
    core::FillSBCombo(cbCarType, kDictCarType);
    core::FillSBCombo(cbCarYanse, kDictCarColour, true);
    core::FillSBCombo(cbRanyouType, kDictFuel);
    core::FillClientDepartCombo(cbDepartID, 2);
    core::FillClientDepartCombo(cbCarPmtype, 1, QStringLiteral(" and LeixingFlag = 0"));
    core::FillClientDepartCombo(cbBaoxianGs, 1, QStringLiteral(" and LeixingFlag = 2"));
    core::FillClientDepartCombo(cbBaoxianGs2, 1, QStringLiteral(" and LeixingFlag = 2"));
    core::FillPensonCombo(cbJsyMan, 0);
    core::FillSBCombo(cbCarAdder, kDictParking, true);
    // The text combos start with no selection, so a new car does not take the first entry.
    for (QComboBox* c : {cbCarYanse, cbCarPmtype, cbBaoxianGs, cbBaoxianGs2, cbCarAdder})
        c->setCurrentIndex(-1);

    // Saving a new car needs the same right as changing one.
    canSave_ = !viewOnly_ && core::DM_data->RightFlags[core::QxEdit];
    // canSave_ also gates SaveCar itself, not only these buttons.
    btnSaveClose->setEnabled(canSave_);
    btnSave->setEnabled(canSave_);
    btnSaveNew->setEnabled(canSave_);
    // The photo menu acts at once (删除 deletes the stored photo): only for those who may save.
    actImgAdd->setEnabled(canSave_);
    actImgDel->setEnabled(canSave_);
    // Must follow canSave_, because the caption depends on it.
    setCaption();
    if (viewOnly_)
        PanelButtons->setVisible(false);
    if (recnum_ == 0)
        GroupGuakao->setVisible(false);
    // Resizes after the affiliation block may have been hidden.
    adjustSize();

    LoadCar(recnum_);
    navigator_->updateButtons();
    // The entry is logged once, even if FormShow runs again.
    if (!entryLogged_) {
        entryLogged_ = true;
        core::LogFormEntered(kCarListEditCaption);
    }
    edtCarCPH->setFocus();
}

// View mode comes first, then a missing right, then add or modify, chosen by whether recnum_ is 0.
void TFrmCarListEdit::setCaption() {
    if (viewOnly_)
        setWindowTitle(kCarListEditCaption + QStringLiteral("(查看)"));
    else if (!canSave_)
        setWindowTitle(kCarListEditCaption + QStringLiteral("(无权限修改)"));
    else
        setWindowTitle(kCarListEditCaption + (recnum_ == 0 ? QStringLiteral("添加") : QStringLiteral("修改")));
}

// Recnum 0, a logged database error or no record all fall back to ClearForNew, so the dialog
// becomes an empty new-car form.
void TFrmCarListEdit::LoadCar(qint64 recnum) {
    std::optional<CarRecord> car;
    if (recnum != 0) {
        try {
            car = CarData::load(core::DM_data->conn(), recnum);
        } catch (const db::Error& e) {
            core::WriteErrorLog(e, QStringLiteral("UntCarListEdit"), QStringLiteral("LoadCar"), QString::number(recnum));
        }
    }
    if (!car) {
        ClearForNew();
        return;
    }
    const CarRecord& r = *car;
    recnum_ = r.Recnum;
    // Kept and passed back through ReadFields, so the save can answer ChangedElsewhere.
    rowVersion_ = r.RowVersion;
    edtCarCPH->setText(r.CarCPH);
    edtCarName->setText(r.CarName);
    core::SelectStoredID(cbCarType, r.CarType);
    core::SelectStoredText(cbCarYanse, r.CarYanse);
    core::SelectStoredID(cbRanyouType, r.RanyouType);
    core::SelectStoredID(cbDepartID, r.DepartID);
    edtCarPailiang->setText(r.CarPailiang);
    edtZuoweiNumber->setText(countText(r.ZuoweiNumber));
    edtYunyingCode->setText(r.YunyingCode);
    edtFadongCode->setText(r.FadongCode);
    edtDipanCode->setText(r.DipanCode);
    edtChejiaCode->setText(r.ChejiaCode);
    core::SelectStoredText(cbCarPmtype, r.CarPmtype);
    edtXingshiCode->setText(r.XingshiCode);
    edtLichen->setText(countText(r.Lichen));
    edtBaoxianCode->setText(r.BaoxianCode);
    core::SelectStoredText(cbBaoxianGs, r.BaoxianGs);
    edtBaoxianCode2->setText(r.BaoxianCode2);
    core::SelectStoredText(cbBaoxianGs2, r.BaoxianGs2);
    edtBuyPrice->setText(carListEditMoneyText(r.BuyPrice));
    edtBuyDate->setDate(r.BuyDate);
    edtInPutDate->setDate(r.InPutDate);
    edtNextBaoyangDate->setDate(r.NextBaoyangDate);
    edtYearCheckDaoqiDate->setDate(r.YearCheckDaoqiDate);
    edtBaoxianDaoqiDate->setDate(r.BaoxianDaoqiDate);
    edtBaoxianDaoqiDate2->setDate(r.BaoxianDaoqiDate2);
    core::SelectStoredText(cbCarAdder, r.CarAdder);
    edtGpsHttp->setText(r.GpsHttp);
    edtYajinMoneys->setText(carListEditMoneyText(r.YajinMoneys));
    edtDayMaxLichen->setText(countText(r.DayMaxLichen));
    edtChaoliPrice->setText(carListEditMoneyText(r.ChaoliPrice));
    edtDuanzuMoneys->setText(carListEditMoneyText(r.DuanzuMoneys));
    edtZCzuMoneys->setText(carListEditMoneyText(r.ZCzuMoneys));
    edtCangzuMoneys->setText(carListEditMoneyText(r.CangzuMoneys));
    edtCarHourPrice->setText(carListEditMoneyText(r.CarHourPrice));
    edtHourBegin->setText(countText(r.HourBegin));
    edtHourCaoPrice->setText(carListEditMoneyText(r.HourCaoPrice));
    edtCarMinPrice->setText(carListEditMoneyText(r.CarMinPrice));
    edtMinBegin->setText(countText(r.MinBegin));
    edtMinCaoPrice->setText(carListEditMoneyText(r.MinCaoPrice));
    edtCarNumPrice->setText(carListEditMoneyText(r.CarNumPrice));
    edtBaoMonthYajin->setText(carListEditMoneyText(r.BaoMonthYajin));
    edtBaoMonthZujin->setText(carListEditMoneyText(r.BaoMonthZujin));
    edtBaoYearYajin->setText(carListEditMoneyText(r.BaoYearYajin));
    edtBaoYearZujin->setText(carListEditMoneyText(r.BaoYearZujin));
    core::SelectStoredCode(cbJsyMan, r.JsyMan);
    memCarNotes->setPlainText(r.CarNotes);

    if (r.isAffiliated()) {
        edtGuakaoCode->setText(r.GuakaoCode);
        edtGuakaBeginDate->setText(dateText(r.GuakaBeginDate));
        edtGuakaEndDate->setText(dateText(r.GuakaEndDate));
        cbGuakaoJsFlag->setCurrentIndex((r.GuakaoFlag & kGuakaoFixedPrice) ? 1 : 0);
        cbGuakaoState->setCurrentIndex((r.GuakaoFlag & kGuakaoEnded) ? 1 : 0);
        edtGuakaoBl->setText(carListEditMoneyText(r.GuakaoBl));
        edtGuakaoFee->setText(carListEditMoneyText(r.GuakaoFee));
        edtGuakaoCxPrice->setText(carListEditMoneyText(r.GuakaoCxPrice));
    } else {
        for (QLineEdit* e : {edtGuakaoCode, edtGuakaBeginDate, edtGuakaEndDate, edtGuakaoBl, edtGuakaoFee, edtGuakaoCxPrice})
            e->clear();
        cbGuakaoJsFlag->setCurrentIndex(-1);
        cbGuakaoState->setCurrentIndex(-1);
    }
    // Reloads the stored photo, dropping any picture that was picked but not saved.
    showPhoto();
    // The values just loaded become the baseline of unsaved input.
    core::MarkInputSaved(this);
}

void TFrmCarListEdit::ClearForNew() {
    // Line edits inside editable combos are skipped here. Their text is cleared through the combos
    // below. The read-only affiliation edits are cleared too.
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        if (!qobject_cast<QComboBox*>(e->parent()))
            e->clear();
    }
    for (QComboBox* c : findChildren<QComboBox*>()) {
        c->setCurrentIndex(-1);
        if (c->isEditable())
            c->clearEditText();
    }
    memCarNotes->clear();
    clearPhoto();
    recnum_ = 0;
    cbDepartID->setCurrentIndex(core::FindComboID(cbDepartID, departId_)); // the list's store, when offered
}

// Carries the Recnum and RowVersion from the last load or save. The plate is normalised and texts
// are trimmed, while ids, numbers and amounts are parsed from their controls.
CarRecord TFrmCarListEdit::ReadFields() const {
    CarRecord r;
    r.Recnum = recnum_;
    r.RowVersion = rowVersion_;
    r.CarCPH = NormalizePlate(edtCarCPH->text());
    r.CarName = edtCarName->text().trimmed();
    r.CarType = carListEditComboId(cbCarType);
    r.CarYanse = cbCarYanse->currentText().trimmed();
    r.RanyouType = carListEditComboId(cbRanyouType);
    r.DepartID = carListEditComboId(cbDepartID);
    r.CarPailiang = edtCarPailiang->text().trimmed();
    r.ZuoweiNumber = parseCarInt(edtZuoweiNumber->text());
    r.YunyingCode = edtYunyingCode->text().trimmed();
    r.FadongCode = edtFadongCode->text().trimmed();
    r.DipanCode = edtDipanCode->text().trimmed();
    r.ChejiaCode = edtChejiaCode->text().trimmed();
    r.CarPmtype = cbCarPmtype->currentText().trimmed();
    r.XingshiCode = edtXingshiCode->text().trimmed();
    r.Lichen = parseCarInt(edtLichen->text());
    r.BaoxianCode = edtBaoxianCode->text().trimmed();
    r.BaoxianGs = cbBaoxianGs->currentText().trimmed();
    r.BaoxianCode2 = edtBaoxianCode2->text().trimmed();
    r.BaoxianGs2 = cbBaoxianGs2->currentText().trimmed();
    r.BuyPrice = parseCarMoney(edtBuyPrice->text());
    r.BuyDate = edtBuyDate->date();
    r.InPutDate = edtInPutDate->date();
    r.NextBaoyangDate = edtNextBaoyangDate->date();
    r.YearCheckDaoqiDate = edtYearCheckDaoqiDate->date();
    r.BaoxianDaoqiDate = edtBaoxianDaoqiDate->date();
    r.BaoxianDaoqiDate2 = edtBaoxianDaoqiDate2->date();
    r.CarAdder = cbCarAdder->currentText().trimmed();
    r.GpsHttp = edtGpsHttp->text().trimmed();
    r.YajinMoneys = parseCarMoney(edtYajinMoneys->text());
    r.DayMaxLichen = parseCarInt(edtDayMaxLichen->text());
    r.ChaoliPrice = parseCarMoney(edtChaoliPrice->text());
    r.DuanzuMoneys = parseCarMoney(edtDuanzuMoneys->text());
    r.ZCzuMoneys = parseCarMoney(edtZCzuMoneys->text());
    r.CangzuMoneys = parseCarMoney(edtCangzuMoneys->text());
    r.CarHourPrice = parseCarMoney(edtCarHourPrice->text());
    r.HourBegin = parseCarInt(edtHourBegin->text());
    r.HourCaoPrice = parseCarMoney(edtHourCaoPrice->text());
    r.CarMinPrice = parseCarMoney(edtCarMinPrice->text());
    r.MinBegin = parseCarInt(edtMinBegin->text());
    r.MinCaoPrice = parseCarMoney(edtMinCaoPrice->text());
    r.CarNumPrice = parseCarMoney(edtCarNumPrice->text());
    r.BaoMonthYajin = parseCarMoney(edtBaoMonthYajin->text());
    r.BaoMonthZujin = parseCarMoney(edtBaoMonthZujin->text());
    r.BaoYearYajin = parseCarMoney(edtBaoYearYajin->text());
    r.BaoYearZujin = parseCarMoney(edtBaoYearZujin->text());
    r.JsyMan = staffCode(cbJsyMan);
    r.CarNotes = memCarNotes->toPlainText().trimmed();
    return r;
}

// Gives the control that takes the focus for a check problem. Any other field falls back to the
// plate.
QWidget* TFrmCarListEdit::controlOf(CarField field) const {
    switch (field) {
    case CarField::Plate: return edtCarCPH;
    case CarField::Name: return edtCarName;
    case CarField::Type: return cbCarType;
    case CarField::Colour: return cbCarYanse;
    case CarField::Fuel: return cbRanyouType;
    case CarField::Department: return cbDepartID;
    }
    return edtCarCPH;
}

QString TFrmCarListEdit::problemText(const CarProblem& problem) const {
    // The fixed lists cannot be typed into: while one is empty, say where its values are added.
    if (problem.field == CarField::Type)
        return core::RequiredDictionaryText(cbCarType, QStringLiteral("车辆类型"), problem.text);
    if (problem.field == CarField::Fuel)
        return core::RequiredDictionaryText(cbRanyouType, QStringLiteral("油电类型"), problem.text);
    return problem.text;
}

bool TFrmCarListEdit::SaveCar() {
    // The number edits must parse before anything else is read.
    if (!canSave_ || !core::CheckNumberEdits(this))
        return false;
    db::Connection& conn = core::DM_data->conn();
    CarRecord r = ReadFields();
    try {
        // A database error during the check is logged and stops the save without a message box.
        if (const auto problem = CarData::check(conn, r)) {
            core::ShowInfo(problemText(*problem));
            controlOf(problem->field)->setFocus();
            return false;
        }
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntCarListEdit"), QStringLiteral("SaveCar"), r.CarCPH);
        return false;
    }
    // Asked now, not as the window found it when it opened.
    if (!core::MayWrite(core::kEditBaseData))
        return false;
    // r is passed to save, and the lines after Saved read its Recnum and RowVersion as save left
    // them.
    switch (CarData::save(conn, r, core::DM_data->LoginUserID)) {
    case CarSaveResult::DuplicatePlate:
        core::ShowInfo(QStringLiteral("车牌号重复!"));
        edtCarCPH->setFocus();
        return false;
    case CarSaveResult::PlateInUse:
        // Named meanwhile on another workstation: the check before found nothing.
        core::ShowInfo(QStringLiteral("该车辆已有单据或记录，不能修改车牌号!"));
        edtCarCPH->setFocus();
        return false;
    case CarSaveResult::ChangedElsewhere:
        core::ShowInfo(db::ChangedElsewhere::text());
        return false;
    case CarSaveResult::Gone:
        core::ShowInfo(CarGoneText());
        return false;
    case CarSaveResult::Failed:
        core::ShowInfo(QStringLiteral("保存失败,请重新操作!"));
        return false;
    // The message names the chosen department, and the focus moves to its list.
    case CarSaveResult::StoreOutside:
        core::ShowInfo(core::server::storeOutsideText(conn, QStringLiteral("所属部门"), r.DepartID.value_or(0)));
        cbDepartID->setFocus();
        return false;
    case CarSaveResult::Saved:
        break;
    }
    // From now on the dialog holds the stored car.
    recnum_ = r.Recnum;
    rowVersion_ = r.RowVersion;
    // Shows the plate as it was normalised and stored.
    edtCarCPH->setText(r.CarCPH);
    // A picked photo is written only after the car row exists. If that write fails, the car still
    // counts as saved, and photoChanged_ stays set so the next save tries the photo again.
    if (photoChanged_ && !photo_.isNull()) {
        try {
            CarPhoto::store(conn, recnum_, photoBytes_);
            photoChanged_ = false;
        } catch (const db::Error&) {
            tell(QStringLiteral("图片保存失败!"));
        }
    }
    core::ShowInfo(QStringLiteral("保存成功!"));
    core::MarkInputSaved(this);
    return true;
}

void TFrmCarListEdit::btnSaveCloseClick() {
    // Closes only after a successful save.
    if (SaveCar())
        accept();
}

void TFrmCarListEdit::btnSaveClick() {
    SaveCar();
}

void TFrmCarListEdit::btnSaveNewClick() {
    // After the save the form is cleared for the next car and the empty state becomes the new
    // baseline. The store from the list stays selected.
    if (SaveCar()) {
        ClearForNew();
        core::MarkInputSaved(this);
        edtCarCPH->setFocus();
    }
}

void TFrmCarListEdit::btnPriorClick() {
    // Loads nothing when the navigator cannot move.
    if (navigator_->prior())
        LoadCar(navigator_->value(QStringLiteral("Recnum")).toLongLong());
}

void TFrmCarListEdit::btnNextClick() {
    if (navigator_->next())
        LoadCar(navigator_->value(QStringLiteral("Recnum")).toLongLong());
}

// Accepts one existing bmp or jpg file. Cancelling, or choosing no file, changes nothing.
void TFrmCarListEdit::ImgAddClick() {
    QFileDialog dialog(this, QString());
    dialog.setObjectName(QStringLiteral("OpenPictureDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("支持图片 (*.bmp *.jpg)"));
    platform::PrepareFileDialog(dialog);
    if (ui::execDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    LoadPictureFile(dialog.selectedFiles().constFirst());
}

bool TFrmCarListEdit::LoadPictureFile(const QString& path) {
    QFile file(path);
    QByteArray bytes;
    // An unreadable or empty file skips decoding and ends in the same message as an undecodable
    // picture.
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    QImage image = bytes.isEmpty() ? QImage() : platform::decodePicture(bytes);
    if (image.isNull()) {
        tell(QStringLiteral("不能打开此图片文件!"));
        return false;
    }
    // When GetSysbaseValue(4) is 1 and the file exceeds kAutoCompressBytes, CompressJpeg rewrites
    // bytes and the image is decoded again from the result.
    if (core::GetSysbaseValue(4) == 1 && bytes.size() > core::images::kAutoCompressBytes) {
        try {
            platform::CompressJpeg(bytes);
            image = platform::decodePicture(bytes);
        } catch (const platform::JpegError&) {
            tell(QStringLiteral("不能打开此图片文件!"));
            return false;
        }
    }
    // Only kept in memory: SaveCar stores it later.
    setPhoto(bytes, image);
    photoChanged_ = true;
    return true;
}

void TFrmCarListEdit::ImgDelClick() {
    // For a stored car, the right is asked again because the removal is written at once. For a new
    // car, only the picture in memory is dropped.
    if (recnum_ > 0 && !core::MayWrite(core::kEditBaseData))
        return;
    // Cleared from the screen before the removal, so after a logged database error the view is
    // empty while the stored photo remains.
    clearPhoto();
    if (recnum_ > 0) {
        try {
            CarPhoto::remove(core::DM_data->conn(), recnum_);
        } catch (const db::Error& e) {
            core::WriteErrorLog(e, QStringLiteral("UntCarListEdit"), QStringLiteral("ImgDelClick"), QString::number(recnum_));
            return;
        }
    }
    tell(QStringLiteral("删除成功!"));
}

void TFrmCarListEdit::showPhoto() {
    // Cleared first, so a car without a photo, or one whose photo fails to load, shows an empty
    // frame. A database error here is silent.
    clearPhoto();
    if (recnum_ <= 0)
        return;
    QByteArray bytes;
    try {
        bytes = CarPhoto::load(core::DM_data->conn(), recnum_);
    } catch (const db::Error&) {
        return;
    }
    if (bytes.isEmpty())
        return;
    const QImage image = platform::decodePicture(bytes);
    if (image.isNull()) {
        tell(QStringLiteral("显示图片出错!"));
        return;
    }
    setPhoto(bytes, image);
}

// photo_ keeps the full image, so resizeEvent can scale again from the original rather than from a
// scaled copy.
void TFrmCarListEdit::setPhoto(const QByteArray& bytes, const QImage& image) {
    photoBytes_ = bytes;
    photo_ = image;
    ImgCar->setPixmap(QPixmap::fromImage(photo_.scaled(ImgCar->contentsRect().size(), Qt::KeepAspectRatio,
                                                       Qt::SmoothTransformation)));
}

void TFrmCarListEdit::clearPhoto() {
    photoBytes_.clear();
    photo_ = QImage();
    // Also drops the pending-save flag, so ClearForNew and LoadCar discard an unsaved pick.
    photoChanged_ = false;
    ImgCar->clear();
}

void TFrmCarListEdit::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (!photo_.isNull())
        ImgCar->setPixmap(QPixmap::fromImage(photo_.scaled(ImgCar->contentsRect().size(), Qt::KeepAspectRatio,
                                                           Qt::SmoothTransformation)));
}

// FormShow runs before the modal loop, because it loads the car and sets the buttons.
void ShowCarEditor(int departId, qint64 recnum, core::DataGrid* list) {
    TFrmCarListEdit dialog(departId, recnum, list, false);
    dialog.FormShow();
    ui::execDialog(dialog);
}

void ShowCarViewer(qint64 recnum) {
    // Store -1 and no grid: nothing to navigate, and in view mode the buttons are hidden.
    TFrmCarListEdit dialog(-1, recnum, nullptr, true);
    dialog.FormShow();
    ui::execDialog(dialog);
}

} // namespace fleet
