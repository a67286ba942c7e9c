#pragma once

#include <QString>
#include <functional>

namespace customers {

// Features of other areas that the customer list opens for its current customer (充值提现,
// 积分兑换, 积分清理), by the names the main menu gives them ("ShowChongzhiDuihuan(1)",
// "ShowChongzhiDuihuan(2)", "ShowJifenClear"). The area that builds such a feature registers it
// in the feature registry as a window opened on a record (the customer it acts on); a feature registered only in the main feature registry
// under that name is opened from there, without a customer. Until either exists the list's
// button stays disabled.
class CustomerFeatures {
public:
    using Opener = std::function<void(qint64 customId)>;

    static void add(const QString& key, Opener open);
    static void remove(const QString& key);
    static bool has(const QString& key);
    // Opens the feature for the customer; false when none is registered under the key.
    static bool open(const QString& key, qint64 customId);
};

inline const QString kFeatureRecharge = QStringLiteral("ShowChongzhiDuihuan(1)");
inline const QString kFeatureExchange = QStringLiteral("ShowChongzhiDuihuan(2)");
inline const QString kFeaturePointsClearing = QStringLiteral("ShowJifenClear");

} // namespace customers
