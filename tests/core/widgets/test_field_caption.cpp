// A refusal of a text too long for its column names the field as the operator sees it: the
// control of the column and the caption beside it, whatever layout the form uses.

#include "core/widgets/FieldCaption.h"
#include "db/Error.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Creates a widget owned by the parent and gives it an object name, which is what the lookup by
// column matches against.
template <class W>
W* named(QWidget* parent, const QString& name) {
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

} // namespace

TEST(FieldCaption, ColumnsFindTheirFieldAndCaption) {
    QDialog form;
    auto* outer = new QVBoxLayout(&form);
    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    // The expected captions drop the trailing star here, the inner spaces of "车 牌 号" and "备    注",
    // and the full-width colon of the form-layout row.
    grid->addWidget(new QLabel(u"客户名称*"_s, &form), 0, 0);
    grid->addWidget(named<QLineEdit>(&form, u"edtCustomName"_s), 0, 1);
    grid->addWidget(new QLabel(u"车 牌 号"_s, &form), 0, 2);
    grid->addWidget(named<QLineEdit>(&form, u"CarCPH"_s), 0, 3);
    auto* type = named<QComboBox>(&form, u"cbCustomType"_s);
    type->setEditable(true);
    grid->addWidget(new QLabel(u"客户类型"_s, &form), 1, 0);
    grid->addWidget(type, 1, 1);
    auto* rows = new QFormLayout;
    outer->addLayout(rows);
    rows->addRow(u"联系地址："_s, named<QLineEdit>(&form, u"UserAddress"_s));
    auto* line = new QHBoxLayout;
    outer->addLayout(line);
    line->addWidget(new QLabel(u"备    注"_s, &form));
    line->addWidget(named<QPlainTextEdit>(&form, u"memNotes"_s));
    // This label sits below its field in the layout, so its caption can only come from the buddy
    // link.
    auto* buddy = new QLabel(u"证件号码"_s, &form);
    auto* code = named<QLineEdit>(&form, u"ZhengjianCode"_s);
    buddy->setBuddy(code);
    outer->addWidget(code);
    outer->addWidget(buddy);
    // A field with no caption anywhere: the lookup finds it but its caption is empty.
    outer->addWidget(named<QLineEdit>(&form, u"Uncaptioned"_s));

    // Each column must resolve to the caption beside its field. "CustomName" finds
    // "edtCustomName", "carcph" finds "CarCPH" despite the case, and an unknown column gives an
    // empty caption.
    const struct {
        const char16_t* column;
        const char16_t* caption;
    } cases[] = {
        {u"CustomName", u"客户名称"}, {u"carcph", u"车牌号"},     {u"CustomType", u"客户类型"},
        {u"UserAddress", u"联系地址"}, {u"Notes", u"备注"},       {u"ZhengjianCode", u"证件号码"},
        {u"Uncaptioned", u""},        {u"NoSuchColumn", u""},
    };
    for (const auto& c : cases) {
        const QString column = QString::fromUtf16(c.column);
        EXPECT_EQ(core::FieldCaption(core::FieldForColumn(&form, column)), QString::fromUtf16(c.caption))
            << column.toStdString();
    }

    // The refusal names the caption; without one it keeps the column's name; others say their own text.
    EXPECT_EQ(core::RefusalText(&form, db::TooLong(u"CustomInfo"_s, u"CustomName"_s, 50, 60)),
              u"客户名称 最多 50 个字，输入了 60 个字，请缩短后再保存！"_s);
    // Without a caption, the refusal falls back to the column name exactly as passed.
    EXPECT_EQ(core::RefusalText(&form, db::TooLong(u"t"_s, u"Uncaptioned"_s, 5, 6)),
              u"Uncaptioned 最多 5 个字，输入了 6 个字，请缩短后再保存！"_s);
    // A refusal that is not about length passes its own message through unchanged.
    EXPECT_EQ(core::RefusalText(&form, db::Refused(u"save"_s, u"已经封单不能在修改！"_s)), u"已经封单不能在修改！"_s);
}
