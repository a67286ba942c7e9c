/*
 * Registers five docked forms with the shared feature registry, in three groups: commission,
 * expense balance and invoice. Each feature is keyed by its form's class name, and running it
 * docks a form of that class that the docking factory creates.
 */
#include "finance/Features.h"

#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "finance/UntFinInvoiceInOut.h"
#include "finance/UntFyYuE.h"
#include "finance/UntPersonCale.h"
#include "finance/UntPersonGsMingxi.h"
#include "finance/UntPersonjiangcun.h"

namespace finance {

namespace {

// The name is copied into a QString that the registered lambda captures by value, so the feature
// keeps its key after the char pointer is gone; the form is only constructed by the inner factory
// lambda handed to core::DockForm.
template <typename Form>
void addDocked(const char* name) {
    const QString formName = QString::fromLatin1(name);
    core::FeatureRegistry::instance().add(formName, [formName] { core::DockForm(formName, [] { return new Form; }); });
}

} // namespace

void registerCommissionFeatures() {
    addDocked<TFrmPersonCale>("TFrmPersonCale");
    addDocked<TFrmPersonGsMingxi>("TFrmPersonGsMingxi");
    addDocked<TFrmPersonjiangcun>("TFrmPersonjiangcun");
}

void registerExpenseBalanceFeatures() {
    addDocked<TFrmFyYuE>("TFrmFyYuE");
}

void registerInvoiceFeatures() {
    addDocked<TFrmFinInvoiceInOut>("TFrmFinInvoiceInOut");
}

} // namespace finance
