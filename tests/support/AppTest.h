#pragma once

#include "core/base/UntDM_data.h"
#include "support/DbTest.h"
#include "support/ScriptedUi.h"

#include <functional>
#include <memory>

// Fixture for code that runs after start-up: a fresh database (see DbTest), a data module
// DM_data over it, the data folder emptied, and helpers to log an operator in.
class AppDbTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    core::TDM_data& dm() { return *dm_; }
    // Loads the login state of an operator as the login does (no password check).
    void loginAs(const QString& userId, const QString& userName = {});
    // Adds a staff member with an operator account; rights are PowerIds to grant.
    void addOperator(const QString& code, const QString& name, int departId = 0,
                     const std::vector<int>& rights = {}, const QString& password = QStringLiteral("1"));
    // Sets a switch row (SysID) to a value, adding the row when missing.
    void setSwitch(int sysId, int value);
    // Takes the documents' table away, runs `query` and expects the database error it shows.
    void runFailingDocumentQuery(const std::function<void()>& query);

private:
    std::unique_ptr<core::TDM_data> dm_;
};
