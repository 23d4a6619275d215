#pragma once
// The bindings of the sign-in routes: each registers its screen's controller (and the
// repository and data source behind it) when the route opens.

struct SplashBinding {
    static void dependencies();
};
struct EmployeeLoginBinding {
    static void dependencies();
};
struct CustomerAuthBinding {
    static void dependencies();
};
struct LoginViewBindings {
    static void dependencies();
};
struct SignupBindings {
    static void dependencies();
};
struct VerificationCodeSignupBinding {
    static void dependencies();
};
struct ResetPasswordBindings {
    static void dependencies();
};
struct VerificationCodeBinding {
    static void dependencies();
};
struct NewPasswordBindings {
    static void dependencies();
};
struct BiometricAuthBinding {
    static void dependencies();
};
