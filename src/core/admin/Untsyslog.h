#pragma once

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QVariantList>
#include <QWidget>
#include <optional>

class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace db {
class Connection;
}

namespace core {

class DataGrid;
class ListModel;

// The operation log z_sys_log as the log viewer reads it: data functions.
namespace syslog {

// Rows of this category are written by an outside writer, never by the program.
inline constexpr int kDeviceRowLimit = 10000;
// The default list shows the rows of the last days.
inline constexpr int kRecentDays = 10;

struct LogQuery {
    QString sql; // a SELECT without ORDER BY: i_id, dt_date, c_username, c_menu, c_remarks
    QVariantList params;
};

struct LogFilter {
    std::optional<QString> userId;
    QString remark;
    QDate from; // first day
    QDate to;   // last day, included whole
};

// The rows written since a moment.
LogQuery recentQuery(const QDateTime& since);
// The rows a query dialog asked for; without a filter (the dialog was left) every row.
LogQuery filteredQuery(const std::optional<LogFilter>& filter);
// The operator an id or a name names (id first); none when no account matches.
std::optional<QString> findOperator(db::Connection& conn, const QString& idOrName);

int deviceRowCount(db::Connection& conn);
// The keys of the rows of category 设备.
QList<qint64> deviceRows(db::Connection& conn);
// The query limited to the rows written so far (keys up to the largest there is now): the list
// and 清除 then read the same rows, while rows other workstations log later stay out of both.
LogQuery writtenSoFar(db::Connection& conn, LogQuery query);
// The keys of exactly the rows the query lists (清除 clears them through core::server::clearLog).
QList<qint64> listedRows(db::Connection& conn, const LogQuery& query);

} // namespace syslog

// "查询条件设置": the conditions of a log search.
class TFrm_syslog_query : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_syslog_query(QWidget* parent = nullptr);

    void EdtOperatorButtonClick(); // picks an operator
    void BtnOKClick();             // 确定(&O)

    // After OK: the conditions.
    syslog::LogFilter filter() const;

    QLineEdit* EdtOperator = nullptr;
    QToolButton* BtnPickOperator = nullptr;
    QLineEdit* EdtRemark = nullptr;
    QDateTimeEdit* DTPBegin = nullptr;
    QDateTimeEdit* DTPEnd = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;

private:
    std::optional<QString> userId_;
};

// "系统日志": lists, searches, exports and deletes operation-log rows; docked.
class Tfrm_syslog : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_syslog(QWidget* parent = nullptr);
    ~Tfrm_syslog() override;

    // The size check, then the recent rows.
    void FormShow();
    void TbClearClick();   // 清除: the rows the list shows
    void TbDeleteClick();  // 删除: the selected rows
    void TbQueryClick();   // 查询
    void TbRefreshClick(); // 刷新
    void TbExportClick();  // 导出

    DataGrid* DBGrid1 = nullptr;
    ListModel* ADOQuery1 = nullptr;
    QToolButton* TbClear = nullptr;
    QToolButton* TbDelete = nullptr;
    QToolButton* TbQuery = nullptr;
    QToolButton* TbRefresh = nullptr;
    QToolButton* TbExport = nullptr;
    QToolButton* TbExit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool openQuery(const syslog::LogQuery& query, const QString& procedure, const QString& remark);
    void openRecent(const QString& procedure, const QString& remark);
    void setListButtons();

    syslog::LogQuery query_;
    bool shown_ = false;
};

} // namespace core
