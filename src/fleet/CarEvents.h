#pragma once

#include <QObject>

namespace fleet {

// Tells the open car lists that cars changed in another window (a car disposed or taken back),
// so they show the register as it is now.
class CarEvents : public QObject {
    Q_OBJECT
public:
    static CarEvents& instance();

signals:
    void carsChanged();
};

} // namespace fleet
