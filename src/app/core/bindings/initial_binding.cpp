/*
 * Fills the shared container in two steps. initialServices is a coroutine because opening
 * MyServices and clearing credentials are both awaited; dependencies has nothing to wait for and
 * registers its objects at once.
 */
#include "app/core/bindings/initial_binding.h"

#include "app/core/class/crud.h"
#include "app/core/services/app_services.h"
#include "app/core/services/biometric_service.h"
#include "app/core/services/connection_service.h"
#include "app/core/services/my_services.h"
#include "app/core/services/session_service.h"
#include "kit/container.h"

QCoro::Task<void> initialServices()
{
    kit::Container &di = kit::Container::instance();
    const std::function<QCoro::Task<std::unique_ptr<MyServices>>()> open = &MyServices::init;
    co_await di.putAsync<MyServices>(open, true);
    // The container takes ownership; the pointer is only borrowed for the call below.
    BiometricService *biometric = di.put(std::make_unique<BiometricService>(), true);
    // Awaited here, so the clean-up has ended by the time this task completes.
    co_await biometric->removeCredentialsThatCannotBeKept();
    di.put(std::make_unique<ExcelExportService>(), true);
    di.put(std::make_unique<HtmlToRasterService>(), true);
}

void InitialBinding::dependencies()
{
    kit::Container &di = kit::Container::instance();
    di.put(std::make_unique<Crud>(), true);
    di.put(std::make_unique<CrudWithFile>(), true);
    di.put(std::make_unique<CrudJson>(), true);
    di.put(std::make_unique<BiometricService>(), true);
    di.put(std::make_unique<ConnectionService>(), true);
    di.put(std::make_unique<SessionService>(), true);
}
