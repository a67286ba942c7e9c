#pragma once

#include "core/base/UiHooks.h"
#include "db/Query.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>

class QComboBox;
class QListWidget;

// The shared routines every form calls by name.
namespace core {

// Item data roles the list fillers attach: the integer id (dictionary order, partner, store,
// customer type) and the staff code.
inline constexpr int kComboIdRole = Qt::UserRole;
inline constexpr int kComboCodeRole = Qt::UserRole + 1;

// Messages.
QMessageBox::StandardButton ShowInfo(const QString& text);                  // "提示", information, OK
QMessageBox::StandardButton AskYesNo(const QString& text);                  // "询问", question, Yes/No (Yes or No)
bool AskYes(const QString& text);                                           // AskYesNo answered Yes
// The other fixed boxes of the system ("系统提示", "错误", "连接", "提示信息" ...). A box with
// only OK shows the information icon where the question icon is asked for.
QMessageBox::StandardButton ShowBox(const QString& title, const QString& text, ui::Icon icon,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// Input checks: none trims, none raises; empty or blank text is false for all four.
bool IsDateTime(const QString& text);
bool IsInt(const QString& text);
bool IsFloat(const QString& text);
bool IsCurrency(const QString& text);
// The date-time IsDateTime accepts, parsed (invalid when it does not).
QDateTime ParseDateTime(const QString& text);

// The database server's current date and time. When it cannot be read, the error goes to the
// error file and db::Refused ("获取系统时间错误！") stops the caller's action: nothing is ever
// dated with the workstation's clock instead.
QDateTime GetServerDateTime();

// Runs a statement whose result the caller needs on the program's connection; errors propagate.
db::Query OpenSQL(const QString& sql, const QVariantList& params = {});
// Runs a follow-up statement that must not stop the action around it. A failure is written to
// the day's error file (nothing is shown) and reported by the result.
bool ExecSQLQuiet(const QString& sql, const QVariantList& params = {});

void ResetCursor();
// 1 Monday ... 7 Sunday to "一" ... "日"; any other number leaves the output unchanged.
void WeekdayName(int weekday, QString& out);
// The entry whose text a drop-down list shows (trimmed), the selected one first; -1 when the
// text is empty or names no entry (typed text never falls back on the entry chosen before).
int ShownComboIndex(const QComboBox* combo);
// The integer attached to the entry shown; -1 when none is shown or it carries none.
int GetComboID(const QComboBox* combo);
int FindComboID(const QComboBox* combo, int id);
void SelectComboCode(QComboBox* combo, const QString& code);
// The ticked values of a check list joined by ","; while the ticks are those of the text the list
// was filled with (FillSBCheckList), that text as it was given.
void GetCheckListText(const QListWidget* list, QString& out);
QString GetCheckListText(const QListWidget* list);
// The property in which a filled check list keeps the text of its ticks.
inline constexpr char kCheckListTickedText[] = "checkListTickedText";
// The values of a check list's text: its parts between "," trimmed, empty ones left out.
QStringList CheckListValues(const QString& text);
QString GetPcName();

} // namespace core
