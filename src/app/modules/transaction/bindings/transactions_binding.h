#pragma once
// The binding of "/show_transactions_view" and "/add_transaction_view": both screens share
// the list route's controller.
// The transactions' API service and repository (over the container's Crud and CrudJson), for
// the transaction routes and the invoice editor, which finds its saved sales among them.
void registerTransactionsRepository();

struct TransactionsBinding {
    static void dependencies();
};
