/*
 * Holds shared helpers that forms call directly. They cover message-box shortcuts routed through
 * ui::message, text checks for dates, integers, floats and money, and helpers that run statements
 * on DM_data's connection. Others read or select combo-box entries and check lists by the item
 * data roles and the property the header defines. The database helpers differ on failure: OpenSQL
 * lets errors propagate, ExecSQLQuiet logs them and returns false, and GetServerDateTime logs them
 * and raises db::Refused.
 */
#include "core/base/Ucommon.h"

#include <QSet>

#include "core/base/OperationLog.h"
#include "core/base/UntDM_data.h"
#include "platform/ComputerName.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QRegularExpression>
#include <limits>
#include <optional>

namespace core {

QMessageBox::StandardButton ShowInfo(const QString& text) {
    return ShowBox(QStringLiteral("提示"), text, ui::Icon::Information);
}

QMessageBox::StandardButton AskYesNo(const QString& text) {
    return ui::message(ui::Icon::Question, QStringLiteral("询问"), text, QMessageBox::Yes | QMessageBox::No);
}

bool AskYes(const QString& text) {
    return AskYesNo(text) == QMessageBox::Yes;
}

// The icon changes only when OK is the sole button, so Question with Yes/No keeps its question
// mark.
QMessageBox::StandardButton ShowBox(const QString& title, const QString& text, ui::Icon icon,
                                    QMessageBox::StandardButtons buttons) {
    // The question mark belongs to a question: a box that only tells (保存成功！) informs.
    if (icon == ui::Icon::Question && buttons == QMessageBox::Ok)
        icon = ui::Icon::Information;
    return ui::message(icon, title, text, buttons);
}

// Accepts year-month-day with an optional " h:m" or " h:m:s", using one or two digits per part
// after the four-digit year. Month 2 with day 30 matches the pattern but fails QDate's check, and
// hour 25 fails QTime's; both give an invalid result.
QDateTime ParseDateTime(const QString& text) {
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?: (\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return {};
    // With no time part, the result is midnight.
    QTime time(0, 0);
    if (m.hasCaptured(4)) {
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.hasCaptured(6) ? m.captured(6).toInt() : 0);
        if (!time.isValid())
            return {};
    }
    return QDateTime(date, time);
}

bool IsDateTime(const QString& text) {
    return ParseDateTime(text).isValid();
}

// The pattern rules out spaces and decimals. Parsing to 64 bits and then range-checking rejects
// values past int: "2147483648" matches the pattern but exceeds the int maximum, so it is false.
bool IsInt(const QString& text) {
    static const QRegularExpression re(QStringLiteral(R"(^[+-]?\d+$)"));
    if (!re.match(text).hasMatch())
        return false;
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    return ok && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

bool IsFloat(const QString& text) {
    static const QRegularExpression re(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    if (!re.match(text).hasMatch())
        return false;
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}

bool IsCurrency(const QString& text) {
    // Surrounding spaces make the result false instead of being trimmed away; the rest is left to
    // Money::parse.
    if (text.trimmed().isEmpty() || text != text.trimmed())
        return false;
    return Money::parse(text).has_value();
}

QDateTime GetServerDateTime() {
    // A Refused already raised passes through unchanged. Any other db::Error is written to the
    // error file and replaced by Refused carrying the shown message.
    try {
        return DM_data->conn().serverNow();
    } catch (const db::Refused&) {
        throw;
    } catch (const db::Error& e) {
        // Never the workstation's clock instead: what the caller dates would carry its time.
        WriteErrorFile(e, QStringLiteral("Ucommon"), QStringLiteral("GetServerDateTime"), QStringLiteral("获取系统时间错误！"));
        throw db::Refused(QStringLiteral("GetServerDateTime"), QStringLiteral("获取系统时间错误！"));
    }
}

db::Query OpenSQL(const QString& sql, const QVariantList& params) {
    // The query is executed before it is returned, and the caller steps through its rows with
    // next().
    db::Query q(DM_data->conn(), sql);
    q.bindAll(params).exec();
    return q;
}

bool ExecSQLQuiet(const QString& sql, const QVariantList& params) {
    db::Connection& conn = DM_data->conn();
    try {
        // Inside a caller's transaction the statement runs in a savepoint: its failure leaves
        // the caller's work standing (PostgreSQL would otherwise refuse every later statement).
        std::optional<db::Transaction> savepoint;
        // A savepoint is opened only when a transaction is already open; otherwise the statement
        // runs on its own. If exec throws, the optional Transaction is destroyed during unwinding
        // without commit.
        if (conn.transactionDepth() > 0)
            savepoint.emplace(conn);
        conn.exec(sql, params);
        if (savepoint)
            savepoint->commit();
        return true;
    } catch (const db::Error& e) {
        // The statement written with the error is whitespace-collapsed and cut to 200 characters.
        AppendErrorBlock(e.logText(), ErrorKind(e), QStringLiteral("Ucommon"), QStringLiteral("ExecSQLQuiet"),
                         sql.simplified().left(200));
        return false;
    }
}

// Pops every stacked override cursor, however many were pushed.
void ResetCursor() {
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void WeekdayName(int weekday, QString& out) {
    static const char16_t* const names[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"日"};
    if (weekday >= 1 && weekday <= 7)
        out = QString::fromUtf16(names[weekday - 1]);
}

int ShownComboIndex(const QComboBox* combo) {
    const QString shown = combo->currentText().trimmed();
    if (shown.isEmpty())
        return -1;
    // Text typed over a choice leaves the old choice selected: the entry shown is the one named.
    if (const int current = combo->currentIndex(); current >= 0 && combo->itemText(current).trimmed() == shown)
        return current;
    // Otherwise the first entry whose trimmed text equals the shown text is taken, so among
    // duplicate texts the earliest wins.
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).trimmed() == shown)
            return i;
    return -1;
}

int GetComboID(const QComboBox* combo) {
    const int index = ShownComboIndex(combo);
    const QVariant id = index >= 0 ? combo->itemData(index, kComboIdRole) : QVariant();
    // Returns -1 both when no entry is shown and when the shown entry carries no id, so an entry
    // whose id is -1 cannot be told apart from either case.
    return id.isValid() ? id.toInt() : -1;
}

// Returns the first entry whose id equals the given one, or -1 when none does.
int FindComboID(const QComboBox* combo, int id) {
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant v = combo->itemData(i, kComboIdRole);
        if (v.isValid() && v.toInt() == id)
            return i;
    }
    return -1;
}

// An empty code, or one that no entry carries, sets index -1 and clears the selection. Entries
// with null or absent code data are skipped.
void SelectComboCode(QComboBox* combo, const QString& code) {
    int found = -1;
    if (!code.isEmpty()) {
        for (int i = 0; i < combo->count(); ++i) {
            const QVariant v = combo->itemData(i, kComboCodeRole);
            if (v.isValid() && !v.isNull() && v.toString() == code) {
                found = i;
                break;
            }
        }
    }
    combo->setCurrentIndex(found);
}

// Parts are trimmed and blank ones dropped: "a, ,b ,c" gives a, b, c.
QStringList CheckListValues(const QString& text) {
    QStringList values;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty())
            values << part.trimmed();
    return values;
}

void GetCheckListText(const QListWidget* list, QString& out) {
    QStringList ticked;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            ticked << list->item(i)->text();
    // Ticks left as they were filled give back the text they were filled from, its order and
    // spacing included.
    const QString filled = list->property(kCheckListTickedText).toString();
    const QStringList filledValues = CheckListValues(filled);
    // Compared as sets, so order and duplicates do not matter: ticks equal to the filled "b, a"
    // return exactly "b, a". Any other tick set gives the ticked texts in list order, joined by
    // "," with no spaces.
    if (QSet<QString>(ticked.begin(), ticked.end()) == QSet<QString>(filledValues.begin(), filledValues.end())) {
        out = filled;
        return;
    }
    out = ticked.join(QLatin1Char(','));
}

QString GetCheckListText(const QListWidget* list) {
    QString out;
    GetCheckListText(list, out);
    return out;
}

QString GetPcName() {
    return platform::computerName();
}

} // namespace core
