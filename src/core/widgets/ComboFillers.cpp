#include "core/widgets/ComboFillers.h"

#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "db/Query.h"

#include <QColor>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QListWidget>
#include <functional>

namespace core {

namespace {

// The staff class a filled staff list is limited to (absent when it lists every class).
constexpr char kStaffClassProperty[] = "staffClassShown";
// How a filled list finds the name of an id it does not offer: a statement whose last "?" is the
// id, and the values bound before it.
constexpr char kNameOfIdProperty[] = "storedNameOfId";
constexpr char kNameOfIdScopeProperty[] = "storedNameOfIdScope";
// Marks the item of a stored value the list no longer offers.
constexpr int kStoredOnlyRole = Qt::UserRole + 20;
constexpr char kStoredOnlyHooked[] = "storedOnlyHooked";

// Runs the statement and hands each row to `row`; a database error goes to the error file and
// the operator's screen, and the list keeps what it has.
bool forEachRow(const QString& procedure, const QString& sql, const QVariantList& params,
                const std::function<void(const db::Query&)>& row) {
    try {
        db::Query q(DM_data->conn(), sql);
        q.bindAll(params).exec();
        while (q.next())
            row(q);
        return true;
    } catch (const db::Error& e) {
        WriteErrorLog(e, QStringLiteral("Ucommon"), procedure, sql.simplified().left(200));
        return false;
    }
}

// A list of names (staff, stores, partners, dictionary values) shows at least four characters of
// its items, whatever room its form's layout leaves it.
void startFill(QComboBox* combo) {
    combo->clear();
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    const QFontMetrics metrics = combo->fontMetrics();
    const QSize name(metrics.horizontalAdvance(QStringLiteral("欧阳明远")), metrics.height());
    const int width = combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, name, combo).width();
    if (combo->minimumWidth() < width)
        combo->setMinimumWidth(width);
}

void finishFill(QComboBox* combo) {
    combo->setCurrentIndex(-1);
}

void nameIdsBy(QComboBox* combo, const QString& sql, const QVariantList& scope = {}) {
    combo->setProperty(kNameOfIdProperty, sql);
    combo->setProperty(kNameOfIdScopeProperty, scope);
}

// The first column of the statement's row, trimmed; empty when there is none or it fails.
QString lookUpName(const QString& sql, const QVariantList& params) {
    QString name;
    forEachRow(QStringLiteral("SelectStored"), sql, params,
               [&](const db::Query& q) { name = name.isEmpty() ? q.text(0).trimmed() : name; });
    return name;
}

void dropStoredOnly(QComboBox* combo) {
    for (int i = combo->count() - 1; i >= 0; --i)
        if (combo->itemData(i, kStoredOnlyRole).toBool())
            combo->removeItem(i);
}

void selectNothing(QComboBox* combo) {
    dropStoredOnly(combo);
    combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->setEditText(QString());
}

// Selects the first item whose `role` holds `value`; else adds `shown` with it, marked, last (so
// that the incremental selection, which searches forward, never leaves it for a namesake).
void selectStored(QComboBox* combo, int role, const QVariant& value, const std::function<QString()>& shown) {
    dropStoredOnly(combo);
    int index = -1;
    for (int i = 0; i < combo->count() && index < 0; ++i) {
        const QVariant v = combo->itemData(i, role);
        if (role == Qt::DisplayRole ? combo->itemText(i).trimmed() == value.toString() : v.isValid() && v == value)
            index = i;
    }
    if (index < 0) {
        combo->addItem(shown());
        index = combo->count() - 1;
        if (role != Qt::DisplayRole)
            combo->setItemData(index, value, role);
        combo->setItemData(index, true, kStoredOnlyRole);
        combo->setItemData(index, QStringLiteral("已不在列表中"), Qt::ToolTipRole);
        combo->setItemData(index, QColor(Qt::gray), Qt::ForegroundRole);
        // Cleared for the next record: the value is no longer offered to it.
        if (!combo->property(kStoredOnlyHooked).toBool()) {
            combo->setProperty(kStoredOnlyHooked, true);
            QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo](int current) {
                if (current < 0)
                    dropStoredOnly(combo);
            });
        }
    }
    combo->setCurrentIndex(index);
}

} // namespace

