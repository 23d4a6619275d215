#pragma once
// The binding of "/show_transactions_view" and "/add_transaction_view": both screens share
// the list route's controller.
struct TransactionsBinding {
    static void dependencies();
};
