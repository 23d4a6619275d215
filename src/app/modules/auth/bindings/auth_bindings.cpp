/*
 * Fills the process-wide container with what each sign-in route needs. The bindings mostly
 * register factories, which look up their own dependencies when they run, so everything a factory
 * looks up has to be registered by then. Employee login and the biometric unlock share one data
 * source and repository through registerEmployeeAuth, while the customer's controller owns a
 * private chain of its own.
 */
#include "app/modules/auth/bindings/auth_bindings.h"

#include "app/core/class/crud.h"
#include "app/core/functions/app_navigation.h"
#include "app/core/services/biometric_service.h"
#include "app/data/datasource/remote/auth/customer_auth_remote.h"
#include "app/data/datasource/remote/auth/employee_auth_remote.h"
#include "app/data/repositories/auth/customer_auth_repository.h"
#include "app/data/repositories/auth/employee_auth_repository.h"
#include "app/modules/auth/controllers/biometric_auth_controller.h"
#include "app/modules/auth/controllers/customer_auth_controller.h"
#include "app/modules/auth/controllers/employee_login_controller.h"
#include "app/modules/auth/controllers/login_controller.h"
#include "app/modules/auth/controllers/password_recovery_controllers.h"
#include "app/modules/auth/controllers/signup_controller.h"
#include "app/modules/auth/controllers/splash_controller.h"
#include "app/modules/auth/controllers/verification_code_signup_controller.h"
#include "kit/container.h"

namespace {

kit::Container &di() { return kit::Container::instance(); }

// The repository's factory looks up the data source, whose factory looks up CrudJson. Both callers
// therefore make sure of CrudJson before calling this.
void registerEmployeeAuth()
{
    di().lazyPut<EmployeeAuthRemoteDataSource>([] { return std::make_unique<EmployeeAuthRemoteDataSource>(di().find<CrudJson>()); });
    di().lazyPut<EmployeeAuthRepository>([] { return std::make_unique<EmployeeAuthRepository>(di().find<EmployeeAuthRemoteDataSource>()); });
}

} // namespace

void SplashBinding::dependencies()
{
    di().lazyPut<SplashController>([] { return std::make_unique<SplashController>(); });
}

void EmployeeLoginBinding::dependencies()
{
    // The JSON request class: the long-lived one of start-up, or one kept for the process.
    di().findOrPut<CrudJson>(true);
    registerEmployeeAuth();
    di().lazyPut<EmployeeLoginController>([] { return std::make_unique<EmployeeLoginController>(); });
}

void CustomerAuthBinding::dependencies()
{
    di().findOrPut<CrudJson>(true);
    di().lazyPut<CustomerAuthController>([] {
        // Ownership runs inward: the controller owns the repository, which takes over the data
        // source. Neither is registered, so nothing else can find them in the container; only
        // CrudJson is shared.
        auto remote = std::make_unique<CustomerAuthRemoteDataSource>(di().find<CrudJson>());
        return std::make_unique<CustomerAuthController>(std::make_unique<CustomerAuthRepository>(std::move(remote)));
    });
}

void LoginViewBindings::dependencies()
{
    di().lazyPut<LoginControllerImp>([] { return std::make_unique<LoginControllerImp>(); });
}

void SignupBindings::dependencies()
{
    di().lazyPut<SignupControllerImp>([] { return std::make_unique<SignupControllerImp>(); });
}

void VerificationCodeSignupBinding::dependencies()
{
    // The arguments are read inside the factory, so they are those of the route current when the
    // controller is made, not when this binding runs.
    di().lazyPut<VerificationCodeSignupControllerImp>(
        [] { return std::make_unique<VerificationCodeSignupControllerImp>(nav::currentArguments()); });
}

void ResetPasswordBindings::dependencies()
{
    di().lazyPut<ResetPasswordControllerImp>([] { return std::make_unique<ResetPasswordControllerImp>(); });
}

void VerificationCodeBinding::dependencies()
{
    di().lazyPut<VerificationCodeControllerImp>([] { return std::make_unique<VerificationCodeControllerImp>(nav::currentArguments()); });
}

void NewPasswordBindings::dependencies()
{
    di().lazyPut<NewPasswordControllerImp>([] { return std::make_unique<NewPasswordControllerImp>(nav::currentArguments()); });
}

void BiometricAuthBinding::dependencies()
{
    di().findOrPut<CrudJson>(true);
    // The employee login route registers the same pair, so it is added here only when missing.
    // Testing the repository is enough because registerEmployeeAuth adds both together.
    if (!di().isRegistered<EmployeeAuthRepository>())
        registerEmployeeAuth();
    if (!di().isRegistered<BiometricService>())
        di().lazyPut<BiometricService>([] { return std::make_unique<BiometricService>(); }, true);
    // This controller takes BiometricService from the container in its constructor and the
    // repository only once a fingerprint has passed, so both must be registered before the screen
    // is used.
    di().lazyPut<BiometricAuthController>([] { return std::make_unique<BiometricAuthController>(); });
}
