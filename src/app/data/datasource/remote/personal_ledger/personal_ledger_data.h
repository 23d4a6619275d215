#pragma once
// The personal ledger on the business server. Every operation yields the request result
// unchanged: the failure status or the decoded reply object; callers test its `success`.
#include "app/core/class/crud.h"
#include "app/core/class/request_result.h"
#include "app/data/models/personal_ledger/transaction_form_result.h"

#include <qcoro/qcorotask.h>

// What the server said to an upload of a transaction form: its HTTP status (0 when no reply
// came back, or when the picked file could not be read) and the reply when it was JSON.
struct TransactionUploadReply {
    int status = 0;
    std::optional<kit::Json> body;
    QString error; // for the log: why nothing came back
    // The answer was lost after the form was sent (or a gateway's 502 or 504 came back): the
    // server may have saved it.
    bool outcomeUnknown = false;

    bool saved() const { return status == 200 || status == 201; }
    bool answeredOk() const { return status >= 200 && status <= 299; }
};

class PersonalLedgerData
{
public:
    PersonalLedgerData(Crud *crud, CrudWithFile *crudWithFile, CrudJson *crudJson)
        : m_crud(crud), m_crudWithFile(crudWithFile), m_crudJson(crudJson)
    {
    }

    static QString dashboardUrl();

    QCoro::Task<JsonResult> getDashboardData();
    QCoro::Task<JsonResult> archiveContact(qint64 id);
    QCoro::Task<JsonResult> archiveAllContacts();
    // Multipart POST of every field, in order, and of `filePath` as the part "attachment" when
    // it names an existing file (left out silently otherwise).
    QCoro::Task<JsonResult> createTransaction(FormFields fields, QString filePath = {});
    // The same to the transaction's own path; `fields` gets "_method" = "PUT" first, and keeps it.
    QCoro::Task<JsonResult> updateTransaction(qint64 id, FormFields &fields, QString filePath = {});
    QCoro::Task<JsonResult> getActivityLogs();

    // The dashboard's own upload of a form result: the eight contact and transaction fields,
    // the saved attachment's address or the picked file (part "file", named "image.jpg"),
    // "Bearer " + `token` even when it is empty; POST, or PUT to the transaction's path when
    // editing.
    static QCoro::Task<TransactionUploadReply> sendTransactionForm(TransactionFormResult result, QString token);

private:
    Crud *m_crud;
    CrudWithFile *m_crudWithFile;
    CrudJson *m_crudJson;
};