void SelectStoredCode(QComboBox* combo, const QString& code) {
    const QString value = code.trimmed();
    if (value.isEmpty())
        return selectNothing(combo);
    selectStored(combo, kComboCodeRole, value, [&] {
        // The staff member's name, else the operator's (ADMIN has no staff record), else the code.
        QString name = lookUpName(QStringLiteral("SELECT C_name FROM DepartPeson WHERE C_code = ?"), {value});
        if (name.isEmpty())
            name = lookUpName(QStringLiteral("SELECT C_username FROM Z_sys_user WHERE C_userid = ?"), {value});
        return name.isEmpty() ? value : name;
    });
}

void SelectStoredID(QComboBox* combo, std::optional<int> id) {
    // No entry is issued below 0: such an id ("none") names something only where the list offers
    // it. A stored 0 is the row's own value like any other, kept until the operator picks another.
    if (!id || (*id < 0 && FindComboID(combo, *id) < 0))
        return selectNothing(combo);
    selectStored(combo, kComboIdRole, *id, [&] {
        const QString sql = combo->property(kNameOfIdProperty).toString();
        QVariantList params = combo->property(kNameOfIdScopeProperty).toList();
        params << *id;
        const QString name = sql.isEmpty() ? QString() : lookUpName(sql, params);
        return name.isEmpty() ? QString::number(*id) : name;
    });
}

bool ShowsStoredValue(const QComboBox* combo) {
    const int index = combo->currentIndex();
    return index >= 0 && combo->itemData(index, kStoredOnlyRole).toBool();
}

void SelectStoredText(QComboBox* combo, const QString& text) {
    const QString value = text.trimmed();
    if (value.isEmpty())
        return selectNothing(combo);
    selectStored(combo, Qt::DisplayRole, value, [&] { return value; });
}

void AddPositionItems(QComboBox* combo, const QStringList& items) {
    for (const QString& item : items)
        combo->addItem(item, int(combo->count()));
}

bool FillSBCombo(QComboBox* combo, int itemId, bool plain, const QString& firstItem) {
    startFill(combo);
    nameIdsBy(combo, QStringLiteral("SELECT SBValues FROM SBItemValue WHERE ItemID = ? AND ValueOrder = ?"), {itemId});
    if (plain)
        combo->addItem(firstItem);
    bool first = true;
    const bool ok = forEachRow(QStringLiteral("FillSBCombo"),
                               QStringLiteral("SELECT SBValues, ValueOrder FROM SBItemValue WHERE ItemID = ? "
                                              "ORDER BY ValueOrder"),
                               {itemId}, [&](const db::Query& q) {
                                   if (plain) {
                                       combo->addItem(q.text(0).trimmed());
                                       return;
                                   }
                                   if (first && !firstItem.isEmpty())
                                       combo->addItem(firstItem);
                                   first = false;
                                   combo->addItem(q.text(0).trimmed(), static_cast<int>(q.integer(1)));
                               });
    finishFill(combo);
    return ok;
}

QString WhereEntriesAreMade(const QString& place, const QString& what, const QString& note) {
    return QStringLiteral("请在 ") + place + QStringLiteral(" 中添加") + what + note;
}

bool OffersNothing(const QComboBox* combo) {
    for (int i = 0; i < combo->count(); ++i)
        if (!combo->itemText(i).trimmed().isEmpty())
            return false;
    return true;
}

QString RequiredDictionaryText(const QComboBox* combo, const QString& listName, const QString& emptyText) {
    return OffersNothing(combo) ? WhereEntriesAreMade(QStringLiteral("基础设置-数据字典"), listName) : emptyText;
}

