/*
 * Sorts columns and values into FieldKind. schemaFieldKind reads a column's declared types from
 * the connection, where one column name can have several declarations, and gives a kind only when
 * all of them agree. kindFromMetaType does the same for Qt value types. LongestNumberText picks a
 * fixed sample text by the column's name.
 */
#include "core/widgets/FieldKinds.h"

#include "core/base/UntDM_data.h"
#include "db/Connection.h"

#include <QMetaType>

namespace core {

namespace {

FieldKind kindOfDeclaration(const QString& t) {
    // Comparisons are case-sensitive, so "INT" falls through to Text; "integer" matches through
    // the "int" prefix.
    if (t.startsWith(u"int") || t == u"bigint" || t == u"smallint")
        return FieldKind::Integer;
    // Checked before the general numeric case: exactly "numeric(19,4)" is Money, "numeric(18,2)"
    // is Float.
    if (t == u"numeric(19,4)")
        return FieldKind::Money;
    if (t.startsWith(u"numeric") || t.startsWith(u"decimal") || t == u"real" || t.startsWith(u"double")
        || t == u"float")
        return FieldKind::Float;
    if (t == u"date")
        return FieldKind::Date;
    if (t.startsWith(u"timestamp") || t == u"datetime")
        return FieldKind::DateTime;
    if (t == u"blob" || t == u"bytea")
        return FieldKind::Blob;
    // Any other declaration, such as a varchar, is Text.
    return FieldKind::Text;
}

} // namespace

FieldKind schemaFieldKind(db::Connection& conn, const QString& column) {
    const auto& types = conn.columnTypes();
    const auto it = types.constFind(column.toLower());
    if (it == types.constEnd() || it->isEmpty())
        return FieldKind::Unknown;
    // The first declaration sets the kind and any other that differs gives Unknown: "int" and
    // "bigint" are both Integer, while "int" and "varchar(20)" give Unknown.
    const FieldKind kind = kindOfDeclaration(it->constBegin().value());
    for (const QString& type : *it) {
        if (kindOfDeclaration(type) != kind)
            return FieldKind::Unknown;
    }
    return kind;
}

FieldKind schemaFieldKind(const QString& column) {
    // Without an open connection nothing is looked up.
    if (!DM_data || !DM_data->ADOConnection1 || !DM_data->ADOConnection1->isOpen())
        return FieldKind::Unknown;
    return schemaFieldKind(*DM_data->ADOConnection1, column);
}

QString LongestNumberText(const QString& column) {
    // These four names share one sample; the name is lowercased before matching.
    static const QStringList identity = {QStringLiteral("zhengjiancode"), QStringLiteral("danbaozjcode"),
                                         QStringLiteral("chejiacode"), QStringLiteral("fadongcode")};
    const QString name = column.toLower();
    if (identity.contains(name))
        return QStringLiteral("44030119901231123X");
    // Tried in order: a listed name such as "fadongcode" gets the first sample before the "code"
    // ending is tested.
    if (name.contains(u"phone") || name.endsWith(u"tele") || name.endsWith(u"tel"))
        return QStringLiteral("0755-88888888");
    if (name.endsWith(u"code") || name == u"danhao")
        return QStringLiteral("WM20271228-0008");
    // Empty for columns none of these rules match.
    return {};
}

FieldKind kindFromMetaType(int id) {
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return FieldKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldKind::Float;
    case QMetaType::QDate:
        return FieldKind::Date;
    case QMetaType::QDateTime:
        return FieldKind::DateTime;
    case QMetaType::QByteArray:
        return FieldKind::Blob;
    case QMetaType::QString:
        return FieldKind::Text;
    // Other types, bool among them, are Unknown; no meta type gives Money.
    default:
        return FieldKind::Unknown;
    }
}

} // namespace core
