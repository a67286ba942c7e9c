#pragma once

#include "db/Money.h"

#include <QDate>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace db {
class Connection;
}

namespace organisation {

// UserClass bits.
enum UserClassBit { ClassDriver = 1, ClassSalesman = 2, ClassFinance = 4, ClassInformation = 8, ClassOther = 16 };

// One staff record of DepartPeson, as the staff dialog edits it.
struct StaffRecord {
    QString C_code;
    qint64 RowVersion = 0; // as read; a save of a row changed since is refused
    int DepartID = -1;
    QString C_name;
    QString C_sex;
    QString jiguan;
    QDate DT_birthday;
    std::optional<int> nl;
    QString C_sfnumber;
    QString C_addtel;
    QString qtdianhua;
    QString C_commail;
    QString C_comyb;
    QString QQ;
    QString weixin;
    QString Xueli;
    QString beyexuexiao;
    QString C_adder;
    std::optional<int> C_duty;  // ValueOrder of dictionary list 3
    std::optional<int> C_dutyS; // ValueOrder of dictionary list 2
    QDate OnWorkDate;
    QDate OffWorkDate;
    std::optional<Money> BasicSalary;
    std::optional<Money> OntherM;
    std::optional<Money> ywtc;
    QString C_sremark;
    int I_signed = 1;
    int UserClass = 0;
    int TichengFlag = 0;
    int FlagInt = 0; // bit 1: system operator
    QString JszCode;
    QDate linzhengrq;
    QDate daoqirq;
    QString ShijiJialin;
    QString zhunjiachexing;
    QString fazhengjiguan;
    QString jianshiqingk;
    std::optional<Money> Jiashiticheng;
    std::optional<Money> DayMoney;

    bool isDriver() const { return (UserClass & ClassDriver) != 0; }
    bool isOperator() const { return (FlagInt & 1) != 0; }
};

struct StaffSaveResult {
    enum Status { Saved, DuplicateCode };
    Status status = Saved;
    bool accountCreated = false; // a new operator account was added
    qint64 rowVersion = 0;       // the record's row version after the save
};

// The data functions of the staff records, their operator accounts and store jurisdiction.
// Database errors propagate as db::Error; rule violations as core::Refusal, before anything changed.
class StaffData {
public:
    static std::optional<StaffRecord> load(db::Connection& conn, const QString& code);
    // The departments the operator may see (DataGuanxia, Typeflag 0).
    static QVector<int> loadJurisdiction(db::Connection& conn, const QString& code);
    // Whether a staff record has this code (letter case ignored, as operator ids are).
    static bool codeExists(db::Connection& conn, const QString& code);
    static bool isAdminCode(const QString& code);

    // Saves the record, its jurisdiction rows and its operator account in one transaction:
    // a new record (refused as DuplicateCode when the code exists, nothing written) or the
    // existing one. Bit 1 of FlagInt says whether the person is a system operator: a new
    // account gets the initial password as a hash; clearing it deletes the account with its
    // rights and store jurisdiction (refused for ADMIN). Texts are trimmed; a person who is no driver keeps no driver data.
    // A record changed or deleted since it was read is refused (db::ChangedElsewhere,
    // db::RowGone), nothing written.
    static StaffSaveResult save(db::Connection& conn, const StaffRecord& record, bool isNew,
                                const QVector<int>& jurisdiction, const QString& initialPassword);

    // Moves people to another department, all or none (db::updateEveryRow: a code that names
    // nobody any more refuses the move). Returns the people moved.
    static int moveToDepartment(db::Connection& conn, const QStringList& codes, int departId);

    // What still refers to the person; empty when he may be deleted.
    static QString referenceOf(db::Connection& conn, const QString& code);
    // Deletes a person who is not referred to, with his account, rights and jurisdiction.
    // Refused for ADMIN and for a person still referred to.
    static void remove(db::Connection& conn, const QString& code);
};

} // namespace organisation
