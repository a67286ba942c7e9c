#pragma once

#include "core/lists/ListModel.h"
#include "fleetrecords/CarRecords.h"
#include "fleetrecords/RecordList.h"
#include "support/ListChecks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QToolButton>
#include <memory>

// The world of the record list tests: the stores and the clock of the document list tests,
// the car 浙A10001 of the first store in the register, and records written straight into
// CarFuzhuInfo.
class RecordListDbTest : public testsupport::DocumentListDbTest {
protected:
    void SetUp() override {
        DocumentListDbTest::SetUp();
        exec(QStringLiteral("INSERT INTO CarListInfo (CarCPH, CarName, DepartID) VALUES ('浙A10001', '比亚迪秦', ?)"),
             {store1_});
    }

    // Every right of the kind (add ... approve).
    static std::vector<int> kindRights(int kind) {
        std::vector<int> out;
        for (int action = fleet::kRecordAdd; action <= fleet::kRecordApprove; ++action)
            out.push_back(fleet::carRecordKind(kind).right(action));
        return out;
    }

    // A record of `kind` numbered `number` of the first store, made `made` by 张三 on 浙A10001;
    // `columns` then sets more ("PrintDate = '...'", bound `params`).
    qint64 addRecord(int kind, const QString& number, const QString& made = QStringLiteral("2026-12-05 10:00:00"),
                     const QString& columns = {}, const QVariantList& params = {}, int store = -1) {
        const qint64 id = scalar(QStringLiteral("INSERT INTO CarFuzhuInfo (DanjuType, Danhao, DanDate, DepartID, InputMan, "
                                                "JsMan, CarCPH) VALUES (?, ?, ?, ?, '0001', '0001', '浙A10001') "
                                                "RETURNING Recnum"),
                                 {kind, number, made, store < 0 ? store1_ : store})
                                 .toLongLong();
        if (!columns.isEmpty())
            exec(QStringLiteral("UPDATE CarFuzhuInfo SET ") + columns + QStringLiteral(" WHERE Recnum = ?"),
                 QVariantList(params) << id);
        return id;
    }

    // The kind's list as docked, the date box off.
    static std::unique_ptr<fleet::TFrmCarRecordList> openList(int kind) {
        auto list = std::make_unique<fleet::TFrmCarRecordList>(kind);
        list->FormShow();
        list->CBZhidan->setChecked(false);
        return list;
    }

    static void runQuery(fleet::TFrmCarRecordList& list) {
        list.BtnQueryClick();
        testsupport::SettleList(list);
    }

    static QStringList numbers(const fleet::TFrmCarRecordList& list) {
        return testsupport::ListCodes(list, QStringLiteral("Danhao"));
    }

    static void selectRow(fleet::TFrmCarRecordList& list, const QString& number) {
        const int row = testsupport::ListRowOf(list, number, QStringLiteral("Danhao"));
        ASSERT_GE(row, 0) << number.toStdString();
        list.DBGrid1->setCurrentCell(row, 1);
    }
};
