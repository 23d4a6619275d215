#pragma once
// The cash register: its status, opening (failures as a text for the cashier), closing and
// the shift report.
#include "app/core/class/request_result.h"
#include "app/data/datasource/remote/pos/pos_envelope.h"
#include "app/data/models/pos/pos_cash_register_model.h"
#include "app/data/models/pos/pos_shift_details_model.h"

#include <optional>
#include <qcoro/qcorotask.h>

// The shift report with the register it is of, when the reply names one (`register_id`).
struct PosRegisterShift {
    std::optional<qint64> registerId;
    PosShiftDetailsModel details;
};

class PosCashRegisterRemoteDataSource
{
public:
    // Reads `data`.`register` enriched from `data` (success true), or `data` itself
    // (status "success"). A nested reply without a register is a failure.
    QCoro::Task<Result<PosCashRegisterModel>> getCashRegisterStatus() const;
    // The register's state as the server tells it, for a look at an opening or a closing: read
    // as getCashRegisterStatus, except that a reply holding no register whose `data` says none
    // is open (`is_open` false, or a `status` other than "open") is a closed register (id 0).
    QCoro::Task<Result<PosCashRegisterModel>> getRegisterState() const;
    // The failure side is "Failed to connect to server", the server's `msg` or `message`,
    // "Unknown error from server" or the description of a reading error.
    // The close reads the same way, so that a refusal tells the server's reason.
    QCoro::Task<PosEnvelope::MessageResult<PosCashRegisterModel>> openCashRegister(kit::Json body) const;
    QCoro::Task<PosEnvelope::MessageResult<PosCashRegisterModel>> closeCashRegister(kit::Json body) const;
    // Counts only with `success` true and `data`.
    QCoro::Task<Result<PosShiftDetailsModel>> getShiftDetails() const;
    // The shift report as getShiftDetails reads it, with the register the reply names.
    QCoro::Task<Result<PosRegisterShift>> getRegisterShift() const;
};
