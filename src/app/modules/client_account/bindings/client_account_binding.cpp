/*
 * Calls the journal entries registration first, then gives the container a factory that makes the
 * client account controller without arguments.
 */
#include "app/modules/client_account/bindings/client_account_binding.h"

#include "app/modules/client_account/controllers/client_account_controller.h"
#include "app/modules/journal_entries/bindings/journal_entries_binding.h"
#include "kit/container.h"

void ClientAccountBinding::dependencies()
{
    registerJournalEntries(); // a repository already registered stays
    kit::Container::instance().lazyPut<ClientAccountController>([] { return std::make_unique<ClientAccountController>(); });
}
