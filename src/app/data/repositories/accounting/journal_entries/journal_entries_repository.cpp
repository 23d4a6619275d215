/*
 * Turns the journal replies into records and guards the creation of entries. list and getById
 * await the remote, pass a request failure on by its status, and answer `failure` when the reply
 * arrived but does not read as a record. create checks the entry before sending it and returns the
 * server's verdict as a boolean.
 */
#include "app/data/repositories/accounting/journal_entries/journal_entries_repository.h"

#include "app/data/datasource/remote/accounting/journal_entries/journal_entries_remote_data_source.h"
#include "app/data/models/accounting/accounting_json.h"
#include "kit/log.h"

namespace {
Q_LOGGING_CATEGORY(lcJournalRepository, "qalvorin.accounts.journal_repository")
}

QCoro::Task<Result<JournalEntriesList>> JournalEntriesRepositoryImpl::list(JournalListFilter filter)
{
    // The remote takes the start date, the paging and then the end date, so the order of the
    // arguments matters.
    const JsonResult result = co_await m_remote->list(filter.from, filter.page, filter.perPage, filter.to);
    if (result.isFailure())
        co_return fail(result.failure());
    auto page = JournalEntriesList::fromJson(result.value());
    if (!page) {
        KIT_LOG(lcJournalRepository, QStringLiteral("❌ The entry list reply could not be read"));
        co_return fail(StatusRequest::failure);
    }
    co_return std::move(*page);
}

QCoro::Task<Result<JournalEntryModel>> JournalEntriesRepositoryImpl::getById(qint64 id)
{
    const JsonResult result = co_await m_remote->getById(id);
    if (result.isFailure())
        co_return fail(result.failure());
    const kit::Json &reply = result.value();
    const kit::Json *data = accounting::read::present(reply, "data");
    // Both are needed: a reply with data but without a true "success" is refused as well.
    if (!accounting::read::isTrue(reply, "success") || !data)
        co_return fail(StatusRequest::failure);
    auto entry = JournalEntryModel::fromJson(*data);
    if (!entry) {
        KIT_LOG(lcJournalRepository, QStringLiteral("❌ The entry reply could not be read"));
        co_return fail(StatusRequest::failure);
    }
    co_return std::move(*entry);
}

QCoro::Task<Result<bool>> JournalEntriesRepositoryImpl::create(JournalEntryModel entry)
{
    // Judged on the lines themselves: they are what is sent.
    if (!JournalTotals::of(entry.lines).isBalanced() || entry.lines.size() < 2)
        co_return fail(StatusRequest::validationError);
    const JsonResult result = co_await m_remote->create(entry.toJson());
    // A lost answer stays one: the entry may have been made.
    if (result.isFailure())
        co_return result.failureSide();
    // A refusal by the server is a successful result holding false, so the caller has to look at
    // the value as well as at the failure.
    co_return accounting::read::isTrue(result.value(), "success");
}
