/*
 * Registers the journal repository ahead of the clients page's controller, whose onInit looks it
 * up in the container and sets an error status without it.
 */
#include "app/modules/clients_list/bindings/clients_list_binding.h"

#include "app/modules/clients_list/controllers/clients_list_controller.h"
#include "app/modules/journal_entries/bindings/journal_entries_binding.h"
#include "kit/container.h"

void ClientsListBinding::dependencies()
{
    registerJournalEntries(); // a repository already registered stays
    kit::Container::instance().lazyPut<ClientsListController>([] { return std::make_unique<ClientsListController>(); });
}