QString RequiredStaffText(const QComboBox* combo, const QString& what, const QString& emptyText) {
    if (!OffersNothing(combo))
        return emptyText;
    static const QStringList classes{QStringLiteral("驾驶员"), QStringLiteral("业务员"), QStringLiteral("财务人员"),
                                     QStringLiteral("信息人员"), QStringLiteral("其他人员")};
    const QVariant staffClass = combo->property(kStaffClassProperty);
    const QString note = staffClass.isValid() ? QStringLiteral("（此处只列出人员类别为“%1”的在职人员）")
                                                    .arg(classes.value(staffClass.toInt()))
                                              : QString();
    return WhereEntriesAreMade(QStringLiteral("企业管理-人员信息"), what, note);
}

bool FillSBCheckList(QListWidget* list, const QString& ticked, int itemId) {
    list->clear();
    list->setProperty(kCheckListTickedText, ticked);
    QStringList notOffered = CheckListValues(ticked);
    notOffered.removeDuplicates();
    const auto add = [list](const QString& value, bool tick) {
        auto* item = new QListWidgetItem(value, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(tick ? Qt::Checked : Qt::Unchecked);
        return item;
    };
    const bool ok = forEachRow(QStringLiteral("FillSBCheckList"),
                               QStringLiteral("SELECT SBValues FROM SBItemValue WHERE ItemID = ? ORDER BY ValueOrder"),
                               {itemId}, [&](const db::Query& q) {
                                   const QString value = q.text(0).trimmed();
                                   add(value, notOffered.removeAll(value) > 0);
                               });
    // A stored value the list no longer offers (renamed or removed) stays ticked until the
    // operator unticks it.
    for (const QString& value : notOffered) {
        QListWidgetItem* item = add(value, true);
        item->setToolTip(QStringLiteral("已不在列表中"));
        item->setForeground(QColor(Qt::gray));
    }
    return ok;
}

bool FillClientDepartCombo(QComboBox* combo, int kind, const QString& extraCondition, const QVariantList& params,
                           const QString& firstItem) {
    startFill(combo);
    QString sql;
    QVariantList bound;
    nameIdsBy(combo, kind == 2 ? QStringLiteral("SELECT DepartName FROM Department WHERE DepartID = ?")
                               : QStringLiteral("SELECT ClientName FROM ClientInfo WHERE ClientID = ?"));
    switch (kind) {
    case 0:
        sql = QStringLiteral("SELECT ClientName, ClientID FROM ClientInfo WHERE LeixingFlag = 1 ORDER BY ClientName");
        break;
    case 1:
        sql = QStringLiteral("SELECT ClientName, ClientID FROM ClientInfo WHERE 1 = 1 ") + extraCondition
            + QStringLiteral(" ORDER BY ClientName");
        bound = params;
        break;
    case 2:
        // Only the operator's stores (his store jurisdiction; none: every store). A stored store
        // he no longer has is shown by SelectStoredID.
        sql = QStringLiteral("SELECT DepartName, DepartID FROM Department WHERE 1 = 1 ") + extraCondition
            + QStringLiteral(" AND (NOT EXISTS (SELECT 1 FROM DataGuanxia WHERE C_code = ? AND Typeflag = 0) "
                             "OR DepartID IN (SELECT DepartID FROM DataGuanxia WHERE C_code = ? AND Typeflag = 0))"
                             " ORDER BY DepartID");
        bound = params;
        bound << DM_data->LoginUserID.trimmed() << DM_data->LoginUserID.trimmed();
        break;
    default:
        finishFill(combo);
        return true;
    }
    if (!firstItem.isEmpty())
        combo->addItem(firstItem, 0);
    const bool ok = forEachRow(QStringLiteral("FillClientDepartCombo"), sql, bound, [&](const db::Query& q) {
        combo->addItem(q.text(0).trimmed(), static_cast<int>(q.integer(1)));
    });
    finishFill(combo);
    return ok;
}

void SelectOperatorStore(QComboBox* combo) {
    int index = -1;
    int depart = DM_data->LoginDepartID;
    // The department tree is shallow; the bound stops a loop in a damaged tree.
    for (int depth = 0; depart > 0 && index < 0 && depth < 32; ++depth) {
        index = FindComboID(combo, depart);
        if (index >= 0)
            break;
        try {
            const QVariant parent =
                DM_data->conn().scalar(QStringLiteral("SELECT ParentID FROM Department WHERE DepartID = ?"), {depart});
            depart = parent.isNull() ? -1 : parent.toInt();
        } catch (const db::Error& e) {
            WriteErrorFile(e, QStringLiteral("Ucommon"), QStringLiteral("SelectOperatorStore"), QString::number(depart));
            depart = -1;
        }
    }
    if (index < 0) {
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->itemText(i).trimmed().isEmpty())
                continue;
            if (index >= 0) { // more than one store: the operator chooses
                index = -1;
                break;
            }
            index = i;
        }
    }
    combo->setCurrentIndex(index);
}

