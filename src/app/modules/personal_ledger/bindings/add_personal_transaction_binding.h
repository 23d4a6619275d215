#pragma once
// The binding of "/add-personal-transaction": the form's controller, made as the route opens,
// with the file picker it takes pictures and contact files from.
struct AddPersonalTransactionBinding {
    static void dependencies();
};