bool FillPensonCombo(QComboBox* combo, int staffClass, bool allStaff, bool blankFirst, const QString& extraCondition,
                     const QVariantList& params) {
    startFill(combo);
    QString sql = QStringLiteral("SELECT C_code, C_name FROM DepartPeson WHERE 1 = 1 ");
    if (!allStaff)
        sql += QStringLiteral(" AND I_signed = 1");
    // The class the list is limited to, for the message of an empty list.
    combo->setProperty(kStaffClassProperty, QVariant());
    if (GetSysbaseValue(3) == 0 && staffClass >= 0 && staffClass <= 4) {
        const int bit = 1 << staffClass;
        sql += QStringLiteral(" AND (UserClass & %1) = %1").arg(bit);
        combo->setProperty(kStaffClassProperty, staffClass);
    }
    if (!extraCondition.trimmed().isEmpty())
        sql += QLatin1Char(' ') + extraCondition;
    sql += QStringLiteral(" ORDER BY C_name");
    if (blankFirst) {
        combo->addItem(QString());
        combo->setItemData(0, QVariant(), kComboCodeRole);
    }
    const bool ok = forEachRow(QStringLiteral("FillPensonCombo"), sql, params, [&](const db::Query& q) {
        combo->addItem(q.text(1).trimmed());
        combo->setItemData(combo->count() - 1, q.text(0).trimmed(), kComboCodeRole);
    });
    finishFill(combo);
    return ok;
}

bool FillCarCPHCombo(QComboBox* combo) {
    startFill(combo);
    const bool ok = forEachRow(QStringLiteral("FillCarCPHCombo"),
                               QStringLiteral("SELECT CarCPH FROM CarListInfo WHERE (CarFlag & 1) = 0 ORDER BY CarCPH"), {},
                               [&](const db::Query& q) { combo->addItem(q.text(0).trimmed()); });
    finishFill(combo);
    return ok;
}

bool FillCustomTypeCombo(QComboBox* combo) {
    startFill(combo);
    nameIdsBy(combo, QStringLiteral("SELECT TypeName FROM CustomInfo_Type WHERE CustomType = ?"));
    const bool ok = forEachRow(QStringLiteral("FillCustomTypeCombo"),
                               QStringLiteral("SELECT TypeName, CustomType FROM CustomInfo_Type WHERE TypeFlag = 0 "
                                              "ORDER BY CustomType"),
                               {}, [&](const db::Query& q) {
                                   combo->addItem(q.text(0).trimmed(), static_cast<int>(q.integer(1)));
                               });
    finishFill(combo);
    return ok;
}

bool FillGiftCombo(QComboBox* combo) {
    startFill(combo);
    const bool ok = forEachRow(QStringLiteral("FillGiftCombo"),
                               QStringLiteral("SELECT TypeName FROM CustomInfo_Type WHERE TypeFlag = 1 ORDER BY CustomType"),
                               {}, [&](const db::Query& q) { combo->addItem(q.text(0).trimmed()); });
    finishFill(combo);
    return ok;
}

} // namespace core
